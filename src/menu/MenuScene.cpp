/*
 * Runs the main menu: it builds the texts, buttons, lamps and shop panel, opens further pages as
 * named children and leads into the game. init only names the layer and schedules updates; onEnter
 * builds the screen in an order its later steps rely on. Button presses come to buttonEvent,
 * touches on the layer itself to OnTouchEnded and the back key to OnBackKey. StartGame fades and
 * locks what the member vectors hold, so a new button or text has to be entered there to go with
 * the rest. Callbacks that may outlive the menu find it through GetMenuScene.
 */
#include "menu/MenuScene.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/tooling/Inspectors.h"
#include "flow/LayerNames.h"
#include "flow/Managers.h"
#include "flow/SceneFlow.h"
#include "menu/CreditsLayer.h"
#include "menu/FreeGiftLayer.h"
#include "menu/ItemShopLayer.h"
#include "menu/ShopLayer.h"
#include "menu/TutorialLayer.h"
#include "overlays/PopUpLayer.h"
#include "overlays/RankingListLayer.h"
#include "platform/GameSharing.h"
#include "bridge/PlatformBridge.h"
#include "platform/ShareMessages.h"
#include "platform/VideoAds.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;
using namespace engine::choreo;

// The live menu, or null. The constructor sets it and the destructor clears it; it owns nothing.
CMenuScene* g_pMainScene = nullptr;

CMenuScene* GetMenuScene() { return g_pMainScene; }

namespace {

// Tags of the menu's animations that are stopped or replaced on their own.
constexpr int TAG_PANEL_ANIMATION = 41;

// The icon buttons' size on the menu; the free-gift sock keeps it through its changes of look.
constexpr float ICON_SCALE = 0.8f;
// Where the menu's parts stand, back to front: the green backdrop, the tree's lamps, the
// texts and buttons, the shops' panel, the tutorial button, then what the menu opens: the
// tutorial and the credits, the shops, and over everything else the ranking list (it
// closes first on the back key too). A label on a button stands just over it.
constexpr int BACKDROP_Z_ORDER = 10;
constexpr int LAMPS_Z_ORDER = 20;
constexpr int CONTROLS_Z_ORDER = 100;
// Below the pages at 1000, so a page opened from the panel covers it while it is still shrinking
// away.
constexpr int SHOP_PANEL_Z_ORDER = 800;
constexpr int TUTORIAL_BUTTON_Z_ORDER = 1000;
constexpr int PAGE_Z_ORDER = 1000;
constexpr int RANKING_LIST_Z_ORDER = 3000;
constexpr int BUTTON_LABEL_Z_ORDER = 1;

// The maker's notice at the foot of the menu.
constexpr const char* kNoticeLine1 = "Frostel (c) 2026 The Frostel Team";
constexpr const char* kNoticeLine2 = "Made by the Frostel Team for Christmas 2026";

const Color4B kTitleOutline(70, 40, 20, 255);
const Color4B kTextOutline(50, 50, 50, 200);
const Color4B kButtonLabelOutline(70, 40, 20, 150);

const std::string& FontPath()
{
    return CDataManager::GetInstance().GetFontPath();
}

LANGUAGE_KIND Language()
{
    return CDataManager::GetInstance().GetLanguage();
}

Label* MakeLabel(const std::string& text, float size, const Color4B& outline, int outlineWidth)
{
    auto* label = Label::createWithTTF(text, FontPath(), size);
    label->enableOutline(outline, outlineWidth);
    return label;
}

// The width a label under a corner icon may take, in its own units: centred under the
// icon, it ends this far from the window's edge at rest, and keeps off the edge while the
// icon swells by `swell` and turns by up to `turnDegrees` about its middle (the gift's
// sock wiggles so), which swings the label sideways and leans its height.
constexpr float kEdgeMargin = 8;
constexpr float kWiggleMargin = 2;
// Returns the smaller of two widths, one for the icon at rest and one for it swollen and turned.
// With a window 720 wide and the icon at x = 648 the edge is 72 away; a label at scale 1 with no
// swell or turn gets 2 * min(64 / 0.8, 70 / 0.8) = 160. The label's current scale and height enter
// the sum, so both must be set before the call.
float RoomToWindowEdge(const Node* icon, const Label* label, float swell, float turnDegrees)
{
    const float w = Director::getInstance().getVisibleSize().width;
    const float x = icon->getPositionX();
    const float edge = std::min(x, w - x);
    const float atRest = ICON_SCALE * label->getScaleX(), swollen = swell * atRest;
    const float sine = std::sin(turnDegrees * 3.14159265f / 180);
    const float sway =
        sine * (0.5f * icon->getContentSize().height * swell * ICON_SCALE + 0.5f * label->getContentSize().height * swollen);
    return 2 * std::min((edge - kEdgeMargin) / atRest, (edge - kWiggleMargin - sway) / swollen);
}
// Must match the 1.2 the sock is scaled by in SetEnableFreeGiftButton, or the label's room is
// measured for another wiggle.
constexpr float kSockWiggle = 1.2f;
// The furthest the sock leans: its turns of -10, 20, -20, 20 and -10 swing it between -10 and 10
// degrees.
constexpr float kSockTurn = 10;

void PlayEffect(SOUND_KIND kind)
{
    CSoundManager::GetInstance().PlayEffect(kind);
}

void PlayClick()
{
    CSoundManager::GetInstance().PlayUIClickSound();
}

} // namespace

// --- life ---------------------------------------------------------------------------------------

Scene* CMenuScene::createScene()
{
    auto* scene = make<Scene>();
    scene->addChild(make<CMenuScene>());
    return scene;
}

CMenuScene::CMenuScene() { g_pMainScene = this; }

CMenuScene::~CMenuScene()
{
    // Another menu may have been created before this one goes; its pointer must then stay.
    if (g_pMainScene == this) g_pMainScene = nullptr;
}

