/*
 * Builds the HUD of a running game and turns touches, keys and pad buttons into answers. The parts
 * are created once, on the first entry; after that the game calls in to move the bars, step the
 * strip of coming presents, refresh the item slot and bring in buttons for a new level. Answers
 * from a finger or a key meet in presentButtonEvent, which passes them to the game layer's
 * DoAction. The game layer is reached through GetScene() and owns the level, the current present,
 * the queue and the pause state, so most methods check that it exists. The update method only
 * follows the input device and counts down to the hint.
 */
#include "game/UILayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "flow/LayerNames.h"
#include "game/EffectorLayer.h"
#include "data/FormatWithCommas.h"
#include "data/TextFormat.h"
#include "game/MainScene.h"
#include "game/PauseLayer.h"
#include "player/PlayerManager.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace engine::choreo;

namespace {

constexpr const char* SCORE_FONT = "fonts/helsinki.ttf";
// Slot centres as fractions of the screen width, measured from the middle. At a width of 720, slot
// 0 stands at 360 - 100 = 260, slot 1 at 370, and slot 6 at 770, past the right edge.
constexpr float ICON_SLOT_X[CUILayer::ICON_SLOT_COUNT] = {-0.1389f, 0.01389f, 0.15278f, 0.278f, 0.389f, 0.4861f, 0.5694f};
constexpr float ICON_SLOT_SCALE[CUILayer::ICON_SLOT_COUNT] = {0.7f, 0.6f, 0.5f, 0.45f, 0.4f, 0.2f, 0.1f};
// The strip shows the current house and four ahead; slots 5 and 6 wait off to the right.
constexpr unsigned ICON_SLOTS_SHOWN = 5;
// Each item place (its outline 0.7 of 128 px) sits on a plate filling it to under its
// outline, in the night blue of the ground below the snow.
constexpr const char* ITEM_SLOT_BACKING_IMAGE = "ui/white_round.png";
// The outline is 128 × 0.7, about 90 points across, so a plate of 84 ends about 3 points inside it
// on each side.
const Size ITEM_SLOT_BACKING_SIZE(84, 84);
const Color3B ITEM_SLOT_BACKING_COLOR(30, 40, 76);
// The bars are drawn from a 32-point white square.
constexpr float BAR_IMAGE_WIDTH = 32.0f;
// The keys that answer as buttons 0..3 (Z and V the two of level 1), and the pad's face
// button standing where each of those buttons stands at level 4, from left to right.
constexpr KeyCode kAnswerKeys[4] = {KeyCode::KEY_Z, KeyCode::KEY_V, KeyCode::KEY_X, KeyCode::KEY_C};
// Index i here, in kAnswerKeys, in KeyLetter and in PadLetter means the same present button;
// change all four together, or the marks will name the wrong key.
constexpr PadButton kPadOfKey[4] = {PadButton::X, PadButton::Y, PadButton::A, PadButton::B};

// Where the HUD's parts stand, back to front: the ground's shadow and edge, the bars'
// black backs and the coin counter, the bars, the strip of coming presents (the current
// one in front), the buttons and the item slot, the hint, and the pause overlay over all.
// In the item slot, a spent item's lights, ring and lamp in that order.
constexpr int GROUND_SHADOW_Z_ORDER = 2;
constexpr int GROUND_EDGE_Z_ORDER = 3;
constexpr int BAR_BACK_Z_ORDER = 10;
constexpr int COIN_COUNTER_Z_ORDER = 10;
constexpr int BAR_Z_ORDER = 11;
// Slot k stands at 100 - k, from 100 down to 94, and GoNextPresentIcon restacks the frames by the
// same numbers.
constexpr int PRESENT_STRIP_Z_ORDER = 100;
constexpr int CONTROLS_Z_ORDER = 1000;
constexpr int HINT_Z_ORDER = 1100;
constexpr int PAUSE_LAYER_Z_ORDER = 2000;
constexpr int SWITCH_LABEL_Z_ORDER = 1;
constexpr int BURST_LIGHT_Z_ORDER = 10;
constexpr int BURST_RING_Z_ORDER = 11;
constexpr int BURST_LAMP_Z_ORDER = 12;

std::string PresentImage(unsigned kind) { return CDataManager::GetInstance().GetPresentFileName(kind); }

// Presents still to come in this level, the current house included; at levels 3 and 4
// the strip runs on without end.
unsigned PresentsLeftInLevel()
{
    CMainScene* scene = GetScene();
    // The largest unsigned value stands for no limit: no slot index reaches it, so no slot is
    // hidden for lack of houses.
    if (!scene || scene->m_nLevel > 2) return ~0u;
    unsigned target = CDataManager::GetInstance().GetCounterToLevelUp(scene->m_nLevel);
    unsigned delivered = CPlayerManager::GetInstance().m_nPresentCount;
    // With a target of 20 and 18 delivered, 2 are left. The comparison keeps the unsigned
    // subtraction from wrapping to a huge number once the target is passed.
    return target > delivered ? target - delivered : 0;
}

} // namespace

std::string CUILayer::PresentButtonName(unsigned kind) { return "PresentButton" + std::to_string(kind); }

// No part is created here, because the layout needs the visible size that onEnter reads.
bool CUILayer::init()
{
    if (!Layer::init()) return false;
    setName(layer_name::HUD);
    scheduleUpdate();
    return true;
}

