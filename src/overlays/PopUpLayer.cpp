/*
 * Builds a message box from its kind and acts on the button pressed. OpenPopUp adds the layer to a
 * parent and then calls InitPopUp; the panel needs the root node that onEnter makes, so if the
 * layer has not entered yet the kind is kept and onEnter finishes the work. Three tables turn the
 * kind into a text, a button layout and a colour scheme. The buttons all report to buttonEvent,
 * which decides by the sender and the stored kind, and closing removes the layer, whose onExit
 * frees the touches.
 */
#include "overlays/PopUpLayer.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/focus/Focus.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ImageView.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/services/Log.h"
#include "flow/LayerNames.h"
#include "flow/SceneFlow.h"
#include "engine/actions/Actions.h"
#include "overlays/WaitLayer.h"
#include "platform/GameSharing.h"
#include "bridge/PlatformBridge.h"
#include "platform/VideoAds.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

using namespace engine;
using namespace engine::choreo;

namespace {

constexpr int POPUP_Z_ORDER = 2000;
constexpr unsigned POPUP_KIND_FIRST = POPUP_KIND_EXIT_GAME;
constexpr unsigned POPUP_KIND_LAST = POPUP_KIND_XMAS_PRESENT;

// One row per kind, indexed by kind - 1.
constexpr uint16_t kMessageTextID[] = {1000, 1001, 1002, 1003, 1010, 1011, 1012, 1013};
// Kind 5, for example, reads index 4 of each table: text 1010, a yes/no pair, green. A new kind
// needs an entry in all three and a new POPUP_KIND_LAST, or it is treated as unknown or read past
// the end.
constexpr uint8_t kOneButton[] = {0, 0, 1, 1, 0, 0, 1, 1};
constexpr uint8_t kGreen[] = {0, 0, 1, 0, 1, 1, 0, 1};

// Unknown kinds fall back to a plain green notice with text 1000 and an OK button.
constexpr uint16_t kFallbackTextID = 1000;

bool IsKnownKind(POPUP_KIND kind)
{
    // As an unsigned number a negative kind becomes very large and fails the upper bound, while 0
    // fails the lower one, so kind - 1 stays within the tables wherever this is asked first.
    const auto value = static_cast<unsigned>(kind);
    return value >= POPUP_KIND_FIRST && value <= POPUP_KIND_LAST;
}

const char* const kPanelImage = "ui/white_round_2.png";
const char* const kButtonImage = "ui/white_round_button.png";

constexpr unsigned TEXT_OK = 13;
constexpr unsigned TEXT_YES = 14;
constexpr unsigned TEXT_NO = 15;

// The pair's faces differ so that the answer is told by colour as well as by word, on a
// green and on a red pop-up alike: "Yes" gold, "No" a cool grey, each with its own shade.
const Color3B kYesFace(238, 186, 52);
const Color3B kYesShadow(112, 72, 8);
const Color3B kNoFace(150, 154, 166);
const Color3B kNoShadow(58, 60, 70);

std::string FontPath()
{
    return CDataManager::GetInstance().GetFontPath();
}

} // namespace

CPopUpLayer::CPopUpLayer()
{
    // The colours stand in the order of the POPUP_COLOR_ indexes by which InitPopUp picks them;
    // green must stay first, as it asks for scheme 0 for green kinds.
    m_Colors[0] = {Color3B(120, 213, 110), Color3B(35, 157, 23), Color3B(9, 33, 3), Color3B(39, 93, 33),
                   Color3B(19, 33, 13)};
    m_Colors[1] = {Color3B(213, 118, 111), Color3B(157, 32, 23), Color3B(33, 9, 3), Color3B(93, 39, 33),
                   Color3B(33, 19, 13)};
}

bool CPopUpLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

unsigned CPopUpLayer::GetMessageTextID(POPUP_KIND kind)
{
    return IsKnownKind(kind) ? kMessageTextID[kind - 1] : kFallbackTextID;
}

// An unknown kind gets the OK button because that one closes the pop-up whatever the kind; "Yes"
// does nothing for a kind it has no case for.
bool CPopUpLayer::IsOneButtonKind(POPUP_KIND kind) { return IsKnownKind(kind) ? kOneButton[kind - 1] != 0 : true; }

bool CPopUpLayer::IsGreenKind(POPUP_KIND kind) { return IsKnownKind(kind) ? kGreen[kind - 1] != 0 : true; }

