// A label's picture lives in the renderer only: once it is there no copy stays on the CPU,
// and a new renderer (or a tool asking for a pixel) gets the same pixels, drawn again.
#include "harness/EngineTest.h"

#include "engine/backend/Backend.h"
#include "engine/backend/SdlTexture.h"
#include "engine/nodes/Label.h"

#include <SDL.h>

#include <vector>

using namespace engine;

namespace {

using TextPictureMemoryTest = harness::EngineTest;

// The picture copied 1:1 onto black by a software renderer of its own; its pixels.
std::vector<Uint32> DrawnBy(SDL_Renderer* renderer, SDL_Surface* target, const backend::SdlTexture& picture)
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect place{0, 0, picture.getPixelsWide(), picture.getPixelsHigh()};
    SDL_RenderCopy(renderer, picture.textureFor(renderer), nullptr, &place);
    SDL_RenderPresent(renderer);
    const auto* first = static_cast<const Uint32*>(target->pixels);
    return std::vector<Uint32>(first, first + target->w * target->h);
}

TEST_F(TextPictureMemoryTest, APictureKeepsNoPixelsOnceUploadedAndDrawsTheSameForANewRenderer)
{
    SDL_Renderer* harnessRenderer = backend::currentRenderer();
    SDL_Surface* surfaceA = SDL_CreateRGBSurfaceWithFormat(0, 400, 120, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* surfaceB = SDL_CreateRGBSurfaceWithFormat(0, 400, 120, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* a = SDL_CreateSoftwareRenderer(surfaceA);
    SDL_Renderer* b = SDL_CreateSoftwareRenderer(surfaceB);
    backend::setCurrentRenderer(a);

    LabelStyle style;
    style.fontFile = "fonts/BMJUA_ttf.ttf";
    style.fontSize = 40;
    style.outlineSize = 3;  // the composing path
    style.outlineColor = Color4B(90, 30, 10, 255);
    auto texture = backend::renderText(style, {"Merry 7,665"}, 0, 0);
    ASSERT_TRUE(texture);
    const auto& picture = static_cast<const backend::SdlTexture&>(*texture);
    EXPECT_FALSE(picture.holdsPixels()) << "the renderer holds the picture; no CPU copy stays";
    const std::vector<Uint32> first = DrawnBy(a, surfaceA, picture);

    backend::setCurrentRenderer(b);
    const std::vector<Uint32> again = DrawnBy(b, surfaceB, picture);
    EXPECT_EQ(again, first) << "drawn again for a new renderer, the same pixels";
    EXPECT_FALSE(picture.holdsPixels());
    EXPECT_GT(texture->pixelAt(20, picture.getPixelsHigh() / 2).a + texture->pixelAt(40, picture.getPixelsHigh() / 2).a, 0);

    texture.reset();
    backend::setCurrentRenderer(harnessRenderer);
    SDL_DestroyRenderer(a);
    SDL_DestroyRenderer(b);
    SDL_FreeSurface(surfaceA);
    SDL_FreeSurface(surfaceB);
}

} // namespace
