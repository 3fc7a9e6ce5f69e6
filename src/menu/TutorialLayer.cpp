/*
 * Lays a two-page lesson over the screen and plays it entirely through timed actions, so update
 * has nothing to do. onEnter makes the parts that last (backdrop, screenshot, next button) and
 * SetTutorialPage fills the screenshot with one page's nodes, which go when the page is turned.
 * The next button reaches buttonEvent, which moves from the first page to the second and then
 * closes. Closing records the tutorial as seen, tells the menu if a game is to start, and lets the
 * layer fade before it removes itself; onExit then gives back the music and the touches.
 */
#include "menu/TutorialLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "menu/MenuScene.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <cstdio>

using namespace engine;

namespace {

// The next button stands over the page it turns.
constexpr int NEXT_BUTTON_Z_ORDER = 100;

const std::string& FontPath()
{
    return CDataManager::GetInstance().GetFontPath();
}

// A present button as the tutorial draws it: the button face with a green present on it.
Sprite* CreateButtonExample(float scale, Vec2 position)
{
    auto* button = Sprite::create("ui/button_normal.png");
    button->setScale(scale);
    button->setPosition(position);
    auto* present = Sprite::create("present_box/green.png");
    // The content size is in the button's own unscaled points, so the present sits in the middle
    // at any scale, and as a child it grows and shrinks with the button when that pulses.
    const Size size = button->getContentSize();
    present->setPosition(size.width * 0.5f, size.height * 0.5f);
    button->addChild(present);
    return button;
}

} // namespace

bool CTutorialLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CTutorialLayer::onEnter()
{
    Layer::onEnter();
    const Size size = Director::getInstance().getVisibleSize();

    // Every touch that begins on the tutorial is its own: nothing below reacts.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    m_pBackdrop = Sprite::create("black_75.png");
    m_pBackdrop->setPosition(size.width * 0.5f, size.height * 0.5f);
    // The page veils treat this same image as 32 points wide, so a scale of 100 spreads it over
    // 3200 points, past the edges of the screen.
    m_pBackdrop->setScale(100);
    m_pBackdrop->setOpacity(0);
    m_pBackdrop->runAction(fadeIn(0.1f));
    addChild(m_pBackdrop);

    m_pScreenShot = Sprite::create("tutorial_screen_shot.png");
    m_pScreenShot->setPosition(size.width * 0.5f, size.height * 0.5f);
    // Whatever a page adds as a child of the screenshot takes on this scale: 100 points in
    // BuildPage0 or BuildPage1 are 130 on the screen.
    m_pScreenShot->setScale(SCREENSHOT_SCALE);
    addChild(m_pScreenShot);

    m_pNextButton = Button::create("ui/white_round_button.png", "ui/white_round_button.png", "ui/white_round_button.png");
    m_pNextButton->setName("NextButton");
    m_pNextButton->setSwallowTouches(true);
    m_pNextButton->setPosition(size.width * 0.5f, size.height * 0.08f);
    m_pNextButton->setColor(Color3B(244, 102, 86));
    m_pNextButton->setTitleFontName(FontPath());
    m_pNextButton->setTitleFontSize(50);
    m_pNextButton->setTitleColor(Color3B(255, 255, 255));
    m_pNextButton->setTitleText(GetText(31));
    m_pNextButton->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    // The button hangs on the layer and not on the screenshot, so clearing a page leaves it in
    // place; the pages only retitle, hide and reveal it.
    addChild(m_pNextButton, NEXT_BUTTON_Z_ORDER);

    // The game's music steps back while the player reads.
    CSoundManager::GetInstance().SetMusicVolume(0.25f);

    // SetTutorialPage does not touch m_nPage, so the number is set beside each call. buttonEvent
    // goes by the number alone, and would turn or close at the wrong moment if the two parted.
    m_nPage = 0;
    SetTutorialPage(0);
}

void CTutorialLayer::onExit()
{
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    if (m_pTouchListener) Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
    m_pTouchListener = nullptr;
    Layer::onExit();
}

void CTutorialLayer::update(float dt) { (void)dt; }

void CTutorialLayer::SetTutorialPage(unsigned page)
{
    // Before onEnter there is no screenshot to build on, and the call does nothing.
    if (!m_pScreenShot) return;
    m_pScreenShot->removeAllChildren();
    if (page == 0) BuildPage0();
    if (page == 1) BuildPage1();
}