void CUILayer::onEnter()
{
    Layer::onEnter();
    m_VisibleSize = Director::getInstance().getVisibleSize();
    m_BottomSize = Size(m_VisibleSize.width, 0.4f * m_VisibleSize.height);

    // The buttons take their own touches; whatever they leave stops at the HUD.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this, false);

    // Entering again keeps the parts already built; only the touch blocker, the focus scope and
    // the score handler are set up anew. The order matters within the block: the item slot needs
    // its container, the input marks sit on the present buttons, and the coin refresh needs its
    // icon and label.
    if (getChildrenCount() == 0) {
        CreateBottomPanel();
        CreateScore();
        CreateSantaCoin();
        CreatePresentButtons();
        CreateBars();
        CreatePresentIcons();
        CreatePauseButton();
        m_pItemContainer = Node::create();
        addChild(m_pItemContainer, CONTROLS_Z_ORDER);
        InitItemSlot();
        CreateHint();
        CreateInputMarks();
        UpdateSantaCoinText();
    }
    // Keys and a pad: the pause button and the item switch take the focus; the pad's face
    // buttons answer as Z X C V do (by where they stand: west, south, east, north), and
    // Start pauses as the back key does.
    FocusScope& focus = openFocusScope(this);
    focus.add(m_pPauseButton);
    focus.setFirst(m_pPauseButton);
    // The pause button is hidden over the start and level-up shows: meanwhile nothing has
    // the focus, so no mark floats over them (the face buttons still answer).
    focus.setNothingBeforeFirst(true);
    // The switch pointer is read each time the focus collects its nodes, so it stays right after
    // InitItemSlot has replaced the switch. Tying it to the pause button's visibility keeps the
    // switch out of reach during the shows as well.
    focus.setCollector([this](std::vector<Node*>& out) {
        if (m_pPauseButton && m_pPauseButton->isVisible()) out.push_back(m_pItemSwitch);
    });
    // Pad buttons are mapped to the key codes, so a pad answer takes the same way as a keyboard
    // answer.
    for (unsigned i = 0; i < 4; ++i) focus.mapPadButton(kPadOfKey[i], kAnswerKeys[i]);
    focus.mapPadButton(PadButton::Start, KeyCode::KEY_BACK);

    CPlayerManager::GetInstance().SetScoreChangedHandler(this, [this](unsigned score) { SetScoreText(score); });
}

void CUILayer::onExit()
{
    if (m_pTouchListener) {
        Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener.reset();
    }
    Layer::onExit();
}

void CUILayer::update(float dt)
{
    // What the buttons show follows the device in use, paused or not.
    UpdateInputMarks();
    CMainScene* scene = GetScene();
    if (!scene || scene->m_bPause || scene->m_bGameOver) return;
    // Counts only while the game runs, so a pause does not use up the waiting time. The step below
    // zero shows the hint once; the outer test then keeps it from firing again until
    // GoNextPresentIcon sets the timer back to 3 seconds.
    if (m_fHintTimer > 0) {
        m_fHintTimer -= dt;
        if (m_fHintTimer < 0) ShowHint(true);
    }
}

// --- building ------------------------------------------------------------------------

void CUILayer::CreateBottomPanel()
{
    const float W = m_VisibleSize.width, G = m_BottomSize.height;

    auto* panel = Sprite::create("bottom_bg_grade7.png");
    panel->setAnchorPoint(Vec2(0.5f, 0));
    panel->setPosition(W / 2, 0);
    Size image = panel->getContentSize();
    // Width and height are stretched separately to fill the lower 40 percent of the screen. The
    // size test avoids a division by zero when the image has no size.
    if (image.width > 0 && image.height > 0) panel->setScale(W / image.width, G / image.height);
    addChild(panel);

    auto* ground = Sprite::create("white.png");
    ground->setAnchorPoint(Vec2(0.5f, 1));
    ground->setPosition(W / 2, G);
    ground->setScaleX(100);
    addChild(ground);

    struct Band {
        Color3B color;
        float y, scaleY;
    };
    // The image is 32 points high, so a scaleY of 4 gives 128 points: centred at 64, the first
    // band covers 0 to 128. The second covers 152 to 184 and the third 204 to 212, thinner and
    // lighter towards the top.
    for (const Band& band : {Band{{7, 19, 58}, 64, 4}, Band{{10, 23, 70}, 168, 1}, Band{{17, 32, 80}, 208, 0.25f}}) {
        auto* sprite = Sprite::create("white.png");
        sprite->setColor(band.color);
        sprite->setPosition(W / 2, band.y);
        sprite->setScale(100, band.scaleY);
        addChild(sprite);
    }

    auto* edge = Sprite::create("bottom_1.png");
    edge->setAnchorPoint(Vec2(0.5f, 1));
    edge->setPosition(W / 2, G - 30);
    addChild(edge, GROUND_EDGE_Z_ORDER);

    // The same picture again, dark, 10 points lower and one z-order behind, so only a rim of it
    // shows under the edge.
    auto* shadow = Sprite::create("bottom_1.png");
    shadow->setAnchorPoint(Vec2(0.5f, 1));
    shadow->setPosition(W / 2, G - 40);
    shadow->setColor(Color3B(2, 9, 32));
    addChild(shadow, GROUND_SHADOW_Z_ORDER);
}

void CUILayer::CreateScore()
{
    m_pScoreLabel = Label::createWithTTF("0", SCORE_FONT, 70);
    m_pScoreLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pScoreLabel->setPosition(m_VisibleSize.width / 2, m_VisibleSize.height - 210);
    m_pScoreLabel->enableShadow(Color4B::BLACK(), Size(0, -2));
    m_pScoreLabel->enableOutline(Color4B::BLACK(), 2);
    // The score changes with every present: drawn glyph by glyph, a change draws no text.
    m_pScoreLabel->setGlyphCache(true);
    m_pScoreLabel->setName("ScoreLabel");
    addChild(m_pScoreLabel);
}

void CUILayer::CreateSantaCoin()
{
    const float y = m_VisibleSize.height - 210;
    m_pSantaCoinIcon = Sprite::create("etc/santa_coin3_128.png");
    m_pSantaCoinIcon->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pSantaCoinIcon->setPosition(40, y);
    m_pSantaCoinIcon->setScale(0.4f);
    addChild(m_pSantaCoinIcon, COIN_COUNTER_Z_ORDER);

    unsigned coins = CPlayerManager::GetInstance().GetSantaCoin();
    m_pSantaCoinLabel = Label::createWithTTF(std::to_string(coins), SCORE_FONT, 40);
    m_pSantaCoinLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pSantaCoinLabel->enableOutline(Color4B::BLACK(), 1);
    m_pSantaCoinLabel->setGlyphCache(true);
    // The label is anchored at its middle so that it swells evenly, and half its width is added to
    // hold its left edge at 70: a text 100 wide is centred at 120. The refresh in
    // UpdateSantaCoinText repeats this sum, since another digit changes the width.
    m_pSantaCoinLabel->setPosition(m_pSantaCoinLabel->getContentSize().width / 2 + 70, y);
    m_pSantaCoinLabel->setName("SantaCoinLabel");
    addChild(m_pSantaCoinLabel);
}