bool CMenuScene::init()
{
    if (!Layer::init()) return false;
    setName(layer_name::MENU);
    scheduleUpdate();
    return true;
}

std::vector<std::string> CMenuScene::imagesAhead() { return {"frostel_face_1.png", "etc/lamp_line.png"}; }

// Builds the whole screen. CreateTexts has to run before CreateButtons, which hands the hint, the
// credits label and the credits area to the focus order; CreateButtons has to run before
// CreateItemShopPanel, which puts the shop icon into the panel's own focus order.
void CMenuScene::onEnter()
{
    Layer::onEnter();
    const Size size = Director::getInstance().getVisibleSize();
    // The panel is anchored at its top left corner, so this is where that corner goes.
    // CreateItemShopPanel reads it further down.
    m_ItemPanelPos = Vec2(0, size.height - ITEM_PANEL_TOP_OFFSET);

    ShowAdmobBanner();
    auto* events = Director::getInstance().getEventDispatcher();
    m_pTouchListener = EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(true);
    // Answering true claims the touch; without that the end of the touch, which closes the shop
    // panel, would not be reported.
    m_pTouchListener->onTouchBegan = [](Touch*, Event*) { return true; };
    m_pTouchListener->onTouchEnded = [this](Touch* touch, Event*) { OnTouchEnded(touch->getLocation()); };
    // A cancelled touch is treated like a finished one, so it closes the panel as well when it
    // lies outside.
    m_pTouchListener->onTouchCancelled = [this](Touch* touch, Event*) { OnTouchEnded(touch->getLocation()); };
    events->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
    m_pKeyListener = EventListenerKeyboard::create();
    m_pKeyListener->onKeyReleased = [this](KeyCode code, Event*) {
        if (code == KeyCode::KEY_BACK) OnBackKey();
    };
    events->addEventListenerWithSceneGraphPriority(m_pKeyListener, this);

    CreateTexts();
    CreateButtons();

    m_pLampNode = Node::create();
    // The node stands in the middle of the screen, so the lamps and lines in it are placed by
    // their distance from the middle.
    m_pLampNode->setPosition(size.width * 0.5f, size.height * 0.5f);
    // Lets the single fade StartGame runs on this node take all lamps and lines with it.
    m_pLampNode->setCascadeOpacityEnabled(true);
    addChild(m_pLampNode, LAMPS_Z_ORDER);
    CreateTreeLampEffect();

    // StartGame fades the music out when it leaves the menu, so the volume is set to full before
    // the menu's tune starts.
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    CSoundManager::GetInstance().PlayGameMusic(SOUND_KIND_MUSIC_BOX);

    CreateItemShopPanel();

    // The Christmas present is handed over by the gift reveal, opened on this menu.
    CPlayerManager& player = CPlayerManager::GetInstance();
    // The handler is in place before the pop-up that offers the present can open. It looks the
    // menu up when it runs instead of holding `this`, so with no menu alive it does nothing.
    player.SetXMasPresentHandler(this, [] {
        const FREE_GIFT_TYPE present = FREE_GIFT_TYPE_COIN_1000;
        if (CMenuScene* menu = GetMenuScene()) GetFreeGift(menu, false, &present);
    });
    if (player.CheckGetXMasPresent()) OpenPopUp(this, POPUP_KIND_XMAS_PRESENT);
    RegisterInspector();
}

// Undoes what onEnter set up outside the node tree: music, banner, listeners and the inspector
// entry. The listener pointers are cleared because onEnter makes new ones.
void CMenuScene::onExit()
{
    CSoundManager::GetInstance().StopGameMusic();
    HideAdmobBanner();
    auto* events = Director::getInstance().getEventDispatcher();
    if (m_pTouchListener) events->removeEventListener(m_pTouchListener);
    if (m_pKeyListener) events->removeEventListener(m_pKeyListener);
    m_pTouchListener = nullptr;
    m_pKeyListener = nullptr;
    Inspectors::remove("menu");
    Layer::onExit();
}

void CMenuScene::update(float dt)
{
    UpdateManagers(dt);
    Update_FreeGiftTimer(dt);
}

// --- building the screen ------------------------------------------------------------------------