void CPopUpLayer::onEnter()
{
    Layer::onEnter();

    // Nothing below a message box may react while it is open.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    auto* veil = Sprite::create("black_50.png");
    veil->setScale(100);
    veil->setOpacity(0);
    addChild(veil);
    veil->runAction(fadeIn(0.2f));

    const Size visible = Director::getInstance().getVisibleSize();
    m_pRoot = Node::create();
    // The panel's parts are placed by their distance from this point, a little above the middle of
    // the screen, so moving the root moves the whole box.
    m_pRoot->setPosition(0.5f * visible.width, 0.55f * visible.height);
    addChild(m_pRoot);

    CSoundManager::GetInstance().PlayOpenWindowSound();
    // Has to follow the making of the root, or InitPopUp would only put the work off again.
    if (m_bPanelPending) InitPopUp(m_eKind);
}

void CPopUpLayer::onExit()
{
    CSoundManager::GetInstance().PlayCloseWindowSound();
    if (m_pTouchListener) {
        Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener.reset();
    }
    Layer::onExit();
}

// Scheduled as every overlay is; a pop-up changes only when one of its buttons is pressed.
void CPopUpLayer::update(float) {}

void CPopUpLayer::InitPopUp(POPUP_KIND kind)
{
    // Stored even when the panel has to wait: onEnter builds from it, and buttonEvent later
    // chooses the action by it.
    m_eKind = kind;
    // The panel hangs on the root made when the pop-up enters the scene; a pop-up set up
    // before that is built as it enters.
    if (!m_pRoot) {
        m_bPanelPending = true;
        return;
    }
    m_bPanelPending = false;
    if (!IsKnownKind(kind)) engine::log("CPopUpLayer: unknown pop-up kind %d, showing a plain notice", int(kind));

    const auto& colors = m_Colors[IsGreenKind(kind) ? 0 : 1];
    const bool oneButton = IsOneButtonKind(kind);
    const std::string font = FontPath();

    // The plates cover one another in the order they are added. The shadow lies 10 points lower
    // and shows as a bottom edge; the plate edge is 6 points wider than the face and 4 higher, so
    // it shows 3 points at each side and 4 along the top.
    m_pRoot->addChild(ImageView::createPlate(kPanelImage, Size(600, 400), Vec2(0, -10), colors[POPUP_COLOR_PANEL_SHADOW]));
    m_pRoot->addChild(ImageView::createPlate(kPanelImage, Size(600, 400), Vec2(0, 0), colors[POPUP_COLOR_PANEL]));
    m_pRoot->addChild(ImageView::createPlate(kPanelImage, Size(556, 250), Vec2(0, 54), colors[POPUP_COLOR_PLATE_EDGE]));
    m_pRoot->addChild(ImageView::createPlate(kPanelImage, Size(550, 250), Vec2(0, 50), colors[POPUP_COLOR_FACE]));

    const bool japanese = CDataManager::GetInstance().GetLanguage() == LANGUAGE_KIND_JP;
    // Japanese text is set at 45 instead of 50.
    auto* message = Label::createWithTTF(GetText(GetMessageTextID(kind)), font, japanese ? 50 * 0.9f : 50);
    message->setName("PopUpMessage");
    message->setAlignment(TextHAlignment::LEFT);
    // Leaves 15 points on either side within the 550-point face.
    message->setMaxLineWidth(520);
    message->setPosition(0, 46);
    m_pRoot->addChild(message);

    auto onButton = [this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); };

    // All three buttons are made for every kind and only their visibility differs, so a button
    // pointer being set does not tell which layout is shown.
    m_pOkButton = Button::create(kButtonImage, kButtonImage, kButtonImage);
    m_pOkButton->setName("OkButton");
    m_pOkButton->setScale9Enabled(true);
    m_pOkButton->setContentSize(Size(440, 80));
    m_pOkButton->setPosition(0, -130);
    m_pOkButton->setColor(colors[POPUP_COLOR_FACE]);
    m_pOkButton->setSwallowTouches(true);
    m_pOkButton->setTitleFontName(font);
    m_pOkButton->setTitleFontSize(46);
    m_pOkButton->setTitleText(GetText(TEXT_OK));
    m_pOkButton->addTouchEventListener(onButton);
    auto* okShadow = ImageView::create(kButtonImage);
    okShadow->setScale9Enabled(true);
    okShadow->setContentSize(Size(440, 80));
    okShadow->setColor(colors[POPUP_COLOR_BUTTON_SHADOW]);
    // In the button's own points its middle is (220, 40); the shadow sits 6 lower and, at z-order
    // -1, behind the face, so only its lower edge shows.
    okShadow->setPosition(220, 34);
    m_pOkButton->addChild(okShadow, -1);
    m_pRoot->addChild(m_pOkButton);

    auto makePairButton = [&](const char* name, float x, unsigned title, Color3B face, Color3B shade) {
        // Unlike the OK button the pair is not stretched: face and shadow both keep the image's
        // own size, and so match without a size being set.
        auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
        button->setName(name);
        button->setPosition(x, -130);
        button->setColor(face);
        button->setSwallowTouches(true);
        button->setTitleFontName(font);
        button->setTitleFontSize(46);
        button->setTitleText(GetText(title));
        button->addTouchEventListener(onButton);
        auto* shadow = Sprite::create(kButtonImage);
        shadow->setColor(shade);
        shadow->setPosition(110, 34);
        button->addChild(shadow, -1);
        m_pRoot->addChild(button);
        return button;
    };
    m_pYesButton = makePairButton("YesButton", -130, TEXT_YES, kYesFace, kYesShadow);
    m_pNoButton = makePairButton("NoButton", 130, TEXT_NO, kNoFace, kNoShadow);

    m_pOkButton->setVisible(oneButton);
    m_pYesButton->setVisible(!oneButton);
    m_pNoButton->setVisible(!oneButton);

    // The pop-up takes the focus while it is open: "OK", or "Yes" of the pair.
    FocusScope& focus = openFocusScope(this);
    // The hidden buttons are added as well, so the first one must be picked by the same test that
    // sets the visibility above.
    focus.add(m_pOkButton);
    focus.add(m_pYesButton);
    focus.add(m_pNoButton);
    focus.setFirst(oneButton ? m_pOkButton : m_pYesButton);
}

