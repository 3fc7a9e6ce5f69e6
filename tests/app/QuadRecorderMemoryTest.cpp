// Recording a frame copies each label picture it draws into the file: the picture is drawn
// again for the copy, and that copy goes once written, as the game keeps none of its own.
#include "harness/EngineTest.h"

#include "engine/backend/Backend.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SdlTexture.h"
#include "engine/nodes/Label.h"
#include "instruments/QuadRecorder.h"

namespace {
using namespace engine;

using QuadRecorderMemoryTest = harness::EngineTest;

TEST_F(QuadRecorderMemoryTest, ARecordedLabelPictureKeepsNoCopyOfItsPixels)
{
    LabelStyle style;
    style.fontFile = "fonts/BMJUA_ttf.ttf";
    style.fontSize = 40;
    auto texture = backend::renderText(style, {"Merry 7,665"}, 0, 0);
    ASSERT_TRUE(texture);
    const auto& picture = static_cast<const backend::SdlTexture&>(*texture);
    ASSERT_FALSE(picture.holdsPixels());

    frostel::QuadRecorder recorder(*headless().renderer(), tempDir().file("quads.bin"), 1);
    ASSERT_TRUE(recorder.ok());
    const float w = static_cast<float>(picture.getPixelsWide()), h = static_cast<float>(picture.getPixelsHigh());
    const Vertex quad[4] = {{0, h, 255, 255, 255, 255, 0, 0}, {w, h, 255, 255, 255, 255, 1, 0},
                            {0, 0, 255, 255, 255, 255, 0, 1}, {w, 0, 255, 255, 255, 255, 1, 1}};
    recorder.beginFrame(Color4B(0, 0, 0, 255));
    recorder.drawQuad(texture.get(), quad);
    recorder.endFrame();
    ASSERT_EQ(recorder.framesRecorded(), 1);
    EXPECT_FALSE(picture.holdsPixels()) << "the copy for the file is not kept";
}

} // namespace