void CMenuScene::CreateTexts()
{
    const Size size = Director::getInstance().getVisibleSize();
    const float w = size.width, h = size.height;
    const Vec2 centre(w * 0.5f, h * 0.5f);
    const LANGUAGE_KIND language = Language();

    auto* hint = MakeLabel(GetText(8), 50, kTextOutline, 3);
    hint->setPosition(w * 0.5f, h * 0.33f);
    // One round takes 2 s: half a second up to 1.25, half a second back to 1, then a second of
    // rest.
    hint->runAction(forever(then(easeOut(1.5f, scaleTo(0.5f, 1.25f)), easeIn(1.5f, scaleTo(0.5f, 1.0f)), wait(1.0f))));
    addChild(hint, CONTROLS_Z_ORDER);

    auto* title1 = MakeLabel(GetText(6), 100, kTitleOutline, 10);
    auto* title2 = MakeLabel(GetText(7), language == LANGUAGE_KIND_KR ? 150 : 120, kTitleOutline, 10);
    // The two halves of the title are staggered by hand for each language, as the words differ in
    // width. Languages other than US and JP share the last layout.
    if (language == LANGUAGE_KIND_US) {
        title1->setPosition(centre + Vec2(-180, 70));
        title2->setPosition(centre + Vec2(50, -50));
    } else if (language == LANGUAGE_KIND_JP) {
        title1->setPosition(centre + Vec2(-130, 90));
        title1->setScale(0.85f);
        title2->setPosition(centre + Vec2(0, -30));
    } else {
        title1->setPosition(centre + Vec2(-130, 90));
        title2->setPosition(centre + Vec2(80, -30));
    }
    addChild(title1, CONTROLS_Z_ORDER);
    addChild(title2, CONTROLS_Z_ORDER);

    auto* notice1 = MakeLabel(kNoticeLine1, 25, kTextOutline, 2);
    notice1->setPosition(w * 0.5f, h * 0.07f);
    addChild(notice1, CONTROLS_Z_ORDER);
    auto* notice2 = MakeLabel(kNoticeLine2, 20, kTextOutline, 2);
    notice2->setPosition(w * 0.5f, h * 0.05f);
    addChild(notice2, CONTROLS_Z_ORDER);

    // The credits label bounces now and then so that it reads as something to tap.
    auto* credits = MakeLabel(GetText(28), 25, kTextOutline, 2);
    credits->setPosition(w * 0.5f, h * 0.025f);
    credits->runAction(forever(then(
        together(then(easeOut(2, scaleTo(0.2f, 1.2f)), easeIn(2, scaleTo(0.2f, 0.9f)), easeIn(2, scaleTo(0.1f, 1.0f))),
                 then(easeOut(1, moveBy(0.05f, Vec2(0, 5))), easeIn(1, moveBy(0.05f, Vec2(0, -7))),
                      easeOut(1, moveBy(0.05f, Vec2(0, 2))))),
        wait(1.0f))));
    addChild(credits, CONTROLS_Z_ORDER);
    // The order matters: CreateButtons marks the start area round the first entry, the hint, and
    // the credits area round entry 5, the credits label. Add new texts at the end.
    m_vecTexts = {hint, title1, title2, notice1, notice2, credits};

    // The credits label is small; an invisible button around it takes the tap.
    m_pCreditsArea = Button::create("white.png", "white.png", "white.png");
    m_pCreditsArea->setName("CreditsArea");
    m_pCreditsArea->setPosition(w * 0.5f, h * 0.025f);
    m_pCreditsArea->setScale(9.375f, 3.75f);
    m_pCreditsArea->setOpacity(0);
    m_pCreditsArea->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    addChild(m_pCreditsArea, CONTROLS_Z_ORDER);

    m_pBackdrop = Sprite::create("white.png");
    m_pBackdrop->setPosition(centre);
    m_pBackdrop->setScale(50);
    m_pBackdrop->setColor(Color3B(47, 97, 33));
    addChild(m_pBackdrop, BACKDROP_Z_ORDER);

    struct Disc {
        Vec2 offset;
        float scale;
        Color3B color;
    };
    const Disc discs[] = {{Vec2(30, -30), 2, Color3B(104, 57, 29)},
                          {Vec2(0, 0), 2, Color3B(234, 89, 56)},
                          {Vec2(-90, 90), 0.75f, Color3B(255, 255, 255)}};
    m_vecDiscs.clear();
    // The discs take 11, 12 and 13: just over the backdrop at 10 and under the lamps at 20, each
    // disc covering the one before.
    int z = 11;
    for (const Disc& d : discs) {
        auto* disc = Sprite::create("ui/button_white.png");
        disc->setPosition(centre + d.offset);
        disc->setScale(d.scale);
        disc->setColor(d.color);
        addChild(disc, z++);
        m_vecDiscs.push_back(disc);
    }

    // The reindeer waits above the screen; it comes down into view when a game starts.
    m_pFace = Sprite::create("frostel_face_1.png");
    m_pFace->setPosition(w * 0.5f, h * 1.8f);
    m_pFace->setScale(5);
    // At z-order 0 the face is behind the backdrop too, so it comes to be seen as StartGame fades
    // the backdrop and moves it down.
    addChild(m_pFace, 0);
}

// Makes an icon that reports to buttonEvent and enters it in m_vecButtons, so that StartGame fades
// and disables it. darkAnchor places the shadow as a fraction of the icon's size: 0.42 of a height
// of 128 is 53.8, about 10 below the middle at 64.
Button* CMenuScene::CreateIconButton(const char* image, const char* name, Vec2 position, float scale, Color3B color,
                                     Color3B darkColor, Vec2 darkAnchor)
{
    auto* button = Button::create(image, image, image);
    button->setName(name);
    button->setPosition(position);
    button->setScale(scale);
    button->setColor(color);
    button->setSwallowTouches(true);
    // The shadow and any label are children of the button and fade with it only because of this.
    button->setCascadeOpacityEnabled(true);
    button->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    // The dark copy a little below the icon reads as its shadow.
    auto* dark = Sprite::create(image);
    const Size size = button->getContentSize();
    dark->setPosition(size.width * darkAnchor.x, size.height * darkAnchor.y);
    dark->setColor(darkColor);
    // SetEnableFreeGiftButton finds the shadow by this name to change its image along with the
    // sock's.
    dark->setName("DarkCopy");
    button->addChild(dark, -1);
    addChild(button, CONTROLS_Z_ORDER);
    m_vecButtons.push_back(button);
    return button;
}

