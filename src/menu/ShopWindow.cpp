/*
 * Shared base for shop screens: a layer that blocks touches below it, lowers the music while it is
 * open, and offers helpers for the common decoration. Entering the scene installs the blocker and
 * then calls the virtual BuildWindow, where a derived shop such as CShopLayer assembles its
 * content; leaving undoes the blocker and the music change. The Add helpers attach their nodes
 * straight to this layer, so the order of calls sets what is drawn over what.
 */
#include "menu/ShopWindow.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

const char* const kBorderImage = "ui/white_round_boxline3.png";
const char* const kCrossImage = "ui/line_cross.png";
const char* const kButtonImage = "ui/white_round_button.png";
const char* const kCoinImage = "etc/santa_coin3_128.png";
// Digits of the balance use this fixed font; titles, captions and buttons take theirs from the
// data manager.
const char* const kNumberFont = "fonts/helsinki.ttf";

constexpr unsigned TEXT_SANTA_COIN = 10;

// The music while a shop is open, against its full volume on the menu.
constexpr float kShopMusicVolume = 0.3f;

const std::string& fontPath() { return CDataManager::GetInstance().GetFontPath(); }

} // namespace

bool CShopWindow::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CShopWindow::update(float) {}

void CShopWindow::onEnter()
{
    Layer::onEnter();
    // Nothing below the shop reacts while it is open; the back key comes through the menu.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);
    // Virtual call, made here and not in a constructor, so the derived shop's override runs.
    BuildWindow();
    CSoundManager::GetInstance().SetMusicVolume(kShopMusicVolume);
    CSoundManager::GetInstance().PlayOpenWindowSound();
}

void CShopWindow::onExit()
{
    CSoundManager::GetInstance().PlayCloseWindowSound();
    // Returns to full volume, not to a remembered earlier value.
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    if (m_pTouchListener) Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
    // Dropping the handle keeps a later exit from removing the same listener twice.
    m_pTouchListener.reset();
    Layer::onExit();
}

// Stretches one dark sprite a hundredfold as a backdrop. It starts at opacity 0 so that the fade
// has no visible jump.
void CShopWindow::AddDimmer(Vec2 centre)
{
    auto* dimmer = Sprite::create("black_50.png");
    dimmer->setPosition(centre);
    dimmer->setScale(100);
    dimmer->setOpacity(0);
    addChild(dimmer);
    dimmer->runAction(fadeIn(0.1f));
}

// The shadow plate goes in first and 10 units lower, so the face covers all but its lower rim when
// the sizes match.
void CShopWindow::AddBorder(Vec2 centre, Size face, Color3B faceColor, Size shadow, Color3B shadowColor)
{
    addChild(ImageView::createPlate(kBorderImage, shadow, centre + Vec2(0, -10), shadowColor));
    addChild(ImageView::createPlate(kBorderImage, face, centre, faceColor));
}

// Crosses sit at x offsets -220, -70, 80 and 230 along both edges. The left side runs down from
// sideTopY and the right side runs up from -sideTopY: with sideTopY 300, sideStep 150 and
// sideCount 3, left gets 300, 150, 0 and right gets -300, -150, 0.
void CShopWindow::AddCrossLines(Vec2 centre, float edgeY, float sideTopY, float sideStep, int sideCount)
{
    for (int i = 0; i < 4; ++i) {
        auto* top = Sprite::create(kCrossImage);
        top->setPosition(centre + Vec2(150.0f * i - 220, edgeY));
        addChild(top);
        auto* bottom = Sprite::create(kCrossImage);
        bottom->setPosition(centre + Vec2(150.0f * i - 220, -edgeY));
        bottom->setFlippedY(true);
        addChild(bottom);
    }
    for (int j = 0; j < sideCount; ++j) {
        auto* left = Sprite::create(kCrossImage);
        left->setPosition(centre + Vec2(-315, sideTopY - sideStep * j));
        left->setRotation(-90);
        addChild(left);
        auto* right = Sprite::create(kCrossImage);
        right->setPosition(centre + Vec2(315, sideStep * j - sideTopY));
        right->setRotation(90);
        addChild(right);
    }
}

// y is a fraction of the visible height, not a position: 0.9 of 1280 puts the title at 1152 and
// its shadow at 1145.
void CShopWindow::AddTitle(const std::string& title, float y)
{
    const Size visible = Director::getInstance().getVisibleSize();
    auto* shadow = Label::createWithTTF(title, fontPath(), 70);
    shadow->setPosition(0.5f * visible.width, y * visible.height - 7);
    shadow->setTextColor(Color4B(10, 30, 10, 255));
    addChild(shadow);
    auto* label = Label::createWithTTF(title, fontPath(), 70);
    label->setPosition(0.5f * visible.width, y * visible.height);
    addChild(label);
}

// at is the bottom centre of the icon; both texts start 65 units to its right. The number is only
// initial text, so the caller needs the returned label to show the real balance.
Label* CShopWindow::AddCoinCounter(Vec2 at, float captionScale)
{
    auto* icon = Sprite::create(kCoinImage);
    icon->setAnchorPoint(Vec2(0.5f, 0));
    icon->setPosition(at);
    icon->setScale(0.85f);
    addChild(icon);

    auto* balance = Label::createWithTTF("77777", kNumberFont, 60);
    balance->setName("CoinLabel");
    balance->setAnchorPoint(Vec2(0, 0));
    balance->setPosition(at + Vec2(65, 0));
    balance->setTextColor(Color4B(255, 255, 170, 255));
    addChild(balance);

    auto* caption = Label::createWithTTF(GetText(TEXT_SANTA_COIN), fontPath(), 40);
    caption->setAnchorPoint(Vec2(0, 0));
    caption->setPosition(at + Vec2(65, 60));
    caption->setTextColor(Color4B(255, 255, 170, 255));
    if (captionScale != 1.0f) caption->setScale(captionScale);
    addChild(caption);
    return balance;
}

// The plate is a sibling of the button, not its child, so moving or hiding the returned button
// leaves the plate where it is.
Button* CShopWindow::AddCommandButton(Vec2 at, Color3B plateColor, Color3B color, const std::string& title,
                                      const char* name, Widget::TouchCallback handler)
{
    auto* plate = Sprite::create(kButtonImage);
    plate->setPosition(at + Vec2(0, -10));
    plate->setColor(plateColor);
    addChild(plate);
    auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
    button->setName(name);
    button->setPosition(at);
    button->setColor(color);
    button->setTitleFontName(fontPath());
    button->setTitleFontSize(50);
    button->setTitleColor(Color3B::WHITE());
    button->setTitleText(title);
    button->addTouchEventListener(std::move(handler));
    addChild(button);
    return button;
}