void CTutorialLayer::BuildPage0()
{
    const Size s = m_pScreenShot->getContentSize();
    const std::string& font = FontPath();

    // The veil is a 32-point image stretched over the whole screenshot.
    auto* veil = Sprite::create("black_75.png");
    // The scale is the wanted size over the image's 32 points: a screenshot 480 points wide would
    // take 15.
    veil->setScale(s.width / 32, s.height / 32);
    veil->setPosition(s.width * 0.5f, s.height * 0.5f);
    m_pScreenShot->addChild(veil);

    auto* request = Label::createWithTTF(GetText(33), font, 40);
    // Anchored at the middle of its left edge, the text keeps its left margin and grows evenly up
    // and down from y 623 as it wraps.
    request->setAnchorPoint(Vec2(0, 0.5f));
    request->setPosition(130, 623);
    request->setMaxLineWidth(300);
    m_pScreenShot->addChild(request);

    auto* answer = Label::createWithTTF(GetText(32), font, 40);
    answer->setAnchorPoint(Vec2(0, 0.5f));
    answer->setPosition(80, 275);
    answer->setMaxLineWidth(400);
    m_pScreenShot->addChild(answer);

    for (Vec2 at : {Vec2(50, 230), Vec2(100, 580)}) {
        auto* arrow = Sprite::create("hand_draw_arrow.png");
        arrow->setPosition(at);
        m_pScreenShot->addChild(arrow);
    }

    // What the house asks for, on the strip of presents...
    const Vec2 requestAt(166, 491);
    auto* requestExample = CreateButtonExample(0.45f, requestAt);
    // The four loops on this page must last equally long or the example drifts apart. Each takes
    // 3.2 seconds: here 0.1 + 0.1 + 3.0, for the answering button 0.7 + 0.1 + 0.1 + 2.3, for the
    // pointer 0.2 + 0.5 + 2.5, and for the label 0.8 + 5 x 0.4 + 0.2 + 0.2.
    requestExample->runAction(
        forever(then(easeOut(2, scaleTo(0.1f, 0.5f)), easeIn(2, scaleTo(0.1f, 0.45f)), wait(3.0f))));
    m_pScreenShot->addChild(requestExample);

    // ...and the button that answers it, which pulses when the pointer reaches it.
    const Vec2 buttonAt(127, 127);
    auto* buttonExample = CreateButtonExample(0.65f, buttonAt);
    buttonExample->runAction(
        forever(then(wait(0.7f), easeOut(2, scaleTo(0.1f, 0.75f)), easeIn(2, scaleTo(0.1f, 0.65f)), wait(2.3f))));
    m_pScreenShot->addChild(buttonExample);

    auto* pointer = Sprite::create("mark_icon_1.png");
    pointer->setScale(0.2f);
    pointer->setVisible(false);
    // The pointer is put back at the request while still hidden, so its jump back is not seen. It
    // sets off at 0.2 and arrives at 0.7 seconds, just as the answering button begins to swell.
    pointer->runAction(forever(
        then(wait(0.2f), place(requestAt), show(), easeIn(1, moveTo(0.5f, buttonAt)), hide(), wait(2.5f))));
    m_pScreenShot->addChild(pointer);

    auto* touch = Label::createWithTTF("Touch", font, 70);
    touch->setPosition(127, 157);
    touch->enableOutline(Color4B(0, 0, 0, 180), 5);
    touch->setVisible(false);
    // Appears at 0.8 seconds, when the button is at its largest. Each round ends at scale 0.1, so
    // from the second round on the label grows out of that small size.
    touch->runAction(forever(then(wait(0.8f), show(),
                                  times(5, then(easeOut(2, scaleTo(0.2f, 1.1f)), easeIn(2, scaleTo(0.2f, 1.0f)))),
                                  easeOut(2, scaleTo(0.2f, 0.1f)), hide(), wait(0.2f))));
    m_pScreenShot->addChild(touch);

    // The player looks at the page for a moment before it can be turned.
    m_pNextButton->stopAllActions();
    m_pNextButton->setVisible(false);
    m_pNextButton->runAction(then(wait(1.0f), show()));
}