void CUILayer::CreatePresentButtons()
{
    constexpr float COLUMN_X[4] = {90, 270, 450, 630};
    constexpr float ROW_Y[3] = {85, 255, 425};
    for (unsigned kind = 0; kind < PRESENT_BUTTON_COUNT; ++kind) {
        auto* button = Button::create("ui/button_normal.png", "ui/button_select.png", "ui/button_normal.png");
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        button->setName(PresentButtonName(kind));
        // presentButtonEvent reads the kind back from here, which lets one handler serve all the
        // buttons.
        button->setUserValue(static_cast<int>(kind));
        button->setSwallowTouches(true);
        // Four to a row from the bottom: kind 6 lands in column 2, row 1, at (450, 255). Three
        // rows hold at most 12 buttons. These are only first places; the BringIn methods move the
        // buttons that come into play.
        button->setPosition(COLUMN_X[kind % 4], ROW_Y[kind / 4]);
        button->setVisible(false);
        button->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { presentButtonEvent(sender, type); });

        auto* picture = Sprite::create(PresentImage(kind));
        picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        picture->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
        picture->setScale(0.9f);
        button->addChild(picture);

        addChild(button, CONTROLS_Z_ORDER);
        m_pPresentButton[kind] = button;
    }
}

void CUILayer::CreateBars()
{
    const float W = m_VisibleSize.width, y = 0.89f * m_VisibleSize.height;

    auto* back = Sprite::create("white.png");
    back->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    back->setColor(Color3B::BLACK());
    back->setPosition(W / 2, y);
    back->setScaleX(0.97f * W / BAR_IMAGE_WIDTH);
    addChild(back, BAR_BACK_Z_ORDER);

    // At a width of 720 the black back is 698.4 points wide and the bar 688.4, a scale of about
    // 21.5. Starting 5 points further right, it leaves a black margin of 5 at each end.
    m_fTimeBarFull = (0.97f * W - 10) / BAR_IMAGE_WIDTH;
    m_pTimeBar = Sprite::create("white.png");
    // Anchored at its left edge, the bar shrinks towards the left when only its x scale changes.
    m_pTimeBar->setAnchorPoint(Vec2(0, 0.5f));
    m_pTimeBar->setColor(Color3B(255, 100, 100));
    m_pTimeBar->setPosition(0.015f * W + 5, y);
    m_pTimeBar->setScale(m_fTimeBarFull, 0.9375f);
    m_pTimeBar->setName("TimeBar");
    addChild(m_pTimeBar, BAR_Z_ORDER);

    m_fComboBarFull = 0.97f * W / BAR_IMAGE_WIDTH;
    m_pComboTimeBar = Sprite::create("white.png");
    m_pComboTimeBar->setAnchorPoint(Vec2(0, 0.5f));
    m_pComboTimeBar->setPosition(0.015f * W, y - 25);
    // 0.3125 of 32 is 10 points: centred 25 below the time bar, it spans 20 to 30 below that bar's
    // middle and clears the black back, which ends at 16.
    m_pComboTimeBar->setScale(m_fComboBarFull, 0.3125f);
    m_pComboTimeBar->setName("ComboTimeBar");
    addChild(m_pComboTimeBar, BAR_Z_ORDER);
}

void CUILayer::CreatePresentIcons()
{
    const float W = m_VisibleSize.width, y = 0.6f * m_VisibleSize.height;
    CMainScene* scene = GetScene();
    for (unsigned k = 0; k < ICON_SLOT_COUNT; ++k) {
        m_vIconPos[k] = Vec2(W / 2 + ICON_SLOT_X[k] * W, y);
        m_fIconScale[k] = ICON_SLOT_SCALE[k];

        auto* frame = Sprite::create("ui/button_select.png");
        frame->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        // Makes the picture fade with its frame, so hiding a slot needs only the frame's opacity.
        frame->setCascadeOpacityEnabled(true);
        frame->setPosition(m_vIconPos[k]);
        frame->setScale(m_fIconScale[k]);
        // The two waiting slots exist from the start but are transparent, so that a step of the
        // strip can move them without creating sprites.
        if (k >= ICON_SLOTS_SHOWN) frame->setOpacity(0);

        // Before the street takes the first house's kind, the queue's front is the
        // current house, so slot k shows queue position k.
        unsigned kind = scene && k < scene->m_vecNextPresent.size() ? scene->m_vecNextPresent[k] : 0;
        auto* picture = Sprite::create(PresentImage(kind));
        picture->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        picture->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        picture->setScale(0.9f);
        frame->addChild(picture);

        addChild(frame, PRESENT_STRIP_Z_ORDER - static_cast<int>(k));
        m_pIconFrame[k] = frame;
        m_pIconPicture[k] = picture;
    }
}

void CUILayer::CreatePauseButton()
{
    m_pPauseButton = Button::create("ui/pause_icon_128.png", "ui/pause_icon_128.png", "ui/pause_icon_128.png");
    m_pPauseButton->setName(PAUSE_BUTTON_NAME);
    m_pPauseButton->setAnchorPoint(Vec2(1, 1));
    m_pPauseButton->setPosition(m_VisibleSize.width - 10, m_VisibleSize.height - 190);
    m_pPauseButton->setScale(0.6f);
    m_pPauseButton->setSwallowTouches(true);
    m_pPauseButton->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    addChild(m_pPauseButton, CONTROLS_Z_ORDER);
}

void CUILayer::CreateHint()
{
    std::string font = CDataManager::GetInstance().GetFontPath();
    m_pHintLabel = Label::createWithTTF("Touch", font, 80);
    m_pHintLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pHintLabel->enableOutline(Color4B(80, 20, 20, 220), 5);
    m_pHintLabel->setPosition(m_VisibleSize.width / 2, m_VisibleSize.height / 2);
    m_pHintLabel->setVisible(false);
    m_pHintLabel->setName("HintLabel");
    addChild(m_pHintLabel, HINT_Z_ORDER);
    // The bounce runs from now on, even while the label is hidden; ShowHint only switches the
    // visibility. One round takes 0.15 + 0.15 + 0.2 = 0.5 seconds.
    m_pHintLabel->runAction(
        forever(then(easeOut(2, scaleTo(0.15f, kHintBounceScale)), easeIn(2, scaleTo(0.15f, 1.0f)), wait(0.2f))));
}

