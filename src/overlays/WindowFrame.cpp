/*
 * Builds a window background from three pieces: a stretched gradient, a white frame over it and a
 * tinted copy of the frame behind both.
 */
#include "overlays/WindowFrame.h"

#include "engine/nodes/ImageView.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {
const char* const kFrameImage = "ui/white_round_boxline3.png";
const char* const kGradientImage = "ui/green_grade_1.png";
constexpr float kGradientImageSize = 128.0f;
// The gradient stops under the frame's band, so no corner of it shows outside.
constexpr float kGradientInset = 10.0f;
constexpr float kShadowDrop = 10.0f;
} // namespace

void AddFramedWindowBackground(Node* window, Size size, Color3B shadow)
{
    auto* grade = Sprite::create(kGradientImage);
    // The inset is shared by both sides, 5 points each: a width of 620 gives (620 - 10) / 128, a
    // scale of about 4.77.
    grade->setScale((size.width - kGradientInset) / kGradientImageSize, (size.height - kGradientInset) / kGradientImageSize);
    window->addChild(grade);
    window->addChild(ImageView::createPlate(kFrameImage, size, Vec2(0, 0), Color3B::WHITE()));
    window->addChild(ImageView::createPlate(kFrameImage, size, Vec2(0, -kShadowDrop), shadow), -1);
}
