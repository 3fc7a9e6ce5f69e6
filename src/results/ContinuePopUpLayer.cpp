/*
 * Builds the panel that offers a continue and passes the player's one answer to the results layer.
 * onEnter reads the price, the coins and the item count, draws the panel and covers a payment
 * button the player cannot use. buttonEvent takes the first finished tap, calls the matching
 * method of the results layer and then closes the offer. Nothing is spent here: the results layer
 * takes the item or the coins, using the price this layer read on entering.
 */
#include "results/ContinuePopUpLayer.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "flow/LayerNames.h"
#include "game/MainScene.h"
#include "engine/actions/Actions.h"
#include "player/PlayerManager.h"
#include "results/RankingLayer.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

constexpr unsigned TEXT_CLOSE = 11;
constexpr unsigned TEXT_CONTINUE_TITLE = 23;
constexpr unsigned TEXT_USE_ITEM = 24;
constexpr unsigned TEXT_USE_COINS = 25;

// Shared by the buttons, their shadows and the covers, so that all three have the same outline.
const char* const kButtonImage = "ui/white_round_button.png";
const char* const kFrameImage = "ui/white_round_boxline3.png";
const char* const kOrnamentImage = "ui/line_cross.png";
const char* const kCoinIcon = "etc/santa_coin3_128.png";

// The two frame plates in onEnter have their sizes written out to fit around this one, so they
// must change with it.
const Size kPanelSize(420, 550);
const Size kButtonSize(380, 100);
// The button image's own size; the shadows are scaled from it.
const Size kButtonImageSize(220, 80);
// Icons drawn at 90 points from their 128-point art.
constexpr float kIconScale = 0.703125f;
// A covered button: the player cannot pay this way.
constexpr uint8_t kCoverOpacity = 170;
// Over the button's icon and text.
constexpr int COVER_Z_ORDER = 10;

std::string FontPath()
{
    return CDataManager::GetInstance().GetFontPath();
}

// A wide button over its own darker copy 10 points lower.
Button* MakeOfferButton(Node* parent, const char* name, const Vec2& position, const Color3B& face,
                        const Color3B& shadowColor)
{
    // The shadow is stretched by plain scaling, 380 / 220 = 1.73 across and 100 / 80 = 1.25 up, to
    // match the button's size. It is added before the button so that it is drawn beneath it.
    auto* shadow = Sprite::create(kButtonImage);
    shadow->setScale(kButtonSize.width / kButtonImageSize.width, kButtonSize.height / kButtonImageSize.height);
    shadow->setColor(shadowColor);
    shadow->setPosition(position + Vec2(0, -10));
    parent->addChild(shadow);

    auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
    button->setName(name);
    button->setScale9Enabled(true);
    button->setContentSize(kButtonSize);
    button->setPosition(position);
    button->setColor(face);
    button->setSwallowTouches(true);
    parent->addChild(button);
    return button;
}

// A black veil over a button the player cannot use now.
void CoverButton(Button* button)
{
    auto* cover = ImageView::create(kButtonImage);
    cover->setName("ContinueButtonCover");
    cover->setScale9Enabled(true);
    cover->setContentSize(kButtonSize);
    cover->setColor(Color3B(0, 0, 0));
    cover->setOpacity(kCoverOpacity);
    // A child's position counts from the button's lower left corner, so half the button's size,
    // (190, 50), is its middle.
    cover->setPosition(0.5f * kButtonSize.width, 0.5f * kButtonSize.height);
    button->addChild(cover, COVER_Z_ORDER);
    // The veil only darkens the button; disabling it is what keeps a tap from reaching
    // buttonEvent.
    button->setEnabled(false);
}

} // namespace

unsigned CContinuePopUpLayer::GetContinuePrice()
{
    const ITEM_INFO* info = CDataManager::GetInstance().GetItemInfo(ITEM_KIND_CONTINUE);
    if (!info) {
        engine::log("CContinuePopUpLayer: the item catalogue has no continue item");
        return 0;
    }
    // The results layer takes a price of 0 to mean that coins cannot buy a continue. Stopping here
    // also keeps a negative cost from being converted to unsigned below.
    if (info->cost <= 0) return 0;
    // Single precision, as the item shop computes its prices: 15 coins cost 16 here.
    return static_cast<unsigned>(static_cast<float>(info->cost) * 1.1f);
}

bool CContinuePopUpLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