// Builds the start area, the icons and the help button, then sets the states that depend on them.
// Emptying m_vecButtons first keeps buttons of an earlier build out of StartGame's loops.
void CMenuScene::CreateButtons()
{
    const Size size = Director::getInstance().getVisibleSize();
    const float w = size.width, h = size.height;
    const Vec2 shadowBelow(0.5f, 0.42f);
    const Color3B white(255, 255, 255);
    m_vecButtons.clear();

    // Most of the middle of the screen starts the game.
    m_pStartArea = Button::create("white.png", "white.png", "white.png");
    m_pStartArea->setName("StartArea");
    m_pStartArea->setPosition(w * 0.5f, h * 0.43f);
    m_pStartArea->setScale(50, 16);
    m_pStartArea->setColor(Color3B(215, 165, 141));
    // Fully transparent, yet it still takes touches: only the hint tells the player where to tap.
    m_pStartArea->setOpacity(0);
    m_pStartArea->setSwallowTouches(true);
    m_pStartArea->setCascadeOpacityEnabled(true);
    m_pStartArea->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    addChild(m_pStartArea, CONTROLS_Z_ORDER);
    m_vecButtons.push_back(m_pStartArea);

    m_pSoundButton = CreateIconButton("ui/sound_icon_128.png", "SoundButton", Vec2(0.1f * w, 0.17f * h), ICON_SCALE,
                                      Color3B(160, 243, 156), Color3B(16, 73, 13), shadowBelow);
    m_pMuteMark = Sprite::create("ui/negative_icon_128.png");
    const Size soundSize = m_pSoundButton->getContentSize();
    m_pMuteMark->setPosition(soundSize.width * 0.5f, soundSize.height * 0.5f);
    m_pMuteMark->setColor(Color3B(255, 56, 56));
    m_pMuteMark->setName("MuteMark");
    m_pSoundButton->addChild(m_pMuteMark);

    m_pRankButton = CreateIconButton("ui/rank_icon_128.png", "RankButton", Vec2(0.367f * w, 0.17f * h), ICON_SCALE,
                                     Color3B(244, 122, 106), Color3B(97, 22, 13), shadowBelow);
    m_pRateButton = CreateIconButton("ui/star_icon_128.png", "RateButton", Vec2(0.634f * w, 0.17f * h), ICON_SCALE,
                                     Color3B(125, 172, 248), Color3B(21, 54, 109), shadowBelow);
    m_pShareButton = CreateIconButton("ui/share_icon_128.png", "ShareButton", Vec2(0.9f * w, 0.17f * h), ICON_SCALE,
                                      Color3B(238, 131, 248), Color3B(95, 16, 103), shadowBelow);
    m_pQuitButton = CreateIconButton("ui/exit_icon_128.png", "QuitButton", Vec2(w - 50, 50), 0.6f, Color3B(255, 56, 56),
                                     Color3B(121, 8, 8), Vec2(0.5f, 0.4f));

    m_pShopButton = CreateIconButton("ui/shop_icon.png", "ShopButton", Vec2(0.1f * w, 0.8f * h), ICON_SCALE,
                                     Color3B(197, 236, 122), Color3B(39, 58, 2), shadowBelow);
    auto* shopLabel = MakeLabel(GetText(9), 50, kButtonLabelOutline, 5);
    const Size shopSize = m_pShopButton->getContentSize();
    shopLabel->setPosition(shopSize.width * 0.55f, 0);
    // Asked of the device, as the phone's own language decides how wide the word runs.
    if (GetLocalizeData() == LANGUAGE_KIND_JP) shopLabel->setScale(0.75f);
    shopLabel->setFitBox(RoomToWindowEdge(m_pShopButton, shopLabel, 1.0f, 0), 0);
    m_pShopButton->addChild(shopLabel, BUTTON_LABEL_Z_ORDER);

    m_pFreeGiftButton = CreateIconButton("ui/empty_socks_icon.png", "FreeGiftButton", Vec2(0.9f * w, 0.8f * h), ICON_SCALE,
                                         white, Color3B(100, 100, 100), shadowBelow);
    m_pFreeGiftLabel = MakeLabel("00:00", 50, kButtonLabelOutline, 5);
    const Size giftSize = m_pFreeGiftButton->getContentSize();
    m_pFreeGiftLabel->setPosition(giftSize.width * 0.5f, 0);
    m_pFreeGiftLabel->setName("FreeGiftLabel");
    m_pFreeGiftButton->addChild(m_pFreeGiftLabel, BUTTON_LABEL_Z_ORDER);

    m_pVideoAdButton = CreateIconButton("ui/movie_icon.png", "VideoAdButton", Vec2(0.9f * w, 0.67f * h), ICON_SCALE, white,
                                        Color3B(70, 70, 70), shadowBelow);

    // The help button is a "?" on a transparent image in the bottom-left corner.
    m_pTutorialButton = Button::create("alpha_only.png", "alpha_only.png", "alpha_only.png");
    m_pTutorialButton->setName("TutorialButton");
    m_pTutorialButton->setAnchorPoint(Vec2(0, 0));
    m_pTutorialButton->setPosition(2, 2);
    m_pTutorialButton->setScale(3);
    m_pTutorialButton->setSwallowTouches(true);
    m_pTutorialButton->setCascadeOpacityEnabled(true);
    m_pTutorialButton->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    auto* question = MakeLabel("?", 80, Color4B(225, 225, 125, 175), 3);
    const Size helpSize = m_pTutorialButton->getContentSize();
    question->setPosition(helpSize.width * 0.5f, helpSize.height * 0.5f);
    // The child takes on the button's scale of 3, so 3 * 0.34 = 1.02 shows the character at about
    // its own font size.
    question->setScale(0.34f);
    m_pTutorialButton->addChild(question, BUTTON_LABEL_Z_ORDER);
    addChild(m_pTutorialButton, TUTORIAL_BUTTON_Z_ORDER);
    m_vecButtons.push_back(m_pTutorialButton);

    UpdateSoundButton();
    if (!IsVideoAdsConnected()) SetVisibleVideoAdsBtn(false);
    // Moves and hides buttons without testing the pointers, so it may only run once they exist.
    UpdateRateButtonState();

    // Without a mouse: the start area first (marked round the line that says to start),
    // then the buttons from the top of the screen down.
    FocusScope& focus = openFocusScope(this);
    focus.add(m_pStartArea, m_vecTexts.empty() ? nullptr : m_vecTexts.front());
    for (Button* button : {m_pShopButton, m_pFreeGiftButton, m_pVideoAdButton, m_pSoundButton, m_pRankButton,
                           m_pRateButton, m_pShareButton, m_pTutorialButton, m_pQuitButton})
        focus.add(button);
    // The size test guards index 5: with fewer texts the area is added without a label to mark.
    focus.add(m_pCreditsArea, m_vecTexts.size() > 5 ? m_vecTexts[5] : nullptr);
    focus.setFirst(m_pStartArea);
}