// --- counters and bars ---------------------------------------------------------------

void CUILayer::SetScoreText(unsigned score)
{
    if (m_pScoreLabel) m_pScoreLabel->setString(FormatWithCommas(score));
}

void CUILayer::SetTimeBarRatio(float r)
{
    // The ratio is clamped because the time left may exceed the limit or drop below zero: 1.4
    // draws a full bar, and -0.1 an empty one instead of a bar mirrored to the left.
    if (m_pTimeBar) m_pTimeBar->setScaleX(m_fTimeBarFull * std::clamp(r, 0.0f, 1.0f));
}

void CUILayer::SetComboTimeBarRatio(float r)
{
    if (m_pComboTimeBar) m_pComboTimeBar->setScaleX(m_fComboBarFull * std::clamp(r, 0.0f, 1.0f));
}

void CUILayer::UpdateSantaCoinText()
{
    if (!m_pSantaCoinIcon || !m_pSantaCoinLabel) return;
    // Coins can come faster than the bounce ends, so the old bounce is stopped and the scale
    // reset; otherwise two bounces would pull at the same icon. The label below gets the same
    // treatment.
    m_pSantaCoinIcon->stopAllActions();
    m_pSantaCoinIcon->setScale(0.4f);
    m_pSantaCoinIcon->runAction(then(scaleTo(0.07f, 0.6f), scaleTo(0.07f, 0.4f)));

    Label* label = m_pSantaCoinLabel;
    const float y = m_VisibleSize.height - 210;
    // Runs in the middle of the label's bounce, 0.17 seconds after the call, when the label is
    // largest. It reads the count at that moment, so if the earlier bounce was cut short by a new
    // coin, the later one still shows the full number.
    auto refresh = [label, y] {
        unsigned coins = CPlayerManager::GetInstance().GetSantaCoin();
        label->setString(std::to_string(coins));
        label->setPosition(label->getContentSize().width / 2 + 70, y);
    };
    label->stopAllActions();
    label->setScale(1.0f);
    label->runAction(then(wait(0.1f), scaleTo(0.07f, 1.2f), call(refresh), scaleTo(0.07f, 1.0f)));
}

// --- present strip -------------------------------------------------------------------

void CUILayer::ShowPresentsIcons()
{
    const unsigned left = PresentsLeftInLevel();
    for (unsigned k = 0; k < ICON_SLOT_COUNT; ++k) {
        Sprite* frame = m_pIconFrame[k];
        Sprite* picture = m_pIconPicture[k];
        if (!frame) continue;
        frame->stopAllActions();
        picture->stopAllActions();
        // Every frame starts 700 points to the right of its slot, tiny and transparent; the
        // actions below bring it home.
        frame->setPosition(m_vIconPos[k] + Vec2(700, 0));
        frame->setScale(0.1f);
        frame->setOpacity(0);
        // Only the houses still to come in this level fly in; the slots waiting off to the
        // right stay transparent, as after every step of the strip.
        if (k >= ICON_SLOTS_SHOWN || k >= left) {
            frame->setPosition(m_vIconPos[k]);
            frame->setScale(m_fIconScale[k]);
            picture->setOpacity(255);
            continue;
        }
        const float s = m_fIconScale[k];
        // After half a second the frame slides in within 0.1 seconds while it fades in and swells
        // past its size: slot 0 grows to 0.7 × 1.35 = 0.945 and settles at 0.7. Its picture
        // follows only from 0.7 seconds on, when the frame is fully visible.
        frame->runAction(then(wait(0.5f), together(fadeIn(0.2f), easeOut(3, moveTo(0.1f, m_vIconPos[k])),
                                                  then(easeOut(3, scaleTo(0.2f, 1.35f * s)), easeIn(3, scaleTo(0.2f, s))))));
        picture->setOpacity(0);
        picture->runAction(then(wait(0.5f), wait(0.2f), fadeIn(0.2f)));
    }
}

// Clears the pictures as well as the frames, so whoever shows the strip again must restore both,
// as ShowPresentsIcons and GoNextPresentIcon do.
void CUILayer::HidePresentsIcons_Immeadiate()
{
    for (unsigned k = 0; k < ICON_SLOT_COUNT; ++k) {
        if (m_pIconFrame[k]) m_pIconFrame[k]->setOpacity(0);
        if (m_pIconPicture[k]) m_pIconPicture[k]->setOpacity(0);
    }
}