// Draws the offer from what the player owns at this moment. The price and the covers are not
// refreshed later; the results layer checks again when it spends, and shows the results if that
// fails.
void CContinuePopUpLayer::onEnter()
{
    Layer::onEnter();

    // Keeps touches from the layers below while the offer is up. The listener is held so that
    // onExit can take it off again.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    CSoundManager::GetInstance().PlayOpenWindowSound();

    m_nPrice = GetContinuePrice();
    const ITEM_INFO* item = CDataManager::GetInstance().GetItemInfo(ITEM_KIND_CONTINUE);
    const unsigned coins = CPlayerManager::GetInstance().GetSantaCoin();
    const unsigned items = CPlayerManager::GetInstance().GetItemCount(ITEM_KIND_CONTINUE);

    const Size visible = Director::getInstance().getVisibleSize();
    const float W = visible.width, H = visible.height;
    const Vec2 C(0.5f * W, 0.5f * H);
    const std::string font = FontPath();

    // The veil stays at the layer's origin and relies on its large scale to spread over the
    // screen. It starts at opacity 0 so that the fade has something to do.
    auto* veil = Sprite::create("black_50.png");
    veil->setScale(100);
    veil->setOpacity(0);
    addChild(veil);
    veil->runAction(fadeIn(0.1f));

    // Drawn in the order added: a dark plate set 10 points lower as a shadow, the red frame, then
    // the green panel. The frame is 30 points larger than the panel each way, which leaves a red
    // band 15 points wide on every side.
    addChild(ImageView::createPlate(kFrameImage, Size(446, 576), C + Vec2(0, -10), Color3B(30, 9, 5)));
    addChild(ImageView::createPlate(kFrameImage, Size(450, 580), C, Color3B(180, 39, 35)));
    auto* panel = Sprite::create("ui/green_grade_1.png");
    // Takes the picture to be 128 points square: 420 / 128 = 3.28 across and 550 / 128 = 4.30 up.
    panel->setScale(kPanelSize.width / 128.0f, kPanelSize.height / 128.0f);
    panel->setPosition(C);
    addChild(panel);

    // Stitches laced over the frame's band, which runs 7.5 points outside the panel.
    const float bandX = 0.5f * kPanelSize.width + 7.5f, bandY = 0.5f * kPanelSize.height + 7.5f;
    // Six stitches 420 / 6 = 70 points apart, centred on the panel: x runs -175, -105, -35, 35,
    // 105, 175.
    for (int i = 0; i < 6; ++i) {
        const float x = (i - 2.5f) * (kPanelSize.width / 6);
        auto* top = Sprite::create(kOrnamentImage);
        top->setPosition(C + Vec2(x, bandY));
        addChild(top);
        auto* bottom = Sprite::create(kOrnamentImage);
        bottom->setPosition(C + Vec2(x, -bandY));
        bottom->setFlippedY(true);
        addChild(bottom);
    }
    // Eight stitches up each side, 550 / 8 = 68.75 points apart, from -240.6 to 240.6. The same
    // picture is turned a quarter to the left or right to follow the band.
    for (int i = 0; i < 8; ++i) {
        const float y = (i - 3.5f) * (kPanelSize.height / 8);
        auto* left = Sprite::create(kOrnamentImage);
        left->setPosition(C + Vec2(-bandX, y));
        left->setRotation(-90);
        addChild(left);
        auto* right = Sprite::create(kOrnamentImage);
        right->setPosition(C + Vec2(bandX, y));
        right->setRotation(90);
        addChild(right);
    }

    // The same words 7 points lower and in a dark colour, added first so that the title lies over
    // them.
    auto* titleShadow = Label::createWithTTF(GetText(TEXT_CONTINUE_TITLE), font, 70);
    titleShadow->setTextColor(Color4B(10, 30, 10, 255));
    titleShadow->setPosition(0.5f * W, 0.65f * H - 7);
    addChild(titleShadow);
    auto* title = Label::createWithTTF(GetText(TEXT_CONTINUE_TITLE), font, 70);
    title->setName("ContinueTitle");
    title->setPosition(0.5f * W, 0.65f * H);
    addChild(title);

    // Japanese wording on the two payment buttons is drawn at 50 * 0.7 = 35 points; the title and
    // the close button keep their size.
    const bool japanese = CDataManager::GetInstance().GetLanguage() == LANGUAGE_KIND_JP;
    const float labelSize = 50 * (japanese ? 0.7f : 1.0f);
    // One handler serves the three buttons and tells them apart by sender. It holds a bare pointer
    // to this layer, which relies on the buttons being the layer's own children.
    auto onButton = [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); };

    m_pItemButton = MakeOfferButton(this, "ContinueItemButton", C + Vec2(0, 70), Color3B(70, 200, 56), Color3B(15, 40, 7));
    m_pItemButton->addTouchEventListener(onButton);
    // The item is null when the catalogue lacks it, so its path is read only after a check.
    auto* itemIcon = Sprite::create(item ? item->iconFilePath : std::string());
    itemIcon->setScale(kIconScale);
    itemIcon->setPosition(50, 50);
    m_pItemButton->addChild(itemIcon);
    auto* itemText = Label::createWithTTF(GetText(TEXT_USE_ITEM), font, labelSize);
    itemText->setPosition(225, 50);
    m_pItemButton->addChild(itemText);
    if (items == 0) CoverButton(m_pItemButton);

    m_pCoinButton = MakeOfferButton(this, "ContinueCoinButton", C + Vec2(0, -60), Color3B(70, 200, 56), Color3B(15, 40, 7));
    m_pCoinButton->addTouchEventListener(onButton);
    auto* coinIcon = Sprite::create(kCoinIcon);
    coinIcon->setScale(kIconScale);
    coinIcon->setPosition(50, 50);
    m_pCoinButton->addChild(coinIcon);
    auto* coinText = Label::createWithTTF(GetText(TEXT_USE_COINS), font, labelSize);
    coinText->setPosition(225, 50);
    m_pCoinButton->addChild(coinText);
    char priceText[32];
    // The longest text is "x" with ten digits and the closing null, 12 bytes, so the buffer cannot
    // cut a price short.
    std::snprintf(priceText, sizeof priceText, "x%u", m_nPrice);
    auto* price = Label::createWithTTF(priceText, font, 40);
    price->setName("ContinuePrice");
    // Anchored at its bottom middle, the price stands on the button's lower edge.
    price->setAnchorPoint(Vec2(0.5f, 0));
    price->setPosition(90, 0);
    price->enableOutline(Color4B(0, 0, 0, 200), 3);
    m_pCoinButton->addChild(price);
    // Having exactly the price is enough: with 16 coins and a price of 16 the button stays open.
    if (coins < m_nPrice) CoverButton(m_pCoinButton);

    // This button is not covered whatever the player owns, so the offer can be declined.
    m_pCloseButton = MakeOfferButton(this, "CloseButton", C + Vec2(0, -190), Color3B(244, 102, 86), Color3B(70, 22, 7));
    m_pCloseButton->addTouchEventListener(onButton);
    m_pCloseButton->setTitleFontName(font);
    m_pCloseButton->setTitleFontSize(50);
    m_pCloseButton->setTitleColor(Color3B::WHITE());
    m_pCloseButton->setTitleText(GetText(TEXT_CLOSE));
}