// Builds the small panel that leads to the two shops. It starts hidden; ShowItemShopPanel opens
// and closes it, and its place comes from onEnter.
void CMenuScene::CreateItemShopPanel()
{
    const Size size = Director::getInstance().getVisibleSize();

    // A button, not an image, so that taps on the panel stay on it.
    m_pItemPanel = Button::create("ui/white_round_button_75.png", "ui/white_round_button_75.png",
                                  "ui/white_round_button_75.png");
    m_pItemPanel->setName("ItemShopPanel");
    // Anchored at the top left, the panel grows out of that corner and shrinks back into it when
    // its scale is animated.
    m_pItemPanel->setAnchorPoint(Vec2(0, 1));
    m_pItemPanel->setPosition(m_ItemPanelPos);
    // Scale9 stretches the middle of the image and keeps its round corners in shape at the panel's
    // size.
    m_pItemPanel->setScale9Enabled(true);
    m_pItemPanel->setContentSize(m_ItemPanelSize);
    m_pItemPanel->setColor(Color3B(0, 0, 0));
    m_pItemPanel->setCascadeOpacityEnabled(true);
    m_pItemPanel->setSwallowTouches(true);
    m_pItemPanel->setVisible(false);
    addChild(m_pItemPanel, SHOP_PANEL_Z_ORDER);
    (void)size;

    auto* title = MakeLabel(GetText(9), 50, kTextOutline, 3);
    title->setPosition(200, 289);
    m_pItemPanel->addChild(title);

    auto makeShopButton = [this](const char* name, unsigned textId, Vec2 at) {
        auto* button = Button::create("ui/white_round_button.png", "ui/white_round_button.png", "ui/white_round_button.png");
        button->setName(name);
        button->setScale9Enabled(true);
        button->setContentSize(Size(300, 80));
        button->setPosition(at);
        button->setColor(Color3B(120, 213, 110));
        button->setSwallowTouches(true);
        button->setCascadeOpacityEnabled(true);
        button->setTitleFontName(FontPath());
        button->setTitleFontSize(50);
        button->setTitleColor(Color3B(255, 255, 255));
        button->setTitleText(GetText(textId));
        button->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
        m_pItemPanel->addChild(button);
        return button;
    };
    // These two are children of the panel and not in m_vecButtons. They fade through the panel,
    // but StartGame has to disable each by name.
    m_pItemShopButton = makeShopButton("ItemShopButton", 42, Vec2(200, 200));
    m_pCostumeShopButton = makeShopButton("CostumeShopButton", 43, Vec2(200, 90));

    // The open panel has the focus; the shop icon closes it again, as a tap on it does.
    FocusScope& focus = openFocusScope(m_pItemPanel);
    focus.add(m_pItemShopButton);
    focus.add(m_pCostumeShopButton);
    focus.add(m_pShopButton);
    focus.setFirst(m_pItemShopButton);

    for (Vec2 at : {Vec2(200, 200), Vec2(200, 80)}) {
        m_pItemPanel->addChild(ImageView::createPlate("ui/white_round_button.png", Size(300, 80), at, Color3B(75, 147, 43)), -1);
    }
}

// Fills the lamp node with two strings of wire and 18 blinking lamps. It clears the node first, so
// calling it again replaces the lamps and does not double them.
void CMenuScene::CreateTreeLampEffect()
{
    if (!m_pLampNode) return;
    m_pLampNode->removeAllChildren();
    const Size size = Director::getInstance().getVisibleSize();
    const float w = size.width, h = size.height;

    auto* line1 = Sprite::create("etc/lamp_line.png");
    line1->setColor(Color3B(30, 70, 30));
    line1->setPosition(-0.07f * w, 0.25f * h - 520);
    m_pLampNode->addChild(line1);
    auto* line2 = Sprite::create("etc/lamp_line.png");
    line2->setColor(Color3B(30, 70, 30));
    line2->setFlippedX(true);
    line2->setPosition(0.07f * w, 300 - 0.1f * h);
    m_pLampNode->addChild(line2);

    // Two rows of nine, given from the middle of the screen. As nine is odd, the upper lamp over
    // an even one has an odd number, so the rows alternate with each other as well.
    static const Vec2 kLamps[] = {
        {-400, -250}, {-300, -260}, {-200, -264}, {-100, -264}, {0, -260}, {100, -250}, {200, -240}, {300, -220}, {400, -200},
        {-400, 170},  {-300, 150},  {-200, 132},  {-100, 120},  {0, 110},  {100, 108},  {200, 108},  {300, 112},  {400, 120},
    };
    // t is the time to light up or go out, d the time spent lit or dark. A full round is 2 * (0.3
    // + 1.5) = 3.6 s, so the offset of 1.8 s below puts even lamps exactly half a round behind the
    // odd ones.
    const float t = 0.3f, d = 1.5f;
    int i = 0;
    for (const Vec2& at : kLamps) {
        auto* lamp = Sprite::create("effect/lamp_light.png");
        lamp->setColor(Color3B(255, 255, 0));
        // A lamp begins as each blink ends, tiny and transparent, so the even ones stay unseen
        // while they wait for their first turn.
        lamp->setScale(0.01f);
        lamp->setOpacity(0);
        lamp->setPosition(at);
        m_pLampNode->addChild(lamp);
        // Even lamps start one blink (t + d) later, so neighbours take turns.
        const float offset = (i % 2 == 0) ? t + d : 0.0f;
        lamp->runAction(then(wait(offset),
                             forever(then(together(fadeIn(t / 2), scaleTo(t, 1.5f), tintTo(t, Color3B(255, 255, 50))), wait(d),
                                          together(scaleTo(t, 0.01f), tintTo(t, Color3B(255, 255, 255)), fadeOut(t)), wait(d)))));
        ++i;
    }
}

