#include "results/RankingLayer.h"

#include "overlays/WindowFrame.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelInk.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextField.h"
#include "engine/services/Log.h"
#include "flow/LayerNames.h"
#include "flow/SceneFlow.h"
#include "data/FormatWithCommas.h"
#include "data/TextFormat.h"
#include "game/MainScene.h"
#include "overlays/RankingListLayer.h"
#include "platform/GameSharing.h"
#include "bridge/PlatformBridge.h"
#include "platform/ShareMessages.h"
#include "player/PlayerManager.h"
#include "results/ContinuePopUpLayer.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>

using namespace engine;
using namespace engine::choreo;

namespace {

constexpr int DETAIL_WINDOW_Z_ORDER = 1000;
constexpr int CONTINUE_POPUP_Z_ORDER = 1000;
constexpr int NAME_ROW_Z_ORDER = 500;
// Above the details, which can be open when the list is asked for.
constexpr int RANKING_LIST_Z_ORDER = 2000;

const char* const kResultFont = "fonts/helsinki.ttf";
const char* const kButtonImage = "ui/button_select.png";
const char* const kRoundButtonImage = "ui/white_round_button.png";

constexpr unsigned TEXT_OK = 13;
constexpr unsigned TEXT_DETAIL_TITLE = 16;
constexpr unsigned TEXT_DELIVERIES = 17;
constexpr unsigned TEXT_LEVEL_BONUS = 18;
constexpr unsigned TEXT_LEVEL = 19;
constexpr unsigned TEXT_COMBO_BONUS = 20;
constexpr unsigned TEXT_TOTAL = 21;
constexpr unsigned TEXT_NAME_PLACEHOLDER = 45;
constexpr unsigned TEXT_PLACE = 47;

// The name row sits between the score and the leaderboard and share buttons, clear of the
// details button and the list button at its ends.
constexpr float NAME_ROW_WIDTH = 580;
constexpr float NAME_ROW_HEIGHT = 76;
constexpr float NAME_ROW_Y = 462;
constexpr float NAME_FIELD_WIDTH = 360;
// Twelve of the widest characters (Hangul, kanji) fit the field at this size.
constexpr float NAME_FONT_SIZE = 30;

const Color3B kGreenDisc(49, 126, 41);
const Color3B kRedDisc(225, 77, 65);

unsigned Score() { return CPlayerManager::GetInstance().GetScore(); }
unsigned BestScore() { return CPlayerManager::GetInstance().GetBestScore(); }

std::string DataFont()
{
    return CDataManager::GetInstance().GetFontPath();
}

void PlayClick()
{
    CSoundManager::GetInstance().PlayUIClickSound();
}

Sprite* MakeShade(float scale, uint8_t opacity)
{
    auto* shade = Sprite::create("white.png");
    shade->setColor(Color3B(0, 0, 0));
    shade->setScale(scale);
    shade->setOpacity(opacity);
    return shade;
}

// One results button: a white disc with a coloured disc and an icon on it.
Button* MakeResultButton(const char* name, const Color3B& disc, Node* icon, const Vec2& iconOffset)
{
    auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
    button->setName(name);
    button->setSwallowTouches(true);
    button->setCascadeOpacityEnabled(true);
    const Size size = button->getContentSize();
    const Vec2 centre(0.5f * size.width, 0.5f * size.height);
    auto* face = Sprite::create(kButtonImage);
    face->setScale(0.9f);
    face->setColor(disc);
    face->setPosition(centre);
    button->addChild(face);
    icon->setPosition(centre + iconOffset);
    button->addChild(icon);
    return button;
}

Sprite* MakeIcon(const char* path, float scale)
{
    auto* icon = Sprite::create(path);
    icon->setScale(scale);
    return icon;
}

// The score sits inside the red disc's dotted ring: 0.89 of the disc's radius at the
// scale it settles at (1.1 of its 512 points).
constexpr float kScoreRingRadius = 0.89f * 256 * 1.1f;
// The "New" stamp at the height of its pulse.
constexpr float kNewStampLargest = 1.25f;
// Gaps between texts that must not touch.
constexpr float kTextGap = 4;
constexpr float kDetailGap = 12;

// The right-most x of a convex quad within the band y0..y1, or -infinity where it misses it.
float RightmostInBand(const Vec2 (&quad)[4], float y0, float y1)
{
    float rightmost = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = quad[i], b = quad[(i + 1) % 4];
        if (a.y >= y0 && a.y <= y1) rightmost = std::max(rightmost, a.x);
        for (float y : {y0, y1})
            if ((a.y - y) * (b.y - y) < 0) rightmost = std::max(rightmost, a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    return rightmost;
}

// How far left the stamp must go, from where it is, so that at its largest its ink leaves
// `gap` before each rectangle (in the stamp's parent's space).
float LeastShiftToClear(Label* stamp, float largest, std::initializer_list<Rect> texts, float gap)
{
    const float scale = stamp->getScale();
    stamp->setScale(scale * largest);
    const AffineTransform toParent = stamp->getNodeToParentTransform();
    stamp->setScale(scale);
    const Rect ink = labelInkRect(*stamp);
    const Vec2 quad[4] = {toParent.apply(Vec2(ink.getMinX(), ink.getMinY())), toParent.apply(Vec2(ink.getMaxX(), ink.getMinY())),
                          toParent.apply(Vec2(ink.getMaxX(), ink.getMaxY())), toParent.apply(Vec2(ink.getMinX(), ink.getMaxY()))};
    float shift = 0;
    for (const Rect& text : texts) {
        const float rightmost = RightmostInBand(quad, text.getMinY(), text.getMaxY());
        shift = std::max(shift, rightmost + gap - text.getMinX());
    }
    return shift;
}

// One line of the detail window: a caption on the left and a figure on the right.
Label* AddDetailRow(Node* holder, const std::string& caption, const std::string& figure, float y, const std::string& font)
{
    auto* left = Label::createWithTTF(caption, font, 39);
    left->setAnchorPoint(Vec2(0, 0.5f));
    left->setPosition(-250, y);
    holder->addChild(left);
    auto* right = Label::createWithTTF(figure, font, 39);
    right->setAnchorPoint(Vec2(1, 0.5f));
    right->setPosition(250, y);
    holder->addChild(right);
    return right;
}

} // namespace

bool CRankingLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CRankingLayer::onEnter()
{
    Layer::onEnter();
    ShowAdmobBanner();

    // The finished game below must not react to anything while the results are up.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    if (!m_pDetailWindow) {
        const Size visible = Director::getInstance().getVisibleSize();
        m_pDetailWindow = Node::create();
        m_pDetailWindow->setName("DetailWindow");
        m_pDetailWindow->setPosition(0.5f * visible.width, 0.5f * visible.height);
        addChild(m_pDetailWindow, DETAIL_WINDOW_Z_ORDER);
    }
    // Without a mouse: the name field and its OK while they are open, then Retry and the
    // other buttons as they stand; the first focus is the name field, else Retry. The
    // score details take the focus while they are open.
    FocusScope& focus = openFocusScope(this);
    focus.setCollector([this](std::vector<Node*>& out) {
        for (Node* node : std::initializer_list<Node*>{m_pNameField, m_pNameOkButton, m_pRetryButton, m_pRankingListButton,
                                                       m_pRankButton, m_pShareButton, m_pDetailButton, m_pHomeButton})
            out.push_back(node);
    });
    focus.setFirstChooser([this]() -> Node* { return m_pNameField ? static_cast<Node*>(m_pNameField) : m_pRetryButton; });
    FocusScope& details = openFocusScope(m_pDetailWindow);
    details.setOpenWhile([this] { return IsDetailWindowOpen(); });
    details.setCollector([this](std::vector<Node*>& out) { out.push_back(m_pDetailCloseButton); });
}

