/*
 * Covers the menu with a dark layer while the player has to wait. ShowWaitLayer() adds the layer
 * to the menu or asks an existing one to close. Entering the scene blocks touches, lowers the
 * music and starts the timed actions that bring in the waiting text and later the close button;
 * leaving it restores the music and frees the touches. Both the button and ShowWaitLayer(false) go
 * through CloseWaitLayer(), which fades the layer and removes it a moment later.
 */
#include "overlays/WaitLayer.h"

#include "data/DataManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "flow/LayerNames.h"
#include "flow/SceneFlow.h"
#include "engine/actions/Actions.h"
#include "sound/SoundManager.h"

#include <string>

using namespace engine;

namespace {

constexpr int WAIT_LAYER_Z_ORDER = 2000;
constexpr unsigned TEXT_PLEASE_WAIT = 41;
const char* const kCloseImage = "ui/x_icon_128_3.png";

} // namespace

bool CWaitLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void CWaitLayer::onEnter()
{
    Layer::onEnter();
    const Size visible = Director::getInstance().getVisibleSize();
    const float w = visible.width, h = visible.height;

    // The menu must not react while the video is on its way.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    m_pBackSprite = Sprite::create("black_75.png");
    m_pBackSprite->setScale(100);
    m_pBackSprite->setOpacity(0);
    addChild(m_pBackSprite);
    m_pBackSprite->runAction(fadeIn(0.1f));

    // A way out is offered only after a while, so a video that is merely slow to come is
    // not given up on at once.
    m_pCloseButton = Button::create(kCloseImage, kCloseImage, kCloseImage);
    m_pCloseButton->setName("CloseButton");
    m_pCloseButton->setSwallowTouches(true);
    m_pCloseButton->setPosition(0.15f * w, 0.1f * h);
    m_pCloseButton->setCascadeOpacityEnabled(true);
    m_pCloseButton->setColor(Color3B(244, 102, 86));
    m_pCloseButton->setScale(0.75f);
    m_pCloseButton->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    // A darker copy of the button's own image, 10 points lower in the button's coordinates and
    // behind it through z-order -1. As a child it follows the button's scale and visibility, and
    // with cascading opacity its fade too.
    auto* shadow = Sprite::create(kCloseImage);
    shadow->setColor(Color3B(97, 22, 13));
    const Size buttonSize = m_pCloseButton->getContentSize();
    shadow->setPosition(0.5f * buttonSize.width, 0.5f * buttonSize.height - 10);
    m_pCloseButton->addChild(shadow, -1);
    m_pCloseButton->setVisible(false);
    addChild(m_pCloseButton);
    // After the 10 s wait the button appears, swells from 0.75 to 1.1 in 0.2 s and settles back at
    // 0.75 in 0.3 s.
    m_pCloseButton->runAction(then(wait(CLOSE_BUTTON_DELAY), show(), easeOut(2, scaleTo(0.2f, 1.1f)),
                                   easeIn(2, scaleTo(0.3f, 0.75f))));

    const std::string base = GetText(TEXT_PLEASE_WAIT);
    const std::string dots1 = base + ".", dots2 = base + "..", dots3 = base + "...";
    const std::string font = CDataManager::GetInstance().GetFontPath();
    auto* text = Label::createWithTTF(dots1, font, 50);
    text->setName("WaitText");
    text->setPosition(0.5f * w, 0.5f * h);
    text->enableOutline(Color4B(50, 10, 10, 200), 5);
    text->setVisible(false);
    addChild(text);
    // One round takes 1.5 s, with a dot more at each half second. It runs while the text is still
    // hidden: when the text appears after 2 s, the second round is just setting a single dot.
    text->runAction(forever(then(wait(0.5f), call([text, dots1] { text->setString(dots1); }), wait(0.5f),
                                 call([text, dots2] { text->setString(dots2); }), wait(0.5f),
                                 call([text, dots3] { text->setString(dots3); }))));
    text->runAction(then(wait(2.0f), show()));

    CSoundManager::GetInstance().SetMusicVolume(0.25f);
}

void CWaitLayer::onExit()
{
    // Undoes the lowering in onEnter(), whichever way the layer leaves the scene.
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    if (m_pTouchListener) {
        Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener.reset();
    }
    Layer::onExit();
}

void CWaitLayer::update(float) {}

void CWaitLayer::CloseWaitLayer()
{
    // The layer stays in place for another 0.1 s while it fades, so a second call in that time
    // must not start the removal again.
    if (m_bClosing) return;
    m_bClosing = true;
    runAction(then(wait(0.1f), removeSelf()));
    // The button and the veil are made in onEnter(), so they are null if the layer is closed
    // before that. Disabling the button stops further touches on it during the fade.
    if (m_pCloseButton) {
        m_pCloseButton->setEnabled(false);
        m_pCloseButton->runAction(fadeOut(0.1f));
    }
    if (m_pBackSprite) m_pBackSprite->runAction(fadeOut(0.1f));
}

void CWaitLayer::buttonEvent(Node* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED || sender != m_pCloseButton) return;
    CloseWaitLayer();
}

void ShowWaitLayer(bool show)
{
    Node* menu = GetMenuLayer();
    if (!menu) return;
    Node* existing = menu->getChildByName(layer_name::WAIT);
    if (show) {
        if (existing) return;
        if (auto* layer = make<CWaitLayer>()) menu->addChild(layer, WAIT_LAYER_Z_ORDER, layer_name::WAIT);
    } else if (auto* layer = dynamic_cast<CWaitLayer*>(existing)) {
        layer->CloseWaitLayer();
    }
}