// Steps the strip by one house without creating sprites. Each frame and its picture move down one
// slot in the arrays and on the screen, and the pair from slot 0 goes to the far end. The queue
// must already have given up the current house, because the pictures set at the end take its front
// as the next one. It also hides the hint and restarts its timer, since a new house means a new
// wait.
void CUILayer::GoNextPresentIcon()
{
    ShowHint(false);
    m_fHintTimer = 3.0f;
    if (!m_pIconFrame[0]) return;

    const unsigned left = PresentsLeftInLevel();
    Sprite* leavingFrame = m_pIconFrame[0];
    Sprite* leavingPicture = m_pIconPicture[0];
    for (unsigned k = 0; k + 1 < ICON_SLOT_COUNT; ++k) {
        Sprite* frame = m_pIconFrame[k + 1];
        Sprite* picture = m_pIconPicture[k + 1];
        m_pIconFrame[k] = frame;
        m_pIconPicture[k] = picture;
        reorderChild(frame, 100 - static_cast<int>(k));
        frame->stopAllActions();
        picture->stopAllActions();
        frame->setOpacity(255);
        picture->setOpacity(255);
        // Stopping the old actions may leave the frame halfway, so it is put exactly on the slot
        // it leaves before the new move starts.
        frame->setPosition(m_vIconPos[k + 1]);
        frame->runAction(together(moveTo(m_fIconMoveTime, m_vIconPos[k]), scaleTo(m_fIconMoveTime, m_fIconScale[k])));

        // Slots past the end of the level stay hidden: with 2 houses left, only slots 0 and 1
        // show. Otherwise slot 4 fades in as it enters the visible part, and slots 5 and up remain
        // transparent.
        if (k >= left) {
            frame->setOpacity(0);
        } else if (k == ICON_SLOTS_SHOWN - 1) {
            frame->setOpacity(0);
            frame->runAction(fadeIn(m_fIconMoveTime));
        } else if (k >= ICON_SLOTS_SHOWN) {
            frame->setOpacity(0);
        }
    }

    const unsigned last = ICON_SLOT_COUNT - 1;
    m_pIconFrame[last] = leavingFrame;
    m_pIconPicture[last] = leavingPicture;
    reorderChild(leavingFrame, 100 - static_cast<int>(last));
    leavingFrame->stopAllActions();
    leavingPicture->stopAllActions();
    // The frame jumps to the far end unseen; its picture is made opaque now, so that later only
    // the frame has to fade in.
    leavingFrame->setOpacity(0);
    leavingPicture->setOpacity(255);
    leavingFrame->setPosition(m_vIconPos[last]);
    leavingFrame->setScale(m_fIconScale[last]);

    // The four houses after the current one.
    CMainScene* scene = GetScene();
    if (!scene) return;
    for (unsigned k = 1; k < ICON_SLOTS_SHOWN; ++k) {
        // The current house has left the queue, so slot k shows position k - 1, unlike in
        // CreatePresentIcons. Slot 0 needs no new picture, because it brought its own along from
        // slot 1. If the queue is too short, the old picture stays.
        if (k - 1 < scene->m_vecNextPresent.size()) m_pIconPicture[k]->setTexture(PresentImage(scene->m_vecNextPresent[k - 1]));
    }
}

// --- hint ----------------------------------------------------------------------------

void CUILayer::ShowHint(bool show)
{
    if (!m_pHintLabel) return;
    m_pHintLabel->setVisible(show);
    if (show) {
        CMainScene* scene = GetScene();
        if (!scene) return;
        for (unsigned kind = 0; kind < 4; ++kind) {
            // Only buttons 0 to 3 can carry the hint. The kind found is remembered in m_nHintKind,
            // which the text, the placing and the corner marks all read afterwards.
            if (kind == scene->m_nCurPresent && m_pPresentButton[kind]) {
                m_pHintLabel->setPosition(m_pPresentButton[kind]->getPosition());
                m_nHintKind = static_cast<int>(kind);
                break;
            }
        }
        UpdateHintText();
    }
    // Needed when hiding as well: it brings back the corner mark that the hint had covered.
    ShowInputMarks();
}

void CUILayer::KeepHintOnScreen()
{
    if (!m_pHintLabel || m_nHintKind < 0 || m_nHintKind > 3 || !m_pPresentButton[m_nHintKind]) return;
    // Over its button, as far as the screen lets it: a longer line ("Press V") over a
    // button near the edge would run off it at the top of its bounce.
    const float half = 0.5f * m_pHintLabel->getContentSize().width * kHintBounceScale;
    const float x = m_pPresentButton[m_nHintKind]->getPositionX();
    const float W = m_VisibleSize.width;
    // With half the width at 200 on a screen of 720, a button at 100 puts the hint at 200 and one
    // at 620 puts it at 520. A text wider than the screen would turn the clamp's bounds around,
    // which std::clamp does not allow, so it is centred instead.
    const float kept = half * 2 >= W ? W / 2 : std::clamp(x, half, W - half);
    m_pHintLabel->setPosition(kept, m_pPresentButton[m_nHintKind]->getPositionY());
}

// --- keys and pad ----------------------------------------------------------------------

// The key of each of buttons 0..3 and the pad's face button at the same place.
std::string CUILayer::KeyLetter(unsigned kind)
{
    static const char* const letters[4] = {"Z", "V", "X", "C"};
    // A kind past the four gives an empty string, and so does the -1 of "no button yet" once it is
    // cast to unsigned.
    return kind < 4 ? letters[kind] : "";
}

std::string CUILayer::PadLetter(unsigned kind)
{
    static const char* const letters[4] = {"X", "Y", "A", "B"};
    return kind < 4 ? letters[kind] : "";
}

void CUILayer::CreateInputMarks()
{
    // A small letter in the button's top-right corner, in the HUD's numbers' style; for a
    // pad, the face button's glyph: a disc of its colour with its letter.
    static const Color3B padColours[4] = {Color3B(64, 140, 240), Color3B(250, 200, 40), Color3B(90, 190, 70),
                                          Color3B(230, 70, 60)};
    for (unsigned kind = 0; kind < 4; ++kind) {
        Button* button = m_pPresentButton[kind];
        if (!button) continue;
        const Size size = button->getContentSize();
        const Vec2 corner(size.width - 26, size.height - 26);
        auto* key = Label::createWithTTF(KeyLetter(kind), SCORE_FONT, 40);
        key->setName("KeyLetter");
        key->enableOutline(Color4B::BLACK(), 2);
        key->setPosition(corner);
        // Both marks start hidden; ShowInputMarks decides which of them shows, by the device in
        // use.
        key->setVisible(false);
        button->addChild(key, 10);
        m_pKeyLetter[kind] = key;

        auto* glyph = Sprite::create("ui/button_white.png");
        glyph->setName("PadGlyph");
        glyph->setColor(padColours[kind]);
        const Size disc = glyph->getContentSize();
        // Brings the disc to 44 points whatever the size of its image: an 88-point image gets a
        // scale of 0.5.
        if (disc.width > 0) glyph->setScale(44.0f / disc.width);
        glyph->setPosition(corner);
        glyph->setVisible(false);
        auto* letter = Label::createWithTTF(PadLetter(kind), SCORE_FONT, 30);
        letter->enableOutline(Color4B(0, 0, 0, 160), 2);
        // The letter is a child of the scaled disc, so it is scaled by the inverse to keep its own
        // size: 2 on a disc at 0.5. Its position is in the disc's unscaled points.
        const float inverse = glyph->getScale() > 0 ? 1.0f / glyph->getScale() : 1.0f;
        letter->setScale(inverse);
        letter->setPosition(disc.width / 2, disc.height / 2);
        glyph->addChild(letter);
        button->addChild(glyph, 10);
        m_pPadGlyph[kind] = glyph;
    }
}