// --- state of the buttons -----------------------------------------------------------------------

void CMenuScene::UpdateSoundButton()
{
    if (!m_pMuteMark) return;
    m_pMuteMark->setVisible(CDataManager::GetInstance().GetConfig().IsSoundMute());
}

void CMenuScene::SetVisibleVideoAdsBtn(bool visible)
{
    if (m_pVideoAdButton) m_pVideoAdButton->setVisible(visible);
}

// Once the game is rated, the rate button goes and the other three spread over the row at 0.17,
// 0.5 and 0.83 of the width. Before that the places from CreateButtons stay, and nothing in here
// brings the button back.
void CMenuScene::UpdateRateButtonState()
{
    if (!CPlayerManager::GetInstance().IsEvaluated()) return;
    const Size size = Director::getInstance().getVisibleSize();
    const float w = size.width, h = size.height;
    m_pSoundButton->setPosition(0.17f * w, 0.17f * h);
    m_pRankButton->setPosition(0.5f * w, 0.17f * h);
    m_pShareButton->setPosition(0.83f * w, 0.17f * h);
    m_pRateButton->setVisible(false);
}

// Shows the time left and switches the sock when the gift becomes ready or is taken. The time is
// asked for anew on each frame rather than summed from dt, so slow frames cannot make it drift.
void CMenuScene::Update_FreeGiftTimer(float dt)
{
    (void)dt;
    if (!m_pFreeGiftLabel) return;
    const int32_t remain = GetRemainFreeGiftTime();
    bool ready = true;
    // Zero still counts as waiting and shows 00:00; the gift is ready only below zero. A remainder
    // of 299 shows as 04:59.
    if (remain >= 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((remain / 60) % 60), static_cast<int>(remain % 60));
        // The text changes about once a second but this runs on every frame, so an unchanged text
        // is left alone.
        if (m_pFreeGiftLabel->getString() != text) m_pFreeGiftLabel->setString(text);
        ready = false;
    }
    // Acts only on a change of state. Calling it on every frame would load the images again and
    // restart the wiggle before it got anywhere.
    if (ready != m_bGiftReady) SetEnableFreeGiftButton(ready);
}

// Gives the sock its full or empty look, with matching shadow, label and motion, and records the
// state that buttonEvent checks before it gives a gift.
void CMenuScene::SetEnableFreeGiftButton(bool ready)
{
    m_bGiftReady = ready;
    if (!m_pFreeGiftButton) return;
    // The wiggle can be cut off at any point, swollen and leaning, which is why scale and rotation
    // are reset right after.
    m_pFreeGiftButton->stopAllActions();
    // Its rest size is that of the other icons, so the sock neither grows nor shrinks when
    // its look changes; the wiggle swells it by a fifth of that.
    m_pFreeGiftButton->setScale(ICON_SCALE);
    m_pFreeGiftButton->setRotation(0);
    const char* image = ready ? "ui/full_socks_icon.png" : "ui/empty_socks_icon.png";
    m_pFreeGiftButton->loadTextures(image, image, image);
    // The shadow is a copy of the icon, so it changes with it.
    if (auto* dark = dynamic_cast<Sprite*>(m_pFreeGiftButton->getChildByName("DarkCopy"))) dark->setTexture(image);
    if (ready) {
        // A full sock wiggles now and then to say that the gift is there to take.
        m_pFreeGiftButton->runAction(forever(then(scaleTo(0.1f, 1.2f * ICON_SCALE), rotateBy(0.1f, -10),
                                                  rotateBy(0.1f, 20), rotateBy(0.1f, -20), rotateBy(0.1f, 20),
                                                  rotateBy(0.1f, -10), scaleTo(0.1f, ICON_SCALE), wait(1.0f))));
        m_pFreeGiftLabel->setString(GetText(30));
        m_pFreeGiftLabel->setScale(0.75f);
        // The box of the other look is cleared before the new room is measured, so that it has no
        // say in the result. The scale has to be set before that too, as RoomToWindowEdge divides
        // by it.
        m_pFreeGiftLabel->setFitBox(0, 0);
        m_pFreeGiftLabel->setFitBox(RoomToWindowEdge(m_pFreeGiftButton, m_pFreeGiftLabel, kSockWiggle, kSockTurn), 0);
    } else {
        // The countdown fills the label again from the next frame on, at its own size.
        m_pFreeGiftLabel->setScale(1.0f);
        m_pFreeGiftLabel->setFitBox(0, 0);
        m_pFreeGiftLabel->setFitBox(RoomToWindowEdge(m_pFreeGiftButton, m_pFreeGiftLabel, 1.0f, 0), 0);
    }
}

// --- the shop panel -----------------------------------------------------------------------------

bool CMenuScene::IsItemShopPanelShown() const { return m_pItemPanel && m_pItemPanel->isVisible(); }

// Opens the panel with a jump to 1.1 and back to 1, or closes it the same way in reverse. Closing
// a hidden panel does nothing, not even a sound, so buttonEvent can ask for it on nearly every
// press.
void CMenuScene::ShowItemShopPanel(bool show)
{
    if (!m_pItemPanel) return;
    if (show) {
        CSoundManager::GetInstance().PlayOpenWindowSound();
        m_pItemPanel->setVisible(true);
        m_pItemPanel->setScale(0.001f);
        m_pItemPanel->runAction(then(easeOut(2, scaleTo(0.1f, 1.1f)), easeIn(2, scaleTo(0.05f, 1.0f))))
            ->setTag(TAG_PANEL_ANIMATION);
    } else if (m_pItemPanel->isVisible()) {
        CSoundManager::GetInstance().PlayCloseWindowSound();
        m_pItemPanel->setScale(1.0f);
        // hide() comes last in the sequence, so the panel can be seen shrinking for 0.15 s before
        // it is gone.
        m_pItemPanel->runAction(then(easeOut(2, scaleTo(0.05f, 1.1f)), easeIn(2, scaleTo(0.1f, 0.001f)), hide()))
            ->setTag(TAG_PANEL_ANIMATION);
    }
}