void CRankingLayer::onExit()
{
    // A continue goes back to the game with the game-over picture shown by nothing.
    Director::getInstance().giveBackMemorySoon();
    HideAdmobBanner();
    if (m_pTouchListener) {
        Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener.reset();
    }
    // Whichever way the results are left (menu, retry, a continue), the game's score is
    // in the ranking on disk, under the name its field shows then: the last name given is
    // already in it, and a player who leaves without pressing OK has taken it. An emptied
    // field leaves the entry "No Name".
    const bool named = m_pNameField && CPlayerManager::GetInstance().NameNewRankEntry(m_pNameField->getText());
    if (!named) CPlayerManager::GetInstance().SaveRankData();
    Layer::onExit();
}

void CRankingLayer::OpenOn(Node* gameLayer, bool newRecord)
{
    if (!gameLayer) return;
    auto* results = make<CRankingLayer>();
    if (!results) {
        log("scene flow: the results could not be made");
        return;
    }
    gameLayer->addChild(results, CMainScene::Z_RESULTS, layer_name::RESULTS);
    results->InitRankData(newRecord);
}

void CRankingLayer::PassBackKeyTo(Node* resultsLayer)
{
    if (auto* results = dynamic_cast<CRankingLayer*>(resultsLayer)) results->DoBackKeyAction();
}