void CUILayer::UpdateInputMarks()
{
    const InputDevice device = focus().device();
    // Called on every frame, so it stops here unless the device has changed; the marks and the
    // hint text are redone only on a switch.
    if (device == m_eShownDevice) return;
    m_eShownDevice = device;
    ShowInputMarks();
    UpdateHintText();
}

void CUILayer::ShowInputMarks()
{
    // The hint names the key or pad button of the button it stands over: that button's own
    // letter would be hidden under it.
    const bool hinting = m_pHintLabel && m_pHintLabel->isVisible();
    for (unsigned kind = 0; kind < 4; ++kind) {
        // Leaves out the button under the hint, and only while the hint is visible; m_nHintKind
        // keeps its last value after the hint is gone.
        const bool shown = !(hinting && static_cast<int>(kind) == m_nHintKind);
        if (m_pKeyLetter[kind]) m_pKeyLetter[kind]->setVisible(shown && m_eShownDevice == InputDevice::Keyboard);
        if (m_pPadGlyph[kind]) m_pPadGlyph[kind]->setVisible(shown && m_eShownDevice == InputDevice::Pad);
    }
}

void CUILayer::UpdateHintText()
{
    if (!m_pHintLabel) return;
    const unsigned kind = static_cast<unsigned>(m_nHintKind);
    std::string text = "Touch";
    if (m_eShownDevice == InputDevice::Keyboard) text = FormatDataText(GetText(TEXT_HINT_KEY), {KeyLetter(kind)});
    else if (m_eShownDevice == InputDevice::Pad) text = FormatDataText(GetText(TEXT_HINT_PAD), {PadLetter(kind)});
    if (text.empty()) text = "Touch";
    // Sets the string only when it differs, to spare needless text work. The placing after it runs
    // in any case, because ShowHint has just put the label on its button without regard to the
    // screen edge.
    if (m_pHintLabel->getString() != text) m_pHintLabel->setString(text);
    KeepHintOnScreen();
}

// --- item slot -----------------------------------------------------------------------

void CUILayer::InitItemSlot()
{
    if (!m_pItemContainer) return;
    // Clears the container so that the slot can be built again; the button, switch and label
    // pointers are all replaced below.
    m_pItemContainer->removeAllChildren();
    const float W = m_VisibleSize.width, y = m_BottomSize.height - 60;
    m_vItemSlotPos = {Vec2(W / 2 - 98, y), Vec2(W / 2, y), Vec2(W / 2 + 98, y)};

    const ITEM_INFO* info = CDataManager::GetInstance().GetItemInfo(ITEM_KIND_COMBO_KEEP);
    if (!info) log("CUILayer: no catalogue entry for the combo-keep item; its slots show no icon");
    const std::string icon = info ? info->iconFilePath : std::string();

    for (unsigned i = 0; i < ITEM_SLOT_COUNT; ++i) {
        // The empty place's fill is faint, so the snow edge's dark wave would run through
        // it: a solid night-blue plate under its outline keeps each place whole.
        auto* backing = ImageView::createPlate(ITEM_SLOT_BACKING_IMAGE, ITEM_SLOT_BACKING_SIZE, m_vItemSlotPos[i],
                                               ITEM_SLOT_BACKING_COLOR);
        backing->setName(ITEM_SLOT_BACKING_NAME);
        m_pItemContainer->addChild(backing);

        auto* empty = Sprite::create("ui/item/item_icon_empty_slot.png");
        empty->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        empty->setPosition(m_vItemSlotPos[i]);
        empty->setScale(0.7f);
        empty->setColor(Color3B::BLACK());
        m_pItemContainer->addChild(empty);

        // These buttons get no touch handler here: they serve as the icons of the items held, and
        // taps go to the switch laid over them.
        auto* button = Button::create(icon, icon, icon);
        button->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        button->setName(ITEM_BUTTON_NAME);
        button->setPosition(m_vItemSlotPos[i]);
        button->setScale(0.7f);
        button->setSwallowTouches(true);
        m_pItemContainer->addChild(button);
        m_pItemButton[i] = button;
    }

    // The switch lies over the three slots (its plate is faint, the icons show through),
    // so a tap anywhere on the slot turns automatic spending on or off.
    m_pItemSwitch = Button::create("ui/item/item_icon_empty_slot.png", "ui/item/item_icon_empty_slot.png",
                                   "ui/item/item_icon_empty_slot.png");
    m_pItemSwitch->setName(ITEM_SWITCH_NAME);
    m_pItemSwitch->setScale9Enabled(true);
    m_pItemSwitch->setCapInsets(Rect(28, 28, 72, 72));
    // At a scale of 0.7 the switch is 285.6 points wide, exactly the three places: two steps of 98
    // plus one outline of 89.6. The cap insets leave the 28-point borders of the 128-point image
    // unstretched. Changing the spacing of the slots means changing this width too.
    m_pItemSwitch->setContentSize(Size(408, 128));
    m_pItemSwitch->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    m_pItemSwitch->setPosition(m_vItemSlotPos[1]);
    m_pItemSwitch->setScale(0.7f);
    m_pItemSwitch->setSwallowTouches(true);
    m_pItemSwitch->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    m_pItemContainer->addChild(m_pItemSwitch);

    std::string font = CDataManager::GetInstance().GetFontPath();
    m_pItemSwitchLabel = Label::createWithTTF(GetText(m_bItemSlotOn ? TEXT_ITEM_SWITCH_ON : TEXT_ITEM_SWITCH_OFF), font, 60);
    // At the middle of the switch's bottom edge, hanging from it rather than centred on
    // it, so it reads under the item slots instead of over them; as wide as the switch.
    m_pItemSwitchLabel->setAnchorPoint(Vec2(0.5f, 1.0f));
    m_pItemSwitchLabel->enableOutline(Color4B::BLACK(), 5);
    m_pItemSwitchLabel->setFitBox(408, 0);
    m_pItemSwitchLabel->setPosition(408.0f / 2, 0);
    m_pItemSwitch->addChild(m_pItemSwitchLabel, SWITCH_LABEL_Z_ORDER);
    m_pItemSwitch->setColor(m_bItemSlotOn ? Color3B::WHITE() : Color3B::BLACK());

    UpdateItemSlot(false);
}