// Runs however the offer leaves the screen, by an answer or by the back key, so the closing sound
// and the listener's removal belong here and not in buttonEvent.
void CContinuePopUpLayer::onExit()
{
    CSoundManager::GetInstance().PlayCloseWindowSound();
    if (m_pTouchListener) {
        Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener.reset();
    }
    Layer::onExit();
}

void CContinuePopUpLayer::update(float) {}

// Tells the results layer nothing. A caller that closes the offer without an answer must show the
// results itself, as the back key's handler does with CreateRankUI.
void CContinuePopUpLayer::CloseContinuePopUp() { removeFromParentAndCleanup(true); }

// Looks first for the results layer by name on the game layer, then tries the offer's own parent.
// Gives null when neither is a results layer, so the caller must check.
CRankingLayer* CContinuePopUpLayer::FindRankingLayer() const
{
    if (CMainScene* game = GetScene())
        if (auto* ranking = game->getChildByName<CRankingLayer*>(layer_name::RESULTS)) return ranking;
    // Opened on a results layer that is not on a game layer (it still answers the offer).
    return dynamic_cast<CRankingLayer*>(getParent());
}

void CContinuePopUpLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    // One answer per offer, even if two taps land in the same frame.
    if (m_bAnswered) return;
    // Checked before the answer is marked as given, so an event from some other node does not use
    // up the player's one answer.
    if (sender != m_pItemButton && sender != m_pCoinButton && sender != m_pCloseButton) return;
    m_bAnswered = true;
    CSoundManager::GetInstance().PlayUIClickSound();

    CRankingLayer* ranking = FindRankingLayer();
    // Without a results layer nothing is spent, but the offer still closes so that it does not
    // stay over the screen.
    if (!ranking) engine::log("CContinuePopUpLayer: no results layer to answer; closing the offer");
    if (ranking) {
        // Closing goes straight to the results. The other two try to pay first, and the results
        // layer shows the results instead when the item or the coins cannot be spent.
        if (sender == m_pCloseButton) ranking->CreateRankUI();
        else if (sender == m_pItemButton) ranking->PopUpResult_UseItem();
        else ranking->PopUpResult_UseCoint(m_nPrice);
    }
    CloseContinuePopUp();
}
