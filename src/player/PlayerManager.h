#pragma once
// Everything the game knows about the player: santa coins, costumes, items, the best score
// and the local ranking, a few one-shot flags, and the figures of the game in progress.
// It owns the rules of the economy and the two save files "player_data.json" and
// "rankData_dev.json".
#include "data/CostumeData.h"
#include "data/ItemInfo.h"
#include "engine/core/NodeHandle.h"
#include "player/RankData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPlayerManager {
public:
    static CPlayerManager* m_pInstance;
    static CPlayerManager* Create();
    static void Release();
    // The one way to the manager. The application makes it before the first scene and
    // releases it after the last, so everything the game runs finds it there; a call
    // outside that time is a fault, and stops the program at once.
    static CPlayerManager& GetInstance();

    static constexpr size_t MAX_RANK_COUNT = 10;
    static constexpr int32_t FREE_GIFT_INTERVAL = 300;  // seconds between free gifts
    static constexpr const char* PLAYER_FILE = "player_data.json";
    static constexpr const char* RANK_FILE = "rankData_dev.json";
    // The name last given to a ranking entry, offered for the next one. A file of its own
    // (the name's UTF-8 text and nothing else), so the three save files keep their formats.
    static constexpr const char* LAST_NAME_FILE = "last_name.txt";

    void Init();
    void Update(float dt);

    // The game in progress.
    void InitGameData();
    void AddScore(unsigned points);
    bool AddRankData(unsigned score);
    // The game just over goes on after a continue. One game makes one entry in the ranking:
    // the one its game over made is replaced by the one its final game over makes, and that
    // one is a new best when the game beat the best score it started with.
    void GameContinued();
    void ClearPlayerData();

    // Naming the entry of the game just finished. Its place in the ranking (0 = first)
    // while it waits for a name, or -1: that game did not reach the top ten, or the
    // ranking has been saved, cleared or loaded since (equal scores cannot confuse it: the
    // place is the one AddRankData put it in).
    int GetNewRankIndex() const { return m_nNewRankIndex; }
    // Gives that entry the typed name, cleaned by CleanRankName. True when it took it;
    // false, and nothing changed, when no entry is waiting or nothing is left of the name
    // (the entry then stays "No Name"). The ranking is saved at once, and the name is kept
    // in LAST_NAME_FILE to be offered next time.
    bool NameNewRankEntry(const std::string& typed);
    // The name last given ("" before the first one, or when its file was unusable).
    const std::string& GetLastRankName() const { return m_strLastRankName; }
    // What is kept of a typed name: valid UTF-8 only, no control characters nor characters
    // that hide or reorder text, spaces at the ends trimmed, at most RANK_NAME_MAX_CHARS
    // characters (cut between characters as a reader counts them, never inside one).
    static std::string CleanRankName(const std::string& typed);

    // Santa coins.
    void AddSantaCoin(unsigned n);
    unsigned GetSantaCoin() const { return m_nSantaCoin; }
    bool HasSantaCoin(unsigned n) const { return m_nSantaCoin >= n; }
    bool ConsumeSantaCoin(unsigned n);

    // Items.
    unsigned GetItemCount(ITEM_KIND kind) const;
    bool HasItem(ITEM_KIND kind) const { return GetItemCount(kind) != 0; }
    void AddItem(ITEM_KIND kind, unsigned n);
    bool BuyItem(ITEM_KIND kind);
    bool ConsumeItem(ITEM_KIND kind);

    // Costumes.
    unsigned GetEquiped(COSTUME_PART part) const;
    void Equip(COSTUME_PART part, unsigned id);
    bool HasCostume(unsigned id) const;
    bool BuyCostume(unsigned id);
    const std::vector<unsigned>& GetHasCostumes() const { return m_vecHasCostumes; }

    // Flags and timers.
    void SetEvaluated(bool evaluated);
    bool IsEvaluated() const { return m_bEvaluated; }
    void SetTutorial(bool seen);
    bool IsTutorial() const { return m_bTutorial; }
    void SetFreeGiftTimeData();
    int32_t GetFreeGiftTime() const { return m_nFreeGiftTime; }
    // Seconds until the next free gift may be taken (0 or less: now). No gift is due more
    // than one wait ahead: a later time (the clock was set back since it was taken) is
    // brought to one wait from the moment it is first seen, and saved so, so the countdown
    // runs from there.
    int64_t GetFreeGiftRemainTime();
    void SetWaitForVideoAdsReturn(bool wait);
    bool IsWaitForVideoAdsReturn() const { return m_bWaitForVideoAdsReturn; }
    bool CheckGetXMasPresent() const;
    void GetXMasPresent();
    unsigned GetXmasPresentGetYear() const { return m_nXmasPresentGetYear; }

    // Results of the game in progress and the ranking.
    unsigned GetScore() const { return m_nScore; }
    unsigned GetBestScore() const { return m_nBestScore; }
    unsigned GetPresentCount() const { return m_nPresentCount; }
    void SetPresentCount(unsigned n) { m_nPresentCount = n; }
    unsigned GetComboCount() const { return m_nComboCount; }
    void SetComboCount(unsigned n) { m_nComboCount = n; }
    unsigned GetComboBonus() const { return m_nComboBonus; }
    // Read only: the ranking changes through AddRankData, NameNewRankEntry and the loaders.
    const std::vector<RANK_DATA>& GetRankData() const { return m_vecRankData; }

    // The save files.
    void SaveData();
    void LoadData();
    void SaveRankData();
    void LoadRankData();
    void LoadLastRankName();
    // The files' contents, and the readers behind LoadData/LoadRankData on a file's text
    // (false, nothing changed, when it does not parse).
    std::string MakePlayerJson() const;
    std::string MakeRankJson() const;
    bool ApplyPlayerData(const std::string& text);
    bool ApplyRankData(const std::string& text);

    // The screens above the player state hook in here (the app and the game scene wire
    // them): the HUD's score, the hit effect, the gift reveal of the Christmas present and
    // the wait overlay. Unset hooks show nothing. The forms with an owner set one that is
    // dropped as soon as `owner` leaves the scene or is freed, so a layer that has gone is
    // never called; the others take a hook that lasts until it is replaced (the app's),
    // made with engine::withoutOwner, or {} to clear it.
    void SetScoreChangedHandler(engine::OwnedCallback<void(unsigned score)> handler) { m_fnScoreChanged = std::move(handler); }
    void SetScoreChangedHandler(engine::Node* owner, std::function<void(unsigned score)> handler)
    {
        m_fnScoreChanged = {owner, std::move(handler)};
    }
    void SetHitEffectHandler(engine::OwnedCallback<void()> handler) { m_fnHitEffect = std::move(handler); }
    void SetHitEffectHandler(engine::Node* owner, std::function<void()> handler) { m_fnHitEffect = {owner, std::move(handler)}; }
    // Must open the 1000-coin gift reveal on the menu (which adds the coins and saves).
    void SetXMasPresentHandler(engine::OwnedCallback<void()> handler) { m_fnXMasPresent = std::move(handler); }
    void SetXMasPresentHandler(engine::Node* owner, std::function<void()> handler)
    {
        m_fnXMasPresent = {owner, std::move(handler)};
    }
    void SetWaitLayerHandler(engine::OwnedCallback<void(bool show)> handler) { m_fnShowWaitLayer = std::move(handler); }
    void SetWaitLayerHandler(engine::Node* owner, std::function<void(bool show)> handler)
    {
        m_fnShowWaitLayer = {owner, std::move(handler)};
    }

    // The state itself, under the names the game scenes use (they count deliveries and
    // combos straight into the figures of the game in progress).
    unsigned m_nBestScore = 0;
    std::vector<RANK_DATA> m_vecRankData;
    std::array<unsigned, ITEM_KIND_COUNT> m_nItemCount{};
    bool m_bEvaluated = false;
    int32_t m_nFreeGiftTime = 0;
    bool m_bTutorial = false;
    unsigned m_nXmasPresentGetYear = 0;
    unsigned m_nScore = 0;
    unsigned m_nPresentCount = 0;
    unsigned m_nComboCount = 0;
    unsigned m_nSantaCoin = 0;
    std::array<unsigned, COSTUME_PART_COUNT> m_nEquiped{};
    std::vector<unsigned> m_vecHasCostumes;
    unsigned m_nComboBonus = 0;
    bool m_bWaitForVideoAdsReturn = false;

private:
    int m_nNewRankIndex = -1;
    // The best score before the last entry was made, and, for a game continued after it,
    // that entry's place (-1: it did not reach the top ten) and the best the game began with.
    unsigned m_nBestBeforeLastEntry = 0;
    bool m_bGameContinued = false;
    int m_nContinuedRankIndex = -1;
    unsigned m_nBestBeforeGame = 0;
    std::string m_strLastRankName;

    CPlayerManager() = default;
    void RegisterInspector() const;

    engine::OwnedCallback<void(unsigned)> m_fnScoreChanged;
    engine::OwnedCallback<void()> m_fnHitEffect;
    engine::OwnedCallback<void()> m_fnXMasPresent;
    engine::OwnedCallback<void(bool)> m_fnShowWaitLayer;
};