// A touch that ends outside the open panel closes it; one that ends on it changes nothing.
void CMenuScene::OnTouchEnded(Vec2 location)
{
    if (!IsItemShopPanelShown()) return;
    if (!m_pItemPanel->getWorldBoundingBox().containsPoint(location)) ShowItemShopPanel(false);
}

// --- starting a game ----------------------------------------------------------------------------

void CMenuScene::StartGame()
{
    PlayEffect(SOUND_KIND_START_CLICK);
    if (m_bStarting) {
        // A second tap while the menu fades: straight into play, without the intro.
        GoToGame(true);
        return;
    }
    // Set before anything else is started, so a later call takes the quick way above and cannot
    // start a second fade.
    m_bStarting = true;
    CSoundManager::GetInstance().MusicFade(0.7f, 0.0f);

    const float fade = 0.5f;
    // Gathers all that fades in one list. Entries may be null, as the loop below passes over them.
    std::vector<Node*> fading;
    if (m_pMuteMark) fading.push_back(m_pMuteMark);
    for (Button* button : m_vecButtons) fading.push_back(button);
    fading.push_back(m_pCreditsArea);
    fading.push_back(m_pLampNode);
    fading.push_back(m_pItemPanel);
    for (Node* text : m_vecTexts) fading.push_back(text);
    fading.push_back(m_pBackdrop);
    for (Node* node : fading)
        if (node) node->runAction(fadeOut(fade));
    for (Sprite* disc : m_vecDiscs) disc->runAction(together(fadeOut(fade), scaleBy(fade, 0.2f)));

    // The start area stays live: a second tap on it while the menu fades is the quick start.
    for (Button* button : m_vecButtons)
        if (button != m_pStartArea) button->setEnabled(false);
    if (m_pCreditsArea) m_pCreditsArea->setEnabled(false);
    if (m_pItemPanel) {
        m_pItemPanel->setEnabled(false);
        m_pItemShopButton->setEnabled(false);
        m_pCostumeShopButton->setEnabled(false);
    }

    const Size size = Director::getInstance().getVisibleSize();
    // The face shrinks from 5 to 0.5 while it drops from above the screen to 0.6 of the height, in
    // the same half second as the fade.
    m_pFace->runAction(together(scaleTo(fade, 0.5f), moveTo(fade, Vec2(size.width * 0.5f, size.height * 0.6f))));
    // 0.8 s leaves room for the picture's fade of 0.5 s and the music's of 0.7 s to finish before
    // the scene changes.
    runAction(then(wait(0.8f), call([] { GoToGame(false); })));
}

// The way on from a tutorial that was opened by the start area: the game begins as if the start
// area had been tapped by a player who needs no tutorial.
void CMenuScene::EndOfTutorial() { StartGame(); }

// Opens the tutorial unless one is already there, so quick taps cannot stack two. The flag tells
// it whether closing leads into the game (start area) or back to the menu (help button), and is
// set before the page joins the menu.
void CMenuScene::OpenTutorialPage(bool startGameOnClose)
{
    if (getChildByName(layer_name::TUTORIAL)) return;
    auto* tutorial = make<CTutorialLayer>();
    tutorial->SetStartGame(startGameOnClose);
    addChild(tutorial, PAGE_Z_ORDER, layer_name::TUTORIAL);
}

// --- input --------------------------------------------------------------------------------------

void CMenuScene::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    // Any press closes the panel except one on its own two buttons, which close it themselves
    // after opening their shop. It has to come before the branches, as the shop icon's branch
    // opens the panel.
    if (sender != m_pItemShopButton && sender != m_pCostumeShopButton) ShowItemShopPanel(false);

    if (sender == m_pStartArea) {
        // A tap beside the open panel only closes it.
        if (IsItemShopPanelShown()) return;
        // True leads straight into the game; otherwise the tutorial comes first and starts the
        // game when it closes.
        if (CPlayerManager::GetInstance().IsTutorial())
            StartGame();
        else
            OpenTutorialPage(true);
    } else if (sender == m_pSoundButton) {
        CConfig& config = CDataManager::GetInstance().GetConfig();
        // The setting is flipped before the mark is updated, since UpdateSoundButton reads it back
        // from the config.
        config.SetSoundMute(!config.IsSoundMute());
        UpdateSoundButton();
        // Heard only when the sound has just been switched on.
        PlayClick();
    } else if (sender == m_pRankButton) {
        PlayClick();
        if (GameSharing::IsGPGAvailable())
            GameSharing::ShowLeaderboards(0);
        else
            ShowGooglePlayServiceSignIn();
    } else if (sender == m_pShareButton) {
        PlayClick();
        ShareApp();
    } else if (sender == m_pQuitButton) {
        PlayClick();
        OpenPopUp(this, POPUP_KIND_EXIT_GAME);
    } else if (sender == m_pRateButton) {
        PlayClick();
        OpenPopUp(this, POPUP_KIND_RATE_GAME);
    } else if (sender == m_pShopButton) {
        PlayClick();
        ShowItemShopPanel(true);
    } else if (sender == m_pItemShopButton) {
        // The name doubles as the lock: while a shop of this name is a child of the menu, a second
        // press opens nothing.
        if (getChildByName(layer_name::ITEM_SHOP)) return;
        PlayClick();
        addChild(make<CItemShopLayer>(), CItemShopLayer::Z_ORDER, CItemShopLayer::NAME);
        ShowItemShopPanel(false);
    } else if (sender == m_pCostumeShopButton) {
        if (getChildByName(layer_name::SHOP)) return;
        PlayClick();
        addChild(make<CShopLayer>(), CShopLayer::Z_ORDER, CShopLayer::NAME);
        ShowItemShopPanel(false);
    } else if (sender == m_pFreeGiftButton) {
        // An empty sock answers with the error sound and leaves the waiting time as it is.
        if (!m_bGiftReady) {
            CSoundManager::GetInstance().PlayUIErrorSound();
            return;
        }
        PlayClick();
        GetFreeGift(this, false, nullptr);
        // The wait starts over, and the next line empties the sock at once without waiting for the
        // next frame. As that also clears m_bGiftReady, another tap straight away is refused.
        CPlayerManager::GetInstance().SetFreeGiftTimeData();
        SetEnableFreeGiftButton(false);
    } else if (sender == m_pVideoAdButton) {
        PlayClick();
        OpenPopUp(this, POPUP_KIND_VIDEO_AD);
    } else if (sender == m_pCreditsArea) {
        if (getChildByName(layer_name::CREDITS)) return;
        addChild(make<CCreditsLayer>(), PAGE_Z_ORDER, layer_name::CREDITS);
    } else if (sender == m_pTutorialButton) {
        OpenTutorialPage(false);
    }
}

