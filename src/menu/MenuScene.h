#pragma once
// The title screen and hub of the game: the title over a decorated backdrop with blinking
// tree lamps, and the buttons that start a game, switch the sound, open the leaderboard,
// ask for a rating, share the game, quit, open the shop panel (item shop and costume
// shop), take the free gift, offer a video for a gift, and show the tutorial and the
// credits. Shops, pop-ups, the tutorial, the credits, gift reveals and the wait overlay
// open as children of this layer and are found by their class names.
#include "engine/core/Scene.h"
#include "engine/nodes/Widget.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class Sprite;
} // namespace engine

class CMenuScene : public engine::Layer {
public:
    // Size and top-left corner (x, offset below the top) of the shop panel.
    static constexpr float ITEM_PANEL_WIDTH = 400;
    static constexpr float ITEM_PANEL_HEIGHT = 340;
    static constexpr float ITEM_PANEL_TOP_OFFSET = 200;

    // A new scene holding a new menu layer.
    static engine::Scene* createScene();
    // The menu's big images that are in no atlas, which the logo loads ahead.
    static std::vector<std::string> imagesAhead();

    CMenuScene();
    ~CMenuScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* typeName() const override { return "CMenuScene"; }

    // The way into a game: the menu fades and the game with its intro follows; a second
    // call while it fades starts the game at once without the intro.
    void StartGame();
    // The tutorial opened from the start area has closed: the game starts.
    void EndOfTutorial();
    // Opens the tutorial unless it is open; `startGameOnClose` starts a game when it closes.
    void OpenTutorialPage(bool startGameOnClose);
    void ShowItemShopPanel(bool show);
    void SetEnableFreeGiftButton(bool ready);
    void Update_FreeGiftTimer(float dt);
    // The mute mark shows exactly while the sound is muted.
    void UpdateSoundButton();
    // The ad network's connection decides whether the video button is offered.
    void SetVisibleVideoAdsBtn(bool visible);
    // Players who have rated the game get three evenly spread bottom buttons.
    void UpdateRateButtonState();
    void CreateButtons();
    void CreateTreeLampEffect();
    // The one touch handler of every menu button.
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);
    // The back key, on its release: the top-ten list, pop-up, costume shop, item shop, else
    // the quit question.
    void OnBackKey();
    // The local top ten over the menu (on the desktop, what the leaderboard button shows).
    void OpenRankingList();

    bool IsStarting() const { return m_bStarting; }
    bool IsGiftReady() const { return m_bGiftReady; }
    bool IsItemShopPanelShown() const;

    // The screen's parts, for the shops, tests and the dump.
    engine::Button* m_pStartArea = nullptr;
    engine::Button* m_pSoundButton = nullptr;
    engine::Sprite* m_pMuteMark = nullptr;
    engine::Button* m_pRankButton = nullptr;
    engine::Button* m_pRateButton = nullptr;
    engine::Button* m_pShareButton = nullptr;
    engine::Button* m_pQuitButton = nullptr;
    engine::Button* m_pShopButton = nullptr;
    engine::Button* m_pFreeGiftButton = nullptr;
    engine::Label* m_pFreeGiftLabel = nullptr;
    engine::Button* m_pVideoAdButton = nullptr;
    engine::Button* m_pTutorialButton = nullptr;
    engine::Button* m_pCreditsArea = nullptr;
    engine::Button* m_pItemPanel = nullptr;
    engine::Button* m_pItemShopButton = nullptr;
    engine::Button* m_pCostumeShopButton = nullptr;
    engine::Node* m_pLampNode = nullptr;
    engine::Sprite* m_pFace = nullptr;

private:
    void CreateTexts();
    void CreateItemShopPanel();
    // An icon button of the menu with its dark copy beneath it.
    engine::Button* CreateIconButton(const char* image, const char* name, engine::Vec2 position, float scale,
                                     engine::Color3B color, engine::Color3B darkColor, engine::Vec2 darkAnchor);
    void OnTouchEnded(engine::Vec2 location);
    void RegisterInspector();

    bool m_bStarting = false;
    bool m_bGiftReady = false;
    engine::Size m_ItemPanelSize{ITEM_PANEL_WIDTH, ITEM_PANEL_HEIGHT};
    engine::Vec2 m_ItemPanelPos;
    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    std::shared_ptr<engine::EventListenerKeyboard> m_pKeyListener;
    // Everything of the menu that fades when a game starts.
    std::vector<engine::Node*> m_vecTexts;
    std::vector<engine::Sprite*> m_vecDiscs;
    engine::Sprite* m_pBackdrop = nullptr;
    std::vector<engine::Button*> m_vecButtons;
};

// The live menu layer, or null while no menu is shown.
extern CMenuScene* g_pMainScene;
CMenuScene* GetMenuScene();