void CRankingLayer::InitRankData(bool newRecord)
{
    auto* flash = MakeShade(100, 150);
    addChild(flash);
    flash->runAction(then(wait(1.0f), removeSelf()));

    m_pGameOverSprite = Sprite::create("frostel_ingame_gameover_outlined.png");
    m_pGameOverSprite->setName("GameOverSprite");
    m_pGameOverSprite->setScale(3);
    m_pGameOverSprite->setAnchorPoint(Vec2(0.2f, 0.2f));
    m_vGameOverPos = Vec2(0, 0);
    m_pGameOverSprite->setPosition(m_vGameOverPos);
    addChild(m_pGameOverSprite);

    m_bNewRecord = newRecord;
    m_fShakeTime = 1.0f;
    // The game has just been entered in the ranking: its place is known now, and stays
    // the same until the ranking is saved (which never reorders it).
    m_nRankIndex = CPlayerManager::GetInstance().GetNewRankIndex();
}

void CRankingLayer::update(float dt)
{
    if (m_fShakeTime <= 0) return;
    m_fShakeTime -= dt;
    if (m_fShakeTime <= 0) {
        CMainScene* game = GetScene();
        if (game && game->m_bCanContinue) OpenContinuePanel();
        else CreateRankUI();
        return;
    }
    // A jitter towards the upper right that dies away over the second. It comes from the C
    // library's own 48-bit generator, not the game's: the shake is only a look and must not
    // move the draws that decide presents, coins and gifts.
    const float t = m_fShakeTime;
    const float r1 = static_cast<float>(lrand48()) / 2147483648.0f;
    const float r2 = static_cast<float>(lrand48()) / 2147483648.0f;
    if (m_pGameOverSprite) m_pGameOverSprite->setPosition(m_vGameOverPos + Vec2(r1 * 70 * t, r2 * 70 * t));
}

void CRankingLayer::OpenContinuePanel()
{
    const unsigned price = CContinuePopUpLayer::GetContinuePrice();
    const bool hasItem = CPlayerManager::GetInstance().GetItemCount(ITEM_KIND_CONTINUE) > 0;
    // A price of 0 means the catalogue sells no continue: coins cannot buy one then.
    const bool hasCoins = price > 0 && CPlayerManager::GetInstance().GetSantaCoin() >= price;
    if (!hasItem && !hasCoins) {
        CreateRankUI();
        return;
    }
    if (getChildByName(layer_name::CONTINUE_OFFER)) return;
    if (auto* offer = make<CContinuePopUpLayer>()) addChild(offer, CONTINUE_POPUP_Z_ORDER, layer_name::CONTINUE_OFFER);
}

void CRankingLayer::Continue()
{
    // Paid: kept at once, with the coins found so far, so a crash in the game that goes on
    // neither refunds the continue nor loses those coins.
    CPlayerManager::GetInstance().SaveData();
    CMainScene* game = GetScene();
    if (game) game->KeepGoing();
    removeFromParentAndCleanup(true);
}

void CRankingLayer::PopUpResult_UseItem()
{
    CMainScene* game = GetScene();
    // Paid first, granted after: no continue without the item actually spent.
    if (!game || !game->m_bCanContinue || !CPlayerManager::GetInstance().ConsumeItem(ITEM_KIND_CONTINUE)) {
        engine::log("CRankingLayer: the continue item could not be spent; showing the results");
        CreateRankUI();
        return;
    }
    Continue();
}

void CRankingLayer::PopUpResult_UseCoint(unsigned price)
{
    CMainScene* game = GetScene();
    if (!game || !game->m_bCanContinue || price == 0 || !CPlayerManager::GetInstance().ConsumeSantaCoin(price)) {
        engine::log("CRankingLayer: %u santa coins could not be spent on a continue; showing the results", price);
        CreateRankUI();
        return;
    }
    Continue();
}