void CMenuScene::OpenRankingList() { CRankingListLayer::Open(this, RANKING_LIST_Z_ORDER, -1); }

// Closes one thing for each press of the key, from the top down: ranking list, pop-up, gift,
// tutorial, credits, then the shops. A new full-screen layer needs its own branch here, or the key
// would ask to quit over it.
void CMenuScene::OnBackKey()
{
    // The newest pop-up is the one on top.
    CPopUpLayer* popUp = nullptr;
    // The loop does not stop at the first match: a later child replaces an earlier one, so the
    // last pop-up wins.
    for (Node* child : getChildren())
        if (child->getName() == layer_name::POP_UP)
            if (auto* found = dynamic_cast<CPopUpLayer*>(child)) popUp = found;
    // Asked before the pop-up found above, because the list stands over everything else at 3000.
    if (auto* list = CRankingListLayer::Find(this)) {
        list->Close();
    } else if (popUp) {
        popUp->ClosePopUp();
    } else if (auto* gift = dynamic_cast<CFreeGiftLayer*>(getChildByName(CFreeGiftLayer::NAME))) {
        // The full-screen layers close as their own close does, and the key ends there: it
        // never asks to quit over them.
        gift->CloseFreeGift();
    } else if (auto* tutorial = dynamic_cast<CTutorialLayer*>(getChildByName(layer_name::TUTORIAL))) {
        tutorial->CloseTutorialLayer();
    } else if (auto* credits = dynamic_cast<CCreditsLayer*>(getChildByName(layer_name::CREDITS))) {
        credits->CloseCredits();
    } else if (auto* shop = dynamic_cast<CShopLayer*>(getChildByName(layer_name::SHOP))) {
        shop->DoBackButtonAction();
    } else if (auto* itemShop = dynamic_cast<CItemShopLayer*>(getChildByName(layer_name::ITEM_SHOP))) {
        itemShop->DoBackButtonAction();
    } else {
        // Reached only when none of the layers above is open: the key then offers to leave the
        // game.
        OpenPopUp(this, POPUP_KIND_EXIT_GAME);
    }
}

// --- the dump -----------------------------------------------------------------------------------

void CMenuScene::RegisterInspector()
{
    Inspectors::add("menu", [](JsonWriter& out) {
        CMenuScene* menu = GetMenuScene();
        out.StartObject();
        out.Key("live");
        out.Bool(menu != nullptr);
        if (menu) {
            out.Key("starting");
            out.Bool(menu->IsStarting());
            out.Key("giftReady");
            out.Bool(menu->IsGiftReady());
            out.Key("freeGiftRemain");
            // Given as it is, so a value below 0 here means ready, and should agree with giftReady
            // once update has run.
            out.Int(GetRemainFreeGiftTime());
            out.Key("shopPanelShown");
            out.Bool(menu->IsItemShopPanelShown());
            out.Key("videoAdButtonShown");
            out.Bool(menu->m_pVideoAdButton && menu->m_pVideoAdButton->isVisible());
            out.Key("openLayers");
            out.StartArray();
            // Each layer is looked up by its child name, so two pop-ups open at once still give a
            // single entry.
            for (const char* name : {layer_name::TUTORIAL, layer_name::CREDITS, layer_name::SHOP, layer_name::ITEM_SHOP, layer_name::POP_UP,
                                     layer_name::FREE_GIFT, layer_name::WAIT, CRankingListLayer::NAME})
                if (menu->getChildByName(name)) out.String(name);
            out.EndArray();
            // The shop objects appear only while their shop is open; a reader of the dump has to
            // allow for the missing key.
            if (auto* shop = dynamic_cast<CShopLayer*>(menu->getChildByName(layer_name::SHOP))) {
                out.Key("costumeShop");
                out.StartObject();
                out.Key("openGroup");
                out.Uint(shop->GetOpenGroup());
                out.Key("selectedCostume");
                out.Uint(shop->GetSelectedCostume());
                out.EndObject();
            }
            if (auto* itemShop = dynamic_cast<CItemShopLayer*>(menu->getChildByName(layer_name::ITEM_SHOP))) {
                out.Key("itemShop");
                out.StartObject();
                out.Key("selectedItem");
                out.Uint(static_cast<unsigned>(itemShop->GetSelectedItem()));
                out.EndObject();
            }
        }
        out.EndObject();
    });
}
