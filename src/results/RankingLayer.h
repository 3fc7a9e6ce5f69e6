#pragma once
// The game-over layer: it shakes the game-over picture for a second, then offers a
// continue (once a game, when the player can pay) or shows the results: best score with a
// "New" marker, the score, and the retry, leaderboard, share, details and home buttons.
// A score that entered the local top ten gets a name field once the results are in, and
// a sixth button opens the top ten as a list. It submits the score to the leaderboard and
// saves the local ranking when it leaves.
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/nodes/Widget.h"

#include <memory>

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
class TextField;
} // namespace engine

class CRankingLayer : public engine::Layer {
public:
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // Runs the shake and, when it ends, the continue check.
    void update(float dt) override;

    // Starts the game-over show; newRecord: the score beat the best score.
    // Game over: the results are made, named "CRankingLayer", added to the game layer at
    // z-order 200 and told whether the score is a new best.
    static void OpenOn(engine::Node* gameLayer, bool newRecord);
    // The back key while the results are up, handed to them.
    static void PassBackKeyTo(engine::Node* resultsLayer);
    void InitRankData(bool newRecord);
    // Offers the continue when the player can pay for it, else shows the results.
    void OpenContinuePanel();
    // Builds and animates the results (once).
    void CreateRankUI();
    // A continue paid with one continue item / with `price` santa coins: the game goes on
    // only when the payment went through; otherwise the results are shown.
    void PopUpResult_UseItem();
    void PopUpResult_UseCoint(unsigned price);
    void OpenDetailWindow();
    void CloseDetailWindow();
    // The name of this game's entry in the top ten: a field (the last name given already
    // in it) with an OK button beside the score. Return or OK names the entry and saves
    // it; an empty name, the back key or leaving keeps "No Name".
    void OpenNameField();
    void SubmitName();
    void CloseNameField();
    // The local top ten, this game's entry marked; on the desktop the leaderboard button
    // opens it too (the platform answers the sign-in request with it).
    void OpenRankingList();
    // The back key: closes the top-ten list, or the details, or the name field, or declines
    // the continue offer, or leaves for the menu once the results have arrived; ignored
    // while they fly in.
    void DoBackKeyAction();
    // Every button of this layer: acts when a touch ends on it.
    void buttonEvent(engine::Node* sender, engine::Widget::TouchEventType type);

    bool IsNewRecord() const { return m_bNewRecord; }
    bool CanLeave() const { return m_bCanLeave; }
    bool IsRankUICreated() const { return m_bRankUICreated; }
    bool IsDetailWindowOpen() const;
    engine::Node* GetDetailWindow() const { return m_pDetailWindow; }
    bool IsNameFieldOpen() const { return m_pNameField != nullptr; }
    engine::TextField* GetNameField() const { return m_pNameField; }
    bool IsRankingListOpen() const;
    // This game's place in the ranking (0 = first), or -1 when it is not in the top ten.
    int GetRankIndex() const { return m_nRankIndex; }

    // How long after the results start the name field comes: once every button is in.
    static constexpr float NAME_FIELD_DELAY = 2.2f;

private:
    void Continue();
    // The keyboard belongs to the name field exactly while nothing covers it.
    void UpdateNameFocus();

    std::shared_ptr<engine::EventListenerTouchOneByOne> m_pTouchListener;
    engine::Sprite* m_pGameOverSprite = nullptr;
    engine::Vec2 m_vGameOverPos;
    float m_fShakeTime = 0;
    bool m_bNewRecord = false;
    bool m_bCanLeave = false;
    bool m_bRankUICreated = false;
    engine::Label* m_pScoreText = nullptr;
    engine::Label* m_pNewLabel = nullptr;
    engine::Button* m_pRetryButton = nullptr;
    engine::Button* m_pRankButton = nullptr;
    engine::Button* m_pShareButton = nullptr;
    engine::Button* m_pHomeButton = nullptr;
    engine::Button* m_pDetailButton = nullptr;
    engine::Node* m_pDetailWindow = nullptr;
    engine::Button* m_pDetailCloseButton = nullptr;
    engine::Button* m_pRankingListButton = nullptr;
    int m_nRankIndex = -1;
    engine::Node* m_pNameRow = nullptr;
    engine::TextField* m_pNameField = nullptr;
    engine::Button* m_pNameOkButton = nullptr;
};