void CUILayer::UpdateItemSlot(bool spent)
{
    CMainScene* scene = GetScene();
    const int count = scene ? scene->m_nComboKeepCount : 0;
    // The game must have lowered the count already: going from 3 to 2 items, the burst plays at
    // index 2, the place that has just emptied. The limits keep the index within the three slots.
    if (spent) PlayItemSpentBurst(static_cast<unsigned>(std::min(std::max(count, 0), 2)));
    for (unsigned i = 0; i < ITEM_SLOT_COUNT; ++i) {
        if (!m_pItemButton[i]) continue;
        // Items fill the places from the left: with 2 held, slots 0 and 1 show an icon and slot 2
        // only its empty outline.
        bool owned = static_cast<int>(i) < count;
        m_pItemButton[i]->setEnabled(owned);
        m_pItemButton[i]->setVisible(owned);
    }
    if (m_pItemSwitchLabel) m_pItemSwitchLabel->setVisible(count > 0);
}

// Plays the lights, ring and lamp over one item place. The slot must be 0 to 2; the caller limits
// it.
void CUILayer::PlayItemSpentBurst(unsigned slot)
{
    if (!m_pItemContainer) return;
    const Vec2 at = m_vItemSlotPos[slot];
    // A turn of 50 to 100 degrees, to either side by chance; the second light takes the negative,
    // so the two always turn against each other.
    const float angle = Random::randomReal(50, 100) * (Random::randomInt(0, 1) == 0 ? 1.0f : -1.0f);
    struct Light {
        const char* image;
        Color3B color;
        float turn;
    };
    for (const Light& light : {Light{"effect/light_effect1.png", {240, 240, 150}, angle},
                               Light{"effect/light_effect2.png", {240, 240, 200}, -angle}}) {
        auto* sprite = Sprite::create(light.image);
        sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
        sprite->setPosition(at);
        sprite->setColor(light.color);
        m_pItemContainer->addChild(sprite, BURST_LIGHT_Z_ORDER);
        sprite->runAction(then(together(rotateBy(0.5f, light.turn), scaleTo(0.5f, 2.0f), fadeOut(0.5f)), removeSelf()));
    }

    m_pItemContainer->addChild(CreateRingEffect(at, 1), BURST_RING_Z_ORDER);

    auto* lamp = Sprite::create("effect/lamp_light.png");
    lamp->setAnchorPoint(Vec2::ANCHOR_MIDDLE());
    lamp->setPosition(at);
    // Starts at seven times its size and shrinks to normal within 0.2 seconds while it fades, so
    // it reads as a flash closing in on the place.
    lamp->setScale(7);
    lamp->setRotation(Random::randomReal(0, 360));
    lamp->setColor(Color3B(255, 255, 230));
    m_pItemContainer->addChild(lamp, BURST_LAMP_Z_ORDER);
    lamp->runAction(then(together(scaleTo(0.2f, 1.0f), fadeOut(0.2f)), removeSelf()));
}

// --- pause ---------------------------------------------------------------------------

void CUILayer::OpenPauseLayer(bool toggle)
{
    // An overlay already open is found by its name, so there is never a second one. With `toggle`
    // the call closes it; without, it is left alone.
    if (auto* open = getChildByName<CPauseLayer*>(layer_name::PAUSE)) {
        if (toggle) open->ClosePauseLayer();
        return;
    }
    CMainScene* scene = GetScene();
    // The start and level-up shows hold the game paused without an overlay; opening one then would
    // let its onExit resume the game in the middle of the show.
    if (!scene || scene->m_bPause || scene->m_bGameOver) return;
    auto* layer = make<CPauseLayer>();
    if (!layer) return;
    layer->setName(layer_name::PAUSE);
    // The game is not paused here: the overlay does that itself on entering the scene.
    addChild(layer, PAUSE_LAYER_Z_ORDER);
}

void CUILayer::SetPauseButtonVisible(bool visible)
{
    if (m_pPauseButton) m_pPauseButton->setVisible(visible);
}

// --- input ---------------------------------------------------------------------------

void CUILayer::presentButtonEvent(Node* button, Widget::TouchEventType type)
{
    if (!button) return;
    // The answer counts when the finger goes down, not when it lifts, as the clocks are tight.
    // Lifting only restores the size.
    if (type == Widget::TouchEventType::BEGAN) {
        CMainScene* scene = GetScene();
        const unsigned kind = static_cast<unsigned>(button->getUserValue());
        // A wrong button does not end the pause; it only goes on to DoAction like any other press.
        // The pause is lifted before that call, so that the right answer reaches a running game.
        if (scene && scene->m_bWaitFirstAnswer && kind == scene->m_nCurPresent) {
            // The right answer in the last moments of a start or level-up show ends the
            // pause at once and counts.
            scene->SetPause(false);
            scene->m_bWaitFirstAnswer = false;
        }
        button->setScale(0.9f * button->getScale());
        if (scene) scene->DoAction(kind, scene->m_nCurPresent);
    } else if (type == Widget::TouchEventType::ENDED || type == Widget::TouchEventType::CANCELED) {
        // Returns to the stored base scale instead of undoing the factor of 0.9, so repeated or
        // interrupted presses cannot make the button drift in size.
        button->setScale(m_fButtonBaseScale);
    }
}

void CUILayer::buttonEvent(Node* button, Widget::TouchEventType type)
{
    // Acts on touch begin, unlike the pause overlay's buttons, which wait for the end of the tap.
    if (type != Widget::TouchEventType::BEGAN || !button) return;
    if (button == m_pPauseButton) {
        OpenPauseLayer(false);
    } else if (button == m_pItemSwitch) {
        // The flag lives in the layer and not in the switch, so InitItemSlot can redraw the switch
        // in the same state.
        m_bItemSlotOn = !m_bItemSlotOn;
        m_pItemSwitch->setColor(m_bItemSlotOn ? Color3B::WHITE() : Color3B::BLACK());
        if (m_pItemSwitchLabel) m_pItemSwitchLabel->setString(GetText(m_bItemSlotOn ? TEXT_ITEM_SWITCH_ON : TEXT_ITEM_SWITCH_OFF));
    }
}