void CRankingLayer::CreateRankUI()
{
    if (m_bRankUICreated) return;
    m_bRankUICreated = true;

    const Size visible = Director::getInstance().getVisibleSize();
    const float W = visible.width, H = visible.height;
    const Vec2 C(0.5f * W, 0.55f * H);
    const Vec2 C2 = C + Vec2(0, 77);
    const Vec2 C3 = C2 - Vec2(0, 140);

    // The game-over picture (a screen's worth of pixels) is shown by nothing from here on.
    if (m_pGameOverSprite) {
        m_pGameOverSprite->removeFromParent();
        m_pGameOverSprite = nullptr;
        Director::getInstance().giveBackMemorySoon();
    }
    CSoundManager::GetInstance().PlayEffect(SOUND_KIND_FX_030, false, 1.0f);

    addChild(MakeShade(100, 200));

    // Two discs rise from below, overshoot, settle and wobble.
    struct Disc {
        const char* image;
        float delay, rise, settle, wobble[4];
    };
    const Disc discs[] = {
        {"ui/circle_512.png", 1.0f, 1.5f, 1.2f, {1.3f, 1.1f, 1.25f, 1.2f}},
        {"ui/red_circle_512_2.png", 1.1f, 1.3f, 1.1f, {1.2f, 1.0f, 1.15f, 1.1f}},
    };
    for (const Disc& d : discs) {
        auto* disc = Sprite::create(d.image);
        disc->setPosition(0.5f * W, -100);
        disc->setScale(0.01f);
        addChild(disc);
        disc->runAction(then(wait(d.delay),
                             together(easeIn(2, scaleTo(0.35f, d.rise)), easeIn(2, moveTo(0.35f, C + Vec2(0, 100)))),
                             together(easeOut(2, scaleTo(0.2f, d.settle)), easeOut(2, moveTo(0.2f, C))),
                             easeIn(2, scaleTo(0.15f, d.wobble[0])), easeOut(2, scaleTo(0.15f, d.wobble[1])),
                             easeIn(2, scaleTo(0.15f, d.wobble[2])), easeOut(2, scaleTo(0.15f, d.wobble[3]))));
    }

    // The ribbon drops in, bounces and rises above the scores.
    auto* ribbon = Sprite::create("ui/ui_up_ribbon1.png");
    ribbon->setName("GameOverRibbon");
    ribbon->setScale(1.55f);
    ribbon->setColor(Color3B(97, 195, 93));
    ribbon->setPosition(0.5f * W, H + 200);
    addChild(ribbon);
    const Size ribbonSize = ribbon->getContentSize();
    auto* ribbonLine = Sprite::create("ui/ui_up_ribbon1_line.png");
    ribbonLine->setColor(Color3B(195, 237, 193));
    ribbonLine->setPosition(0.5f * ribbonSize.width, 0.5f * ribbonSize.height);
    ribbon->addChild(ribbonLine);
    auto* ribbonText = Label::createWithTTF("Game Over", kResultFont, 90);
    ribbonText->setScale(0.5f);
    ribbonText->setPosition(0.5f * ribbonSize.width, 0.57f * ribbonSize.height);
    ribbon->addChild(ribbonText);
    ribbon->runAction(then(easeOut(7, moveTo(0.25f, C)), easeIn(5, scaleTo(0.1f, 2.0f)), easeOut(5, scaleTo(0.1f, 1.55f)),
                           wait(0.5f), easeOut(5, moveTo(0.5f, C + Vec2(0, 170)))));

    // The four labels fly up from below, one after the other.
    auto flyIn = [&](const std::string& text, float size, Vec2 anchor, Vec2 place, float delay) {
        auto* label = Label::createWithTTF(text, kResultFont, size);
        label->setAnchorPoint(anchor);
        label->setPosition(0.5f * W, -200);
        addChild(label);
        label->runAction(then(wait(delay), easeOut(5, moveTo(0.2f, place))));
        return label;
    };
    Label* bestCaption = flyIn("best", 30, Vec2(0.5f, 0), C2, 1.5f);
    Label* best = flyIn(FormatWithCommas(BestScore()), 60, Vec2(0.5f, 0.9f), C2, 1.6f);
    best->setName("BestScoreText");
    flyIn("score", 50, Vec2(0.5f, 0), C3, 1.7f);
    m_pScoreText = Label::createWithTTF(FormatWithCommas(Score()), kResultFont, 100);
    m_pScoreText->setName("ScoreText");
    m_pScoreText->setAnchorPoint(Vec2(0.5f, 1.0f));
    {
        // A long score is drawn smaller, as wide as the ring is where its lower edge sits.
        const float lowest = (C.y - C3.y) + m_pScoreText->getContentSize().height;
        const float room = 2 * std::sqrt(std::max(0.0f, kScoreRingRadius * kScoreRingRadius - lowest * lowest));
        m_pScoreText->setFitBox(room, 0);
    }
    m_pScoreText->setPosition(0.5f * W, -200);
    addChild(m_pScoreText);
    m_pScoreText->runAction(then(wait(1.8f), easeOut(QUINTIC, moveTo(0.2f, C3)),
                                 forever(then(easeIn(CUBIC, moveBy(0.25f, Vec2(0, 20))),
                                              easeOut(CUBIC, moveBy(0.25f, Vec2(0, -20))), wait(0.35f)))));

    m_pNewLabel = Label::createWithTTF("New", kResultFont, 50);
    m_pNewLabel->setName("NewRecordLabel");
    m_pNewLabel->setPosition(C2 + Vec2(-0.5f * best->getContentSize().width, 0));
    m_pNewLabel->setRotation(-30);
    m_pNewLabel->setTextColor(Color4B(225, 70, 65, 255));
    m_pNewLabel->enableOutline(Color4B(53, 24, 24, 200), 3);
    {
        // Centred on the best score's left edge, the stamp would cover its first digit (and
        // the "best" above it): it moves left just far enough to clear both at its largest.
        // Where each text inks once it has arrived at its place.
        auto placed = [](Label* label, Vec2 anchor, Vec2 at) {
            const Size size = label->getContentSize();
            const Rect ink = labelInkRect(*label);
            return Rect(at.x - anchor.x * size.width + ink.getMinX(), at.y - anchor.y * size.height + ink.getMinY(),
                        ink.size.width, ink.size.height);
        };
        const float shift = LeastShiftToClear(m_pNewLabel, kNewStampLargest,
                                              {placed(best, Vec2(0.5f, 0.9f), C2), placed(bestCaption, Vec2(0.5f, 0), C2)},
                                              kTextGap);
        m_pNewLabel->setPositionX(m_pNewLabel->getPositionX() - std::max(0.0f, shift));
    }
    m_pNewLabel->setVisible(false);
    addChild(m_pNewLabel);
    m_pNewLabel->runAction(
        forever(then(easeIn(2, scaleBy(0.25f, 1.25f)), easeOut(2, scaleBy(0.25f, 0.8f)), wait(0.5f))));
    if (m_bNewRecord) m_pNewLabel->runAction(then(wait(2.0f), show()));

    // The five buttons pop out of the score, one after the other.
    auto onButton = [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); };
    auto letLeave = [this] { m_bCanLeave = true; };
    auto flyOut = [&](Button* button, Vec2 place, float scale, float bump, float delay, bool opensExit) {
        button->addTouchEventListener(onButton);
        button->setPosition(C3);
        button->setScale(0.1f);
        button->setOpacity(0);
        // Unseen and stacked in the middle until it has flown out, it takes no tap before.
        button->setTouchEnabled(false);
        addChild(button);
        auto arrive = together(fadeIn(0.3f), easeOut(5, scaleTo(0.3f, scale)), easeOut(5, moveTo(0.3f, place)));
        auto takeTaps = call([button] { button->setTouchEnabled(true); });
        auto pop = then(easeIn(2, scaleTo(0.15f, bump)), easeOut(2, scaleTo(0.15f, scale)));
        if (opensExit) button->runAction(then(wait(delay), arrive, takeTaps, call(letLeave), pop));
        else button->runAction(then(wait(delay), arrive, takeTaps, pop));
    };
    m_pRetryButton = MakeResultButton("RetryButton", kGreenDisc, MakeIcon("ui/retry_icon_128.png", 1.4444f), Vec2(5, 0));
    flyOut(m_pRetryButton, C3 + Vec2(0, -370), 1.0f, 1.2f, 1.5f, true);
    m_pRankButton = MakeResultButton("RankButton", kGreenDisc, MakeIcon("ui/rank_icon_128.png", 1.1688f), Vec2(0, 15));
    flyOut(m_pRankButton, C3 + Vec2(-230, -300), 0.77f, 0.87f, 1.6f, false);
    m_pShareButton = MakeResultButton("ShareButton", kGreenDisc, MakeIcon("ui/share_icon_128.png", 0.9f), Vec2(7, 0));
    flyOut(m_pShareButton, C3 + Vec2(230, -300), 0.77f, 0.87f, 1.7f, false);
    m_pDetailButton = MakeResultButton("DetailButton", kRedDisc, Label::createWithTTF("i", DataFont(), 180), Vec2(0, 0));
    flyOut(m_pDetailButton, C3 + Vec2(300, -100), 0.37f, 0.4f, 1.8f, false);
    m_pHomeButton = MakeResultButton("HomeButton", kRedDisc, MakeIcon("ui/home_icon_128.png", 1.4444f), Vec2(0, 0));
    flyOut(m_pHomeButton, C3 + Vec2(240, -530), 0.75f, 0.87f, 1.9f, true);
    // The local top ten, opposite the details button.
    m_pRankingListButton =
        MakeResultButton("RankingListButton", kGreenDisc, MakeIcon("ui/list_icon_128.png", 1.1f), Vec2(0, 0));
    flyOut(m_pRankingListButton, C3 + Vec2(-300, -100), 0.37f, 0.4f, 1.8f, false);

    // A score in the top ten is named once everything has arrived.
    if (m_nRankIndex >= 0) runAction(then(wait(NAME_FIELD_DELAY), call([this] { OpenNameField(); })));

    // Every finished game goes to the leaderboard, a new best or not.
    if (GameSharing::IsGPGAvailable()) GameSharing::SubmitScore(static_cast<int>(Score()), 0);
}

