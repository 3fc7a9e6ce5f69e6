/*
 * Builds the overlay shown over a paused game and ties the pause to its own time in the scene:
 * entering pauses the game, lowers the music and blocks touches, and leaving undoes all three. The
 * three buttons report to buttonEvent, which tells them apart by comparing the sender with the
 * stored pointers. Closing only starts the fades and a timed self-removal, so the game resumes in
 * onExit, when the fade is over, and not at the tap.
 */
#include "game/PauseLayer.h"

#include "data/DataManager.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Sprite.h"
#include "game/MainScene.h"
#include "overlays/PopUpLayer.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {

constexpr const char* kButtonImage = "ui/button_select.png";
constexpr const char* kSoundIcon = "ui/sound_icon_128.png";
constexpr const char* kMuteIcon = "ui/no_sound_icon_128.png";
const Color3B kDiscColor(49, 126, 41);
const Color3B kShadowColor(50, 50, 50);
// The icon's shadow lies this far below it.
constexpr float kShadowDrop = 10.0f;

bool IsMute() { return CDataManager::GetInstance().GetConfig().IsSoundMute(); }

} // namespace

bool CPauseLayer::init()
{
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

// Stacks a green disc, a dark copy of the icon and the icon itself on one button. `position` is
// where the button comes to rest; `entryOffset` is added only for the start of its flight, so
// (-300, 0) brings it in from 300 points to the left. The two out pointers may be null; a caller
// passes them when it must change the picture later.
Button* CPauseLayer::CreateButton(const char* name, const char* icon, Vec2 position, float scale, float iconScale,
                                  Vec2 iconOffset, Vec2 entryOffset, Sprite** iconOut, Sprite** shadowOut)
{
    auto* button = Button::create(kButtonImage, kButtonImage, kButtonImage);
    button->setName(name);
    button->setSwallowTouches(true);
    // Lets the fades of the button carry its disc, shadow and icon along; the fades run on the
    // button alone.
    button->setCascadeOpacityEnabled(true);
    button->setScale(scale);
    button->addTouchEventListener([this](Node* sender, Widget::TouchEventType type) { buttonEvent(sender, type); });
    const Size size = button->getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);

    auto* disc = Sprite::create(kButtonImage);
    disc->setPosition(centre);
    disc->setScale(0.9f);
    disc->setColor(kDiscColor);
    button->addChild(disc);

    auto* shadow = Sprite::create(icon);
    shadow->setPosition(centre + iconOffset - Vec2(0, kShadowDrop));
    shadow->setScale(iconScale);
    shadow->setColor(kShadowColor);
    button->addChild(shadow);

    auto* picture = Sprite::create(icon);
    picture->setPosition(centre + iconOffset);
    picture->setScale(iconScale);
    button->addChild(picture);
    if (iconOut) *iconOut = picture;
    if (shadowOut) *shadowOut = shadow;

    // Each button flies in from its side as the overlay fades in.
    button->setPosition(position + entryOffset);
    button->setOpacity(0);
    button->runAction(together(fadeIn(FADE_TIME), easeOut(3, moveTo(FADE_TIME, position))));
    addChild(button);
    return button;
}

void CPauseLayer::onEnter()
{
    Layer::onEnter();
    const Size visible = Director::getInstance().getVisibleSize();
    const float W = visible.width, H = visible.height;

    // Nothing under the overlay reacts while it is open.
    m_pTouchListener = Director::getInstance().getEventDispatcher()->addTouchBlocker(this);

    // There may be no game layer, so the pointer is checked here and again in onExit.
    if (CMainScene* game = GetScene()) game->SetPause(true);

    m_pBackSprite = Sprite::create("black_50.png");
    m_pBackSprite->setScale(100.0f);
    m_pBackSprite->setOpacity(0);
    addChild(m_pBackSprite);
    m_pBackSprite->runAction(fadeIn(FADE_TIME));

    m_pResumeButton = CreateButton(RESUME_BUTTON_NAME, "ui/play_icon_128.png", Vec2(0.5f * W, 0.58f * H), 1.45f, 1.05f,
                                   Vec2(15, 0), Vec2(0, 300), nullptr, nullptr);
    // The only button whose picture changes, so the only one that hands back its icon and shadow
    // for UpdateSoundIcon.
    m_pSoundButton = CreateButton(SOUND_BUTTON_NAME, IsMute() ? kMuteIcon : kSoundIcon, Vec2(0.25f * W, 0.42f * H),
                                  0.85f, 1.3f, Vec2(0, 0), Vec2(-300, 0), &m_pSoundIcon, &m_pSoundIconShadow);
    m_pHomeButton = CreateButton(HOME_BUTTON_NAME, "ui/home_icon_128.png", Vec2(0.75f * W, 0.42f * H), 0.85f, 1.3f,
                                 Vec2(2, 2), Vec2(300, 0), nullptr, nullptr);

    UpdateSoundIcon();

    CSoundManager::GetInstance().SetMusicVolume(0.25f);
    CSoundManager::GetInstance().PlayOpenWindowSound();
}

// Runs however the overlay leaves the scene, so the music volume and the game's clocks are
// restored here and not in ClosePauseLayer.
void CPauseLayer::onExit()
{
    CSoundManager::GetInstance().PlayCloseWindowSound();
    CSoundManager::GetInstance().SetMusicVolume(1.0f);
    if (CMainScene* game = GetScene()) game->SetPause(false);
    Director::getInstance().getEventDispatcher()->removeEventListener(m_pTouchListener);
    m_pTouchListener.reset();
    Layer::onExit();
}

void CPauseLayer::update(float) {}

void CPauseLayer::UpdateSoundIcon()
{
    const char* icon = IsMute() ? kMuteIcon : kSoundIcon;
    if (m_pSoundIcon) m_pSoundIcon->setTexture(icon);
    if (m_pSoundIconShadow) m_pSoundIconShadow->setTexture(icon);
}

void CPauseLayer::ClosePauseLayer()
{
    if (m_bClosing) return;
    m_bClosing = true;
    // A tap during the fade must not leave the game from an overlay that is going away.
    for (Button* button : {m_pResumeButton, m_pSoundButton, m_pHomeButton}) {
        if (!button) continue;
        button->setTouchEnabled(false);
        button->runAction(fadeOut(FADE_TIME));
    }
    // The backdrop removes itself after its fade, so the pointer is dropped at once and cannot
    // outlive it.
    if (m_pBackSprite) m_pBackSprite->runAction(then(fadeOut(FADE_TIME), removeSelf()));
    m_pBackSprite = nullptr;
    // Waits exactly as long as the fades take; an earlier removal would cut them off and resume
    // the game under a half-visible overlay.
    runAction(then(wait(FADE_TIME), removeSelf()));
}

void CPauseLayer::buttonEvent(Node* button, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED || m_bClosing) return;
    if (button == m_pResumeButton) {
        CSoundManager::GetInstance().PlayUIClickSound();
        ClosePauseLayer();
    } else if (button == m_pSoundButton) {
        // The click is heard under the new setting: silent when the sound was just muted.
        CConfig& config = CDataManager::GetInstance().GetConfig();
        config.SetSoundMute(!config.IsSoundMute());
        UpdateSoundIcon();
        CSoundManager::GetInstance().PlayUIClickSound();
    } else if (button == m_pHomeButton) {
        CSoundManager::GetInstance().PlayUIClickSound();
        // The overlay is not closed here, so the game stays paused while the pop-up asks.
        OpenPopUp(GetScene(), POPUP_KIND_QUIT_TO_MENU);
    }
}