Button* CUILayer::DevKeyButton(KeyCode code) const
{
    auto shown = [this](unsigned kind) { return m_pPresentButton[kind] && m_pPresentButton[kind]->isVisible(); };
    Button* button = nullptr;
    switch (code) {
    case KeyCode::KEY_Z: button = m_pPresentButton[0]; break;
    case KeyCode::KEY_V: button = m_pPresentButton[1]; break;
    case KeyCode::KEY_X:
    case KeyCode::KEY_C:
        // With both lower buttons up, X is the left one (2) and C the right one (3). With only one
        // of them, as after the level 2 show, both keys press button 2, so either finger works.
        if (shown(2) && shown(3)) button = m_pPresentButton[code == KeyCode::KEY_X ? 2 : 3];
        else if (shown(2) || shown(3)) button = m_pPresentButton[2];
        break;
    default: break;
    }
    // A key stands for a finger: it cannot press a button that is not on the screen.
    return button && button->isVisible() ? button : nullptr;
}

void CUILayer::KeyPressed_dev(KeyCode code)
{
    // Goes straight to the button's handler and not through the touch system, so touch blockers do
    // not stop it; DevKeyButton's visibility test decides here whether there is a button to press.
    if (Button* button = DevKeyButton(code)) presentButtonEvent(button, Widget::TouchEventType::BEGAN);
}

void CUILayer::KeyReleased_dev(KeyCode code)
{
    if (Button* button = DevKeyButton(code)) presentButtonEvent(button, Widget::TouchEventType::ENDED);
}

// --- the present buttons in the start show and the level-up shows ----------------------

void CUILayer::HidePresentButtons()
{
    // Hides without moving or stopping anything; the BringIn methods set up again the buttons they
    // show.
    for (Button* button : m_pPresentButton)
        if (button) button->setVisible(false);
}

void CUILayer::BringInStartButtons()
{
    const Size vs = Director::getInstance().getVisibleSize();
    const float W = vs.width, H = vs.height;
    const Vec2 targets[2] = {Vec2(200, 200), Vec2(W - 200, 200)};
    for (unsigned i = 0; i < 2; ++i) {
        Button* button = m_pPresentButton[i];
        if (!button) continue;
        button->stopAllActions();
        button->setScale(1.0f);
        button->setPosition(targets[i].x, -0.5f * H);
        button->setVisible(true);
        // One second in all: a wait, the rise from below the screen, a swell to 1.5 and the return
        // to 1, each taking 0.25 seconds.
        button->runAction(then(wait(0.25f), easeOut(QUADRATIC, moveTo(0.25f, targets[i])), easeIn(QUADRATIC, scaleTo(0.25f, 1.5f)),
                               easeOut(QUADRATIC, scaleTo(0.25f, 1.0f))));
    }
    // Must equal the scale at which the buttons end, here and in each branch of
    // BringInLevelButtons, because a released button jumps to this value.
    m_fButtonBaseScale = 1.0f;
}

// Rearranges the buttons for the two levels that add one, 2 and 4; any other level changes
// nothing. The buttons in play shrink and slide to their new places while the new one rises from
// below the screen. The present buttons must have been created before, as they are used without a
// check.
void CUILayer::BringInLevelButtons(unsigned level)
{
    const Size vs = Director::getInstance().getVisibleSize();
    const float W = vs.width, H = vs.height;
    if (level == 2) {
        const Vec2 targets[2] = {Vec2(150, 330), Vec2(W - 150, 330)};
        for (unsigned i = 0; i < 2; ++i) {
            Button* button = m_pPresentButton[i];
            button->stopAllActions();
            button->setVisible(true);
            button->runAction(together(easeOut(QUADRATIC, scaleTo(0.25f, 0.9f)), easeOut(QUADRATIC, moveTo(0.25f, targets[i]))));
        }
        Button* third = m_pPresentButton[2];
        third->stopAllActions();
        third->setVisible(true);
        third->setScale(0.9f);
        third->setPosition(0.5f * W, -0.5f * H);
        // The swell is relative here: 0.9 × 1.5 = 1.35, then back to 0.9. On a 720-wide screen the
        // button ends at (360, 150), below and between the two at 150 and 570.
        third->runAction(then(easeOut(QUADRATIC, moveTo(0.25f, Vec2(0.5f * W, 150))), easeIn(QUADRATIC, scaleBy(0.25f, 1.5f)),
                              easeOut(QUADRATIC, scaleTo(0.25f, 0.9f))));
        m_fButtonBaseScale = 0.9f;
    } else if (level == 4) {
        // With a width of 720 the buttons end at x = 100, 620 and 250, and the fourth at 470. From
        // left to right that is 0, 2, 3, 1, the order of the keys Z, X, C and V on a keyboard.
        const Vec2 targets[3] = {Vec2(100, 330), Vec2(W - 100, 330), Vec2(250, 150)};
        for (unsigned i = 0; i < 3; ++i) {
            Button* button = m_pPresentButton[i];
            button->stopAllActions();
            button->setVisible(true);
            button->runAction(together(easeOut(QUADRATIC, scaleTo(0.25f, 0.72f)), easeOut(QUADRATIC, moveTo(0.25f, targets[i]))));
        }
        Button* fourth = m_pPresentButton[3];
        fourth->stopAllActions();
        fourth->setVisible(true);
        fourth->setScale(0.72f);
        fourth->setPosition(W - 250, -0.5f * H);
        fourth->runAction(then(easeOut(QUADRATIC, moveTo(0.25f, Vec2(W - 250, 150))), easeIn(QUADRATIC, scaleBy(0.25f, 1.5f)),
                               easeOut(QUADRATIC, scaleTo(0.25f, 0.72f))));
        m_fButtonBaseScale = 0.72f;
    }
}