// Taking the layer off the screen leads to onExit, which plays the closing sound and removes the
// touch blocker, so callers need not do either.
void CPopUpLayer::ClosePopUp() { removeFromParentAndCleanup(true); }

void CPopUpLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    // A pop-up already taken off the screen answers nothing more.
    if (!getParent()) return;
    CSoundManager::GetInstance().PlayUIClickSound();

    if (sender == m_pOkButton) {
        // Only the Christmas present hands something over on OK; for the other kinds the button
        // just closes.
        if (m_eKind == POPUP_KIND_XMAS_PRESENT) CPlayerManager::GetInstance().GetXMasPresent();
        ClosePopUp();
    } else if (sender == m_pYesButton) {
        switch (m_eKind) {
        case POPUP_KIND_EXIT_GAME:
            // The app ends on the Java side; the question stays up until it does.
            GameSharing::ExitGame();
            break;
        // Like the exit question, this case does not close the pop-up itself.
        case POPUP_KIND_QUIT_TO_MENU:
            GoToMenu();
            break;
        case POPUP_KIND_VIDEO_AD:
            SeeVideoAds();
            // The pop-up may be destroyed by its own removal, so what follows ClosePopUp in these
            // branches uses no member; the wait layer is opened by a free function for that reason
            // too.
            ClosePopUp();
            ShowWaitLayer(true);
            break;
        case POPUP_KIND_RATE_GAME:
            LinkToMarket();
            ClosePopUp();
            break;
        default:
            break;
        }
    } else if (sender == m_pNoButton) {
        // "No" has no action of its own for any kind.
        ClosePopUp();
    }
}

CPopUpLayer* OpenPopUp(Node* parent, POPUP_KIND kind)
{
    if (!parent) {
        engine::log("OpenPopUp: no layer to open the pop-up on; not opened");
        return nullptr;
    }
    auto* popUp = make<CPopUpLayer>();
    if (!popUp) return nullptr;
    // With a parent already on the screen this runs onEnter, so the root exists and InitPopUp
    // builds at once; otherwise the panel is built when the parent enters. The parent holds the
    // pop-up, so the pointer handed back is good only while it stays open.
    parent->addChild(popUp, POPUP_Z_ORDER, layer_name::POP_UP);
    popUp->InitPopUp(kind);
    return popUp;
}