void CTutorialLayer::BuildPage1()
{
    const Size s = m_pScreenShot->getContentSize();
    const std::string& font = FontPath();
    const bool japanese = CDataManager::GetInstance().GetLanguage() == LANGUAGE_KIND_JP;
    // The Japanese explanations run longer; they are set smaller to keep to their lines.
    const float k = japanese ? 0.8f : 1.0f;

    // Everything but the top strip of the screenshot (the bars, score, coins and pause) is dimmed.
    auto* veil = Sprite::create("black_75.png");
    // The veil is 180 points shorter than the screenshot and its centre 90 lower, which keeps its
    // bottom edge at 0. At a height of 800 it covers 0 to 620 and leaves the top 180 clear.
    veil->setScale(s.width / 32, (s.height - 180) / 32);
    veil->setPosition(s.width * 0.5f, s.height * 0.5f - 90);
    m_pScreenShot->addChild(veil);

    // Each element appears in its turn with a little pop.
    auto popIn = [this](Node* node, float delay) {
        // Hidden first, so that the delay passes unseen. The pop ends at scale 1.0, so it suits
        // only nodes meant to stand at their natural size.
        node->setVisible(false);
        node->runAction(then(wait(delay), show(), easeOut(1, scaleTo(0.1f, 1.5f)), easeIn(1, scaleTo(0.1f, 1.0f))));
        m_pScreenShot->addChild(node);
    };

    const Vec2 numberAt[5] = {Vec2(300, 730), Vec2(160, 730), Vec2(260, 680), Vec2(100, 680), Vec2(400, 680)};
    for (int i = 0; i < 5; ++i) {
        auto* number = Label::createWithTTF(std::to_string(i + 1), font, 50);
        number->setTextColor(Color4B(255, 255, 180, 255));
        number->enableOutline(Color4B(10, 10, 70, 200), 5);
        number->setPosition(numberAt[i]);
        // Each number leads its explanation by 0.3 seconds: the third appears at 2.2 and its line
        // at 2.5.
        popIn(number, 0.2f + static_cast<float>(i));
    }
    for (int i = 0; i < 5; ++i) {
        char buffer[1024];
        // Texts 34 to 38 explain numbers 1 to 5; one too long for the buffer is cut short, not
        // written past its end.
        std::snprintf(buffer, sizeof buffer, "%d : %s", i + 1, GetText(34 + static_cast<unsigned>(i)).c_str());
        auto* line = Label::createWithTTF(buffer, font, 35 * k);
        line->setAnchorPoint(Vec2(0, 0.5f));
        line->enableOutline(Color4B(10, 10, 70, 200), 5);
        line->setPosition(30, 595 - 40 * static_cast<float>(i));
        popIn(line, 0.5f + static_cast<float>(i));
    }

    auto* warning = Label::createWithTTF(GetText(39), font, 38 * k);
    // Anchored by the top left corner, the warning hangs down from y 370 and the hint from 230,
    // which leaves the warning 140 points before it meets the hint.
    warning->setAnchorPoint(Vec2(0, 1));
    warning->enableOutline(Color4B(120, 10, 10, 200), 5);
    warning->setMaxLineWidth(400);
    warning->setPosition(30, 370);
    popIn(warning, 5.5f);

    auto* hint = Label::createWithTTF(GetText(40), font, 38 * k);
    hint->setAnchorPoint(Vec2(0, 1));
    hint->enableOutline(Color4B(120, 170, 10, 200), 5);
    hint->setMaxLineWidth(400);
    hint->setPosition(30, 230);
    popIn(hint, 6.5f);

    // The last page closes only once all of it has been shown.
    m_pNextButton->setTitleText(GetText(13));
    m_pNextButton->stopAllActions();
    m_pNextButton->setVisible(false);
    // The hint starts at 6.5 seconds and finishes its pop at 6.7, so 7.0 falls after the last
    // movement; a later delay above needs a later one here.
    m_pNextButton->runAction(then(wait(7.0f), show()));
}

void CTutorialLayer::buttonEvent(Node* button, Widget::TouchEventType type)
{
    // Only a finished touch counts, and a second tap during the closing fade is ignored.
    if (button != m_pNextButton || type != Widget::TouchEventType::ENDED || m_bClosing) return;
    if (m_nPage == 0) {
        m_nPage = 1;
        SetTutorialPage(1);
    } else {
        CloseTutorialLayer();
    }
}

void CTutorialLayer::CloseTutorialLayer()
{
    if (m_bClosing) return;
    m_bClosing = true;
    // The layer stays 0.1 seconds, as long as the two fades below. The rest of this method does
    // not wait for it: the menu is told while the tutorial is still on the screen.
    runAction(then(wait(0.1f), removeSelf()));
    if (m_pNextButton) {
        m_pNextButton->setEnabled(false);
        m_pNextButton->runAction(fadeOut(0.1f));
    }
    if (m_pBackdrop) m_pBackdrop->runAction(fadeOut(0.1f));

    if (CPlayerManager& player = CPlayerManager::GetInstance(); !player.IsTutorial()) player.SetTutorial(true);
    if (m_bStartGame)
        if (CMenuScene* menu = GetMenuScene()) menu->EndOfTutorial();
}