bool CRankingLayer::IsDetailWindowOpen() const { return m_pDetailWindow && m_pDetailWindow->getChildrenCount() > 0; }

void CRankingLayer::OpenDetailWindow()
{
    if (!m_pDetailWindow || IsDetailWindowOpen()) return;
    Node* holder = m_pDetailWindow;
    const std::string font = DataFont();
    const unsigned presents = CPlayerManager::GetInstance().GetPresentCount();
    const unsigned comboBonus = CPlayerManager::GetInstance().GetComboBonus();

    // Nothing under the window takes a touch while it is open.
    auto* blocker = Button::create(kRoundButtonImage, kRoundButtonImage, kRoundButtonImage);
    blocker->setSwallowTouches(true);
    blocker->setScale(100);
    blocker->setOpacity(0);
    holder->addChild(blocker);

    // Framed as the shops are.
    AddFramedWindowBackground(holder, Size(600, 900), Color3B(20, 40, 10));

    auto* title = Label::createWithTTF(GetText(TEXT_DETAIL_TITLE), font, 77);
    title->setPosition(0, 370);
    holder->addChild(title);

    AddDetailRow(holder, GetText(TEXT_DELIVERIES), FormatWithCommas(presents * 100), 270, font);

    auto* heading = Label::createWithTTF(GetText(TEXT_LEVEL_BONUS), font, 50);
    heading->setPosition(0, 170);
    holder->addChild(heading);

    // Each level that earned points above the base, with the multipliers of the levels
    // finished fast before it. Listing every such level (not only those right after a
    // fast one) keeps the total equal to the score.
    unsigned bonusSum = 0;
    float y = 170;
    if (CMainScene* game = GetScene()) {
        for (const auto& [level, points] : game->m_mapBonusScore) {
            std::string rates;
            for (const auto& [rateLevel, rate] : game->m_mapBonusRate) {
                if (rateLevel >= level) break;
                char part[32];
                std::snprintf(part, sizeof part, " x%.2f", static_cast<double>(rate));
                rates += part;
            }
            bonusSum += points;
            y -= 55;
            char caption[64];
            std::snprintf(caption, sizeof caption, "%s %u", GetText(TEXT_LEVEL).c_str(), level);
            Label* figure = AddDetailRow(holder, caption, FormatWithCommas(points), y, font);
            auto* rateText = Label::createWithTTF("(" + rates + ")", font, 26);
            rateText->setAnchorPoint(Vec2(0, 0.5f));
            rateText->setPosition(-120, y);
            // Three levels of multipliers run up to the points: they are drawn smaller to end
            // before them.
            rateText->setFitBox(250 - figure->getContentSize().width - kDetailGap - (-120), 0);
            holder->addChild(rateText);
        }
    }

    AddDetailRow(holder, GetText(TEXT_COMBO_BONUS), FormatWithCommas(comboBonus), -150, font);

    auto* totalCaption = Label::createWithTTF(GetText(TEXT_TOTAL), font, 39);
    totalCaption->setAnchorPoint(Vec2(0, 0.5f));
    totalCaption->setPosition(-250, -230);
    holder->addChild(totalCaption);
    auto* total = Label::createWithTTF(FormatWithCommas(presents * 100 + comboBonus + bonusSum), font, 70);
    total->setName("DetailTotalText");
    // A long total is drawn smaller rather than run into its caption: ending at 250 and
    // pulsing to 1.25 about its middle, its left edge comes to 250 - 1.125 of its width.
    total->setFitBox((250 - (-250 + totalCaption->getContentSize().width + kDetailGap)) / 1.125f, 0);
    total->setPosition(250 - 0.5f * total->getContentSize().width, -230);
    holder->addChild(total);
    total->runAction(forever(then(easeOut(3, scaleTo(0.1f, 1.25f)), easeIn(3, scaleTo(0.1f, 1.0f)), wait(1.0f))));

    m_pDetailCloseButton = Button::create(kRoundButtonImage, kRoundButtonImage, kRoundButtonImage);
    m_pDetailCloseButton->setName("DetailCloseButton");
    m_pDetailCloseButton->setScale9Enabled(true);
    m_pDetailCloseButton->setContentSize(Size(270, 120));
    m_pDetailCloseButton->setColor(Color3B(120, 180, 120));
    m_pDetailCloseButton->setCascadeOpacityEnabled(true);
    m_pDetailCloseButton->setSwallowTouches(true);
    m_pDetailCloseButton->setTitleFontName(font);
    m_pDetailCloseButton->setTitleFontSize(60);
    m_pDetailCloseButton->setTitleText(GetText(TEXT_OK));
    m_pDetailCloseButton->setPosition(0, -350);
    m_pDetailCloseButton->addTouchEventListener(
        [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    holder->addChild(m_pDetailCloseButton);
    UpdateNameFocus();
}

void CRankingLayer::CloseDetailWindow()
{
    if (m_pDetailWindow) m_pDetailWindow->removeAllChildrenWithCleanup(true);
    m_pDetailCloseButton = nullptr;
    UpdateNameFocus();
}

void CRankingLayer::OpenNameField()
{
    // Only while the entry still waits for its name: once the ranking has been saved the
    // entry is "No Name" for good.
    if (m_pNameRow || m_nRankIndex < 0 || CPlayerManager::GetInstance().GetNewRankIndex() != m_nRankIndex) return;
    const std::string font = DataFont();
    const Size visible = Director::getInstance().getVisibleSize();

    auto* row = ImageView::create(kRoundButtonImage);
    row->setName("NameRow");
    row->setScale9Enabled(true);
    row->setContentSize(Size(NAME_ROW_WIDTH, NAME_ROW_HEIGHT));
    row->setColor(Color3B(70, 24, 20));
    row->setOpacity(230);
    row->setPosition(0.5f * visible.width, NAME_ROW_Y);
    addChild(row, NAME_ROW_Z_ORDER);
    m_pNameRow = row;
    const float middle = 0.5f * NAME_ROW_HEIGHT;

    auto* place = Label::createWithTTF(FormatDataText(GetText(TEXT_PLACE), {static_cast<unsigned>(m_nRankIndex + 1)}),
                                       font, 34);
    place->setName("NamePlaceText");
    place->setTextColor(Color4B(255, 214, 90, 255));
    place->setPosition(58, middle);
    row->addChild(place);

    auto* field = engine::TextField::create(font, NAME_FONT_SIZE, Size(NAME_FIELD_WIDTH, NAME_ROW_HEIGHT - 16));
    field->setName("NameField");
    field->setAnchorPoint(Vec2(0, 0.5f));
    field->setPosition(110, middle);
    field->setMaxLength(RANK_NAME_MAX_CHARS);
    field->setFallbackFonts(CRankingListLayer::NameFallbackFonts());
    field->setPlaceholder(GetText(TEXT_NAME_PLACEHOLDER));
    field->setText(CPlayerManager::GetInstance().GetLastRankName());
    field->onSubmit = [this](const std::string&) { SubmitName(); };
    auto* well = Sprite::create("white.png");
    well->setAnchorPoint(Vec2(0, 0));
    well->setScale(NAME_FIELD_WIDTH / 32.0f, (NAME_ROW_HEIGHT - 16) / 32.0f);
    well->setColor(Color3B(0, 0, 0));
    well->setOpacity(110);
    field->addChild(well, -1);
    row->addChild(field);
    m_pNameField = field;

    m_pNameOkButton = Button::create(kRoundButtonImage, kRoundButtonImage, kRoundButtonImage);
    m_pNameOkButton->setName("NameOkButton");
    m_pNameOkButton->setScale9Enabled(true);
    m_pNameOkButton->setContentSize(Size(96, NAME_ROW_HEIGHT - 16));
    m_pNameOkButton->setColor(Color3B(49, 126, 41));
    m_pNameOkButton->setSwallowTouches(true);
    m_pNameOkButton->setTitleFontName(font);
    m_pNameOkButton->setTitleFontSize(32);
    m_pNameOkButton->setTitleText(GetText(TEXT_OK));
    m_pNameOkButton->setPosition(NAME_ROW_WIDTH - 62, middle);
    m_pNameOkButton->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    row->addChild(m_pNameOkButton);

    row->setScale(0.6f);
    row->setCascadeOpacityEnabled(true);
    row->runAction(easeOut(3, scaleTo(0.2f, 1.0f)));
    // The row comes after the buttons: the focus goes to it, to be named first.
    if (FocusScope* scope = focus().scopeOf(this)) scope->focus(m_pNameField);
    UpdateNameFocus();
}

void CRankingLayer::SubmitName()
{
    if (!m_pNameField) return;
    const std::string typed = m_pNameField->getText();
    if (!CPlayerManager::GetInstance().NameNewRankEntry(typed)) {
        // Nothing to call it by: the entry stays "No Name", as if the field had been closed.
        CloseNameField();
        return;
    }
    PlayClick();
    // The row stays, showing the name the entry now has.
    const std::string name = CPlayerManager::GetInstance().GetRankData()[static_cast<size_t>(m_nRankIndex)].name;
    m_pNameField->removeFromParent();
    m_pNameField = nullptr;
    m_pNameOkButton->removeFromParent();
    m_pNameOkButton = nullptr;
    auto* shown = Label::createWithTTF(name, DataFont(), NAME_FONT_SIZE + 4);
    shown->setName("NamedText");
    shown->setFallbackFonts(CRankingListLayer::NameFallbackFonts());
    shown->setAnchorPoint(Vec2(0, 0.5f));
    shown->setPosition(120, 0.5f * NAME_ROW_HEIGHT);
    const float room = NAME_ROW_WIDTH - 120 - 24;
    if (shown->getContentSize().width > room) shown->setScaleX(room / shown->getContentSize().width);
    m_pNameRow->addChild(shown);
}

void CRankingLayer::CloseNameField()
{
    if (!m_pNameRow) return;
    m_pNameRow->removeFromParent();
    m_pNameRow = nullptr;
    m_pNameField = nullptr;
    m_pNameOkButton = nullptr;
}

bool CRankingLayer::IsRankingListOpen() const { return CRankingListLayer::Find(this) != nullptr; }

void CRankingLayer::OpenRankingList()
{
    if (IsRankingListOpen()) return;
    if (auto* list = CRankingListLayer::Open(this, RANKING_LIST_Z_ORDER, m_nRankIndex))
        list->SetCloseHandler([this] { UpdateNameFocus(); });
    UpdateNameFocus();
}

void CRankingLayer::UpdateNameFocus()
{
    if (!m_pNameField) return;
    // Played with keys or a pad, the field has the keyboard only while it has the focus.
    const bool focusElsewhere =
        focus().device() != InputDevice::Pointer && focus().focusedNode() != m_pNameField;
    if (IsDetailWindowOpen() || IsRankingListOpen() || focusElsewhere)
        m_pNameField->blur();
    else if (!m_pNameField->isFocused())
        m_pNameField->focus();
}

void CRankingLayer::DoBackKeyAction()
{
    if (auto* list = CRankingListLayer::Find(this)) {
        list->Close();
    } else if (IsDetailWindowOpen()) {
        CloseDetailWindow();
    } else if (IsNameFieldOpen()) {
        CloseNameField();
    } else if (auto* offer = getChildByName<CContinuePopUpLayer*>(layer_name::CONTINUE_OFFER)) {
        offer->CloseContinuePopUp();
        CreateRankUI();
    } else if (m_bCanLeave) {
        GoToMenu();
    }
}

void CRankingLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    if (sender == m_pRetryButton) {
        PlayClick();
        GoToRestart();
    } else if (sender == m_pRankButton) {
        PlayClick();
        if (GameSharing::IsGPGAvailable()) GameSharing::ShowLeaderboards(0);
        else ShowGooglePlayServiceSignIn();
    } else if (sender == m_pShareButton) {
        PlayClick();
        ShareScoreWithOSFunction(Score(), BestScore());
    } else if (sender == m_pDetailButton) {
        PlayClick();
        OpenDetailWindow();
    } else if (sender == m_pRankingListButton) {
        PlayClick();
        OpenRankingList();
    } else if (sender != nullptr && sender == m_pNameOkButton) {
        SubmitName();
    } else if (sender != nullptr && sender == m_pDetailCloseButton) {
        PlayClick();
        CloseDetailWindow();
    } else if (sender == m_pHomeButton) {
        GoToMenu();
    }
}
