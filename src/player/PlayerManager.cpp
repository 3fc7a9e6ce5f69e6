/*
 * Holds the player's state in one shared instance, with rules that change it and JSON readers and
 * writers that carry it to and from the save files. Init loads the files into the fields; after
 * that the fields are the truth and each save rewrites a whole file from them. Purchases,
 * equipping, AddItem and the flag setters save at once, while adding or consuming coins and
 * consuming items change memory only and need a later SaveData. A game runs from InitGameData
 * through AddScore to AddRankData, then NameNewRankEntry or SaveRankData; GameContinued comes
 * between two AddRankData calls of the same game.
 */
#include "player/PlayerManager.h"

#include "data/DataManager.h"
#include "data/JsonRead.h"
#include "engine/services/Clock.h"
#include "engine/tooling/Inspectors.h"
#include "engine/services/Log.h"
#include "data/SaveFile.h"
#include "engine/services/Utf8.h"

#include <algorithm>
#include <limits>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

CPlayerManager* CPlayerManager::m_pInstance = nullptr;

namespace {

constexpr unsigned kMaxUnsigned = std::numeric_limits<unsigned>::max();

// Balances and counts stop at the top instead of wrapping round to nothing.
unsigned addCapped(unsigned a, unsigned b) { return b > kMaxUnsigned - a ? kMaxUnsigned : a + b; }

// Indexed by the COSTUME_PART value for both writing and reading, so the order here must follow
// the enum. Swapping two keys would load existing saves with the parts exchanged.
const char* const kEquipKeys[COSTUME_PART_COUNT] = {
    "equip_cos_hat",  "equip_cos_glasses", "equip_cos_mustache",  "equip_cos_eyebrow",
    "equip_cos_nose", "equip_cos_neck",    "equip_cos_cloth_one",
};

const char* const kWriteFailed = "[12321] Failed to Write File";

} // namespace

// Highest score first. Equal scores compare false both ways, which the sort requires and which
// lets the stable sort keep their order.
bool scoreComp(const RANK_DATA& a, const RANK_DATA& b) { return a.score > b.score; }

// --- lifetime ---------------------------------------------------------------------------

CPlayerManager* CPlayerManager::Create()
{
    // A second call returns the instance already there with its state untouched, and the inspector
    // is registered only once.
    if (!m_pInstance) {
        m_pInstance = new CPlayerManager();
        m_pInstance->RegisterInspector();
    }
    return m_pInstance;
}

void CPlayerManager::Release()
{
    // The dump entry goes before the object it reports on. Calling this with no instance is
    // harmless to the pointer, since deleting null does nothing.
    engine::Inspectors::remove("playerManager");
    delete m_pInstance;
    m_pInstance = nullptr;
}

CPlayerManager& CPlayerManager::GetInstance()
{
    if (!m_pInstance) engine::fatal("CPlayerManager::GetInstance() before Create() or after Release()");
    return *m_pInstance;
}

void CPlayerManager::Init()
{
    LoadData();
    LoadRankData();
    LoadLastRankName();
}

void CPlayerManager::Update(float) {}

// --- the game in progress ---------------------------------------------------------------

void CPlayerManager::InitGameData()
{
    m_nScore = 0;
    m_nPresentCount = 0;
    m_nComboCount = 0;
    m_nComboBonus = 0;
    // Forgetting the continue here makes the next AddRankData add an entry of its own instead of
    // replacing one from the previous game.
    m_bGameContinued = false;
    m_nContinuedRankIndex = -1;
}

void CPlayerManager::AddScore(unsigned points)
{
    // Single precision on purpose: the bonus the player sees is the one this rounding gives.
    float exact = (static_cast<float>(points) * static_cast<float>(m_nComboCount)) * 0.1f;
    // The bonus is a tenth of the points for each combo step: 50 points at combo 3 give 15, so the
    // score rises by 65, and at combo 0 there is no bonus. Converting a float of 2^32 or more to
    // unsigned is undefined, hence the test before the cast.
    unsigned bonus = exact >= 4294967296.0f ? kMaxUnsigned : static_cast<unsigned>(exact);
    m_nComboBonus = addCapped(m_nComboBonus, bonus);
    // The inner sum is capped as well, because a wrapped points-plus-bonus would add a small
    // number to the score.
    m_nScore = addCapped(m_nScore, addCapped(points, bonus));
    if (m_fnScoreChanged) m_fnScoreChanged(m_nScore);
    if (m_fnHitEffect) m_fnHitEffect();
}

bool CPlayerManager::AddRankData(unsigned score)
{
    // Read before m_nBestScore is raised below; afterwards the comparison could not tell a new
    // best from an old one.
    unsigned bestBefore = m_nBestScore;
    if (m_bGameContinued) {
        // Saving the ranking since names and flags the entry but never moves it.
        if (m_nContinuedRankIndex >= 0 && static_cast<size_t>(m_nContinuedRankIndex) < m_vecRankData.size())
            m_vecRankData.erase(m_vecRankData.begin() + m_nContinuedRankIndex);
        // Example: the best is 500 and a game ends at 600, which raises m_nBestScore to 600. If it
        // is continued and ends at 600 again, the comparison is with 500, so it still counts as a
        // new best.
        bestBefore = m_nBestBeforeGame;
        m_bGameContinued = false;
        m_nContinuedRankIndex = -1;
    }
    // Kept for GameContinued. After a continue this is still the best from before the game began,
    // so a second continue in the same game compares with the right score too.
    m_nBestBeforeLastEntry = bestBefore;
    const bool best = bestBefore < score;
    if (m_nBestScore < score) m_nBestScore = score;
    // Stable, so a new score equal to older ones goes behind them: after the sort it stands
    // right behind every older entry of at least its score, whatever order a hand-edited
    // file had.
    const auto place = std::count_if(m_vecRankData.begin(), m_vecRankData.end(),
                                     [score](const RANK_DATA& entry) { return entry.score >= score; });
    // With 90, 70, 70, 40 in the list and a new 70, three entries score at least as much, so place
    // is 3. The sort moves the appended entry to index 3, ahead of the 40.
    m_vecRankData.push_back(RANK_DATA{});
    m_vecRankData.back().score = score;
    std::stable_sort(m_vecRankData.begin(), m_vecRankData.end(), scoreComp);
    if (m_vecRankData.size() > MAX_RANK_COUNT) m_vecRankData.resize(MAX_RANK_COUNT);
    // When ten entries score at least as much, place is 10 and the resize has just cut the new
    // entry off, so no entry waits for a name.
    m_nNewRankIndex = place < static_cast<long>(MAX_RANK_COUNT) ? static_cast<int>(place) : -1;
    return best;
}

void CPlayerManager::GameContinued()
{
    m_bGameContinued = true;
    // Copies the place that AddRankData left, so this must run after it and before SaveRankData or
    // a load, which set m_nNewRankIndex to -1. Once copied, the place survives a save, and the
    // next AddRankData can still remove the old entry.
    m_nContinuedRankIndex = m_nNewRankIndex;
    m_nBestBeforeGame = m_nBestBeforeLastEntry;
}

void CPlayerManager::ClearPlayerData()
{
    // Clears only the best score and the ranking, along with the marks that point into it. Coins,
    // items and costumes stay, and the files keep their contents until the next save.
    m_nBestScore = 0;
    m_vecRankData.clear();
    m_nNewRankIndex = -1;
    m_bGameContinued = false;
    m_nContinuedRankIndex = -1;
}

std::string CPlayerManager::CleanRankName(const std::string& typed)
{
    // Trimmed before the cut, so leading spaces do not use up the name, and after it, so a
    // cut that ends on a space does not keep it.
    const std::string whole = engine::utf8::trim(engine::utf8::clean(typed, std::numeric_limits<size_t>::max()));
    return engine::utf8::trim(engine::utf8::clean(whole, RANK_NAME_MAX_CHARS));
}

bool CPlayerManager::NameNewRankEntry(const std::string& typed)
{
    // The index is checked against the list as well as for -1, because m_vecRankData is public and
    // may have been changed from outside.
    if (m_nNewRankIndex < 0 || static_cast<size_t>(m_nNewRankIndex) >= m_vecRankData.size()) return false;
    RANK_DATA& entry = m_vecRankData[static_cast<size_t>(m_nNewRankIndex)];
    if (!entry.needName || !entry.isNew) return false;
    const std::string name = CleanRankName(typed);
    if (name.empty()) return false;
    entry.name = name;
    // Must be cleared before SaveRankData, which overwrites the name of any entry still needing
    // one with RANK_NO_NAME. The save also resets m_nNewRankIndex, so a second call for the same
    // entry is refused.
    entry.needName = false;
    m_strLastRankName = name;
    // Kept at once: a name typed is not lost to a crash before the results are left.
    SaveRankData();
    WriteSaveFile(LAST_NAME_FILE, name, "last_name.txt: the name could not be saved; it is offered until the game ends");
    return true;
}

void CPlayerManager::LoadLastRankName()
{
    const std::string text = ReadSaveFile(LAST_NAME_FILE);
    if (text.empty()) return; // no name given yet
    // A hand-edited file may end in a line break; anything else the game could not have
    // written is not offered.
    const std::string name = engine::utf8::trim(engine::utf8::clean(text, std::numeric_limits<size_t>::max()));
    // Validity is judged on the raw text, but length on the cleaned name, so a trailing line break
    // does not count towards the limit. A name that is too long is refused, not cut.
    if (!engine::utf8::isValid(text) || name.empty() || engine::utf8::characterCount(name) > RANK_NAME_MAX_CHARS) {
        engine::log("%s: not a name the game could have saved; no name is offered", LAST_NAME_FILE);
        return;
    }
    m_strLastRankName = name;
}

// --- santa coins and items ----------------------------------------------------------------

void CPlayerManager::AddSantaCoin(unsigned n) { m_nSantaCoin = addCapped(m_nSantaCoin, n); }

bool CPlayerManager::ConsumeSantaCoin(unsigned n)
{
    // All or nothing: the test keeps the unsigned balance from wrapping below zero. Nothing is
    // written here, so the spending reaches the file with the next SaveData.
    if (m_nSantaCoin < n) return false;
    m_nSantaCoin -= n;
    return true;
}

unsigned CPlayerManager::GetItemCount(ITEM_KIND kind) const
{
    // The cast turns a negative kind into a very large number, so one comparison guards both ends
    // of the array.
    return static_cast<unsigned>(kind) < ITEM_KIND_COUNT ? m_nItemCount[kind] : 0;
}

void CPlayerManager::AddItem(ITEM_KIND kind, unsigned n)
{
    if (static_cast<unsigned>(kind) >= ITEM_KIND_COUNT) return;
    m_nItemCount[kind] = addCapped(m_nItemCount[kind], n);
    SaveData();
}

bool CPlayerManager::BuyItem(ITEM_KIND kind)
{
    // Checked before any coins are taken, because AddItem returns silently on a bad kind and the
    // price would be gone for nothing.
    if (static_cast<unsigned>(kind) >= ITEM_KIND_COUNT) return false;
    const ITEM_INFO* info = CDataManager::GetInstance().GetItemInfo(kind);
    // A negative price in a damaged item file would hand out coins; such an item is not sold.
    if (!info || info->cost < 0) return false;
    unsigned price = static_cast<unsigned>(info->cost);
    if (m_nSantaCoin < price) return false;
    // Paid before AddItem, whose SaveData then writes the lower balance and the new item together.
    // The other order would save the item with the old balance.
    m_nSantaCoin -= price;
    AddItem(kind, 1);
    return true;
}

bool CPlayerManager::ConsumeItem(ITEM_KIND kind)
{
    // The zero test keeps the count from wrapping to the largest unsigned value. Unlike AddItem
    // this does not save, so the caller has to.
    if (static_cast<unsigned>(kind) >= ITEM_KIND_COUNT || m_nItemCount[kind] == 0) return false;
    --m_nItemCount[kind];
    return true;
}

// --- costumes -------------------------------------------------------------------------------

unsigned CPlayerManager::GetEquiped(COSTUME_PART part) const
{
    return static_cast<unsigned>(part) < COSTUME_PART_COUNT ? m_nEquiped[part] : 0;
}

void CPlayerManager::Equip(COSTUME_PART part, unsigned id)
{
    if (static_cast<unsigned>(part) >= COSTUME_PART_COUNT) return;
    // Any id is stored as given and ownership is not looked up, so a caller that cares asks
    // HasCostume first.
    m_nEquiped[part] = id;
    SaveData();
}

bool CPlayerManager::HasCostume(unsigned id) const
{
    return std::find(m_vecHasCostumes.begin(), m_vecHasCostumes.end(), id) != m_vecHasCostumes.end();
}

bool CPlayerManager::BuyCostume(unsigned id)
{
    // Refusing an owned costume before looking at the price prevents paying twice and keeps
    // m_vecHasCostumes free of duplicates.
    if (HasCostume(id)) return false;
    const COSTUME_DATA* costume = CDataManager::GetInstance().GetCostumeData(id);
    if (!costume || costume->cost < 0) return false;
    unsigned price = static_cast<unsigned>(costume->cost);
    if (m_nSantaCoin < price) return false;
    m_nSantaCoin -= price;
    // Payment and costume are both in memory before the single save, so the file never shows one
    // without the other. Buying does not equip the costume.
    m_vecHasCostumes.push_back(id);
    SaveData();
    return true;
}

// --- flags and timers -------------------------------------------------------------------------

void CPlayerManager::SetEvaluated(bool evaluated)
{
    m_bEvaluated = evaluated;
    SaveData();
}

void CPlayerManager::SetTutorial(bool seen)
{
    m_bTutorial = seen;
    SaveData();
}

void CPlayerManager::SetFreeGiftTimeData()
{
    // Stores the moment the next gift falls due, not the moment this one was taken: at clock time
    // 1000 the field becomes 1300.
    m_nFreeGiftTime = static_cast<int32_t>(engine::Clock::now() + FREE_GIFT_INTERVAL);
    SaveData();
}

int64_t CPlayerManager::GetFreeGiftRemainTime()
{
    const int64_t now = static_cast<int64_t>(engine::Clock::now());
    // Worked in 64 bits so the subtraction cannot overflow. With 1300 stored, a clock of 1240
    // gives 60 and one of 1400 gives -100, meaning the gift is due. A clock set back to 500 gives
    // 800, more than one wait, so the field is rewritten to 800 and 300 is returned.
    const int64_t remain = static_cast<int64_t>(m_nFreeGiftTime) - now;
    if (remain <= FREE_GIFT_INTERVAL) return remain;
    // Capping only the answer would show one wait for as long as the time lies ahead (an
    // hour, a year) and then count down from there: the wait itself is cut.
    m_nFreeGiftTime = static_cast<int32_t>(now + FREE_GIFT_INTERVAL);
    SaveData();
    return FREE_GIFT_INTERVAL;
}

void CPlayerManager::SetWaitForVideoAdsReturn(bool wait)
{
    m_bWaitForVideoAdsReturn = wait;
    if (m_fnShowWaitLayer) m_fnShowWaitLayer(false);
}

bool CPlayerManager::CheckGetXMasPresent() const
{
    std::tm local = engine::Clock::localNow();
    unsigned year = static_cast<unsigned>(local.tm_year + 1900);
    // tm_mon counts from 0, so 11 is December and the present is due from the 25th to the 31st.
    bool season = local.tm_mon == 11 && local.tm_mday >= 25;
    // A stored year of 0 means none was ever taken. After taking one in 2023 the test fails for
    // the rest of that December and passes again on 25 December 2024.
    return season && (m_nXmasPresentGetYear == 0 || m_nXmasPresentGetYear < year);
}

void CPlayerManager::GetXMasPresent()
{
    if (!CheckGetXMasPresent()) return;
    // The gift reveal is what hands out the coins; without it the present stays due
    // rather than being marked as taken and lost.
    if (!m_fnXMasPresent) {
        engine::log("Christmas present: no gift screen to hand it out, keeping it for later");
        return;
    }
    m_fnXMasPresent();
    // The year is recorded only after the hook has run, and it is what makes CheckGetXMasPresent
    // refuse a second present in the same season.
    m_nXmasPresentGetYear = static_cast<unsigned>(engine::Clock::localNow().tm_year + 1900);
    SaveData();
}

// --- the save files ---------------------------------------------------------------------------

std::string CPlayerManager::MakePlayerJson() const
{
    // The keys and value types here must match what ApplyPlayerData reads, or a saved value is
    // lost on the next load.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("santa_coin");
    w.Uint(m_nSantaCoin);
    for (unsigned part = 0; part < COSTUME_PART_COUNT; ++part) {
        w.Key(kEquipKeys[part]);
        w.Uint(m_nEquiped[part]);
    }
    w.Key("hasCostumes");
    w.StartArray();
    for (unsigned id : m_vecHasCostumes) {
        w.StartObject();
        w.Key("costumeID");
        w.Uint(id);
        w.EndObject();
    }
    w.EndArray();
    w.Key("hasItems");
    w.StartArray();
    // Each kind is written, zero counts included. The itemID is the enum value itself, so
    // renumbering ITEM_KIND would hand saved counts to other items.
    for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
        w.StartObject();
        w.Key("itemID");
        w.Uint(kind);
        w.Key("count");
        w.Uint(m_nItemCount[kind]);
        w.EndObject();
    }
    w.EndArray();
    w.Key("evaluated");
    w.Bool(m_bEvaluated);
    w.Key("getFreeGiftTime");
    w.Int(m_nFreeGiftTime);
    w.Key("tutorial");
    w.Bool(m_bTutorial);
    w.Key("xmasPresentGetYear");
    w.Uint(m_nXmasPresentGetYear);
    w.EndObject();
    return buffer.GetString();
}

// Writes the whole state each time, so earlier unsaved changes, such as coins added or an item
// consumed, go out with whichever save comes next.
void CPlayerManager::SaveData() { WriteSaveFile(PLAYER_FILE, MakePlayerJson(), kWriteFailed); }

bool CPlayerManager::ApplyPlayerData(const std::string& text)
{
    rapidjson::Document doc;
    // Nothing is assigned until the text has parsed, which is what leaves the state untouched on
    // failure.
    if (!json_read::ParseObject(text, doc)) return false;

    // Missing keys are treated in two ways. Coins, flags, gift time and present year keep the
    // value already in memory, while equipment, costumes and item counts are reset to empty or
    // zero.
    if (auto coins = json_read::Uint(doc, "santa_coin")) m_nSantaCoin = *coins;
    for (unsigned part = 0; part < COSTUME_PART_COUNT; ++part)
        m_nEquiped[part] = json_read::Uint(doc, kEquipKeys[part]).value_or(0);

    m_vecHasCostumes.clear();
    if (const rapidjson::Value* owned = json_read::Array(doc, "hasCostumes")) {
        for (const auto& entry : owned->GetArray()) {
            auto id = json_read::Uint(entry, "costumeID");
            // The list never holds "no costume" or the same costume twice.
            if (id && *id != 0 && !HasCostume(*id)) m_vecHasCostumes.push_back(*id);
        }
    }

    m_nItemCount.fill(0);
    if (const rapidjson::Value* items = json_read::Array(doc, "hasItems")) {
        for (const auto& entry : items->GetArray()) {
            auto id = json_read::Uint(entry, "itemID");
            auto count = json_read::Uint(entry, "count");
            // The range test protects the array index and skips unknown ids. An entry without a
            // count reads as 0, and if an id appears twice the later entry wins.
            if (id && *id < ITEM_KIND_COUNT) m_nItemCount[*id] = count.value_or(0);
        }
    }

    // Testing for the member first separates a missing flag, which keeps its current value, from
    // one that is present and not true, which clears it.
    if (json_read::Member(doc, "evaluated")) m_bEvaluated = json_read::IsTrue(doc, "evaluated");
    if (json_read::Member(doc, "tutorial")) m_bTutorial = json_read::IsTrue(doc, "tutorial");
    if (auto t = json_read::Int(doc, "getFreeGiftTime")) m_nFreeGiftTime = *t;
    if (auto year = json_read::Uint(doc, "xmasPresentGetYear")) m_nXmasPresentGetYear = *year;
    return true;
}

void CPlayerManager::LoadData()
{
    std::string text = ReadSaveFile(PLAYER_FILE);
    // A file that does not parse is only reported; the fields stay as they were and the game goes
    // on with them.
    if (!ApplyPlayerData(text)) LogSaveParseError(PLAYER_FILE, text);
}

std::string CPlayerManager::MakeRankJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    // Stored apart from the list, because the best score is a field of its own and is not worked
    // out from the ranking on load.
    w.Key("BestScore");
    w.Uint(m_nBestScore);
    w.Key("rankDatas");
    w.StartArray();
    size_t written = 0;
    for (const RANK_DATA& entry : m_vecRankData) {
        // The count is compared before it is raised, so ten entries are written and the loop stops
        // at the eleventh. The list can be longer than that, since ApplyRankData keeps each entry
        // of a file.
        if (written++ == MAX_RANK_COUNT) break;
        w.StartObject();
        w.Key("score");
        w.Uint(entry.score);
        w.Key("name");
        // The conditional yields a temporary string, and binding it to a const reference keeps it
        // alive until the end of the loop body.
        const std::string& name = entry.needName ? std::string(RANK_NO_NAME) : entry.name;
        // Passing the length writes the whole name even if it holds a zero byte, where a plain C
        // string would stop.
        w.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return buffer.GetString();
}

void CPlayerManager::SaveRankData()
{
    // Names still missing are stored, and from now on shown, as "No Name".
    m_nNewRankIndex = -1;
    size_t seen = 0;
    for (RANK_DATA& entry : m_vecRankData) {
        if (seen++ == MAX_RANK_COUNT) break;
        if (entry.needName) entry.name = RANK_NO_NAME;
        entry.needName = false;
        entry.isNew = false;
    }
    // The entries are settled first because the JSON is built from them; file and memory then
    // agree on the names.
    WriteSaveFile(RANK_FILE, MakeRankJson(), kWriteFailed);
}

bool CPlayerManager::ApplyRankData(const std::string& text)
{
    rapidjson::Document doc;
    if (!json_read::ParseObject(text, doc)) return false;
    m_vecRankData.clear();
    // The old place refers to the list just cleared, and following it would name some entry of the
    // loaded one.
    m_nNewRankIndex = -1;
    if (const rapidjson::Value* list = json_read::Array(doc, "rankDatas")) {
        for (const auto& item : list->GetArray()) {
            RANK_DATA entry;
            entry.needName = false;
            entry.isNew = false;
            // A missing score reads as 0. Entries stay in file order here; sorting and cutting to
            // ten wait for the next AddRankData.
            entry.score = json_read::Uint(item, "score").value_or(0);
            // Names are kept as the file has them, long ones too (a hand-edited or older
            // file), so the next save writes them back; the screens show the first
            // RANK_NAME_MAX_CHARS characters. What is no text (invalid UTF-8) reads as
            // unnamed, and what could hide or reorder it is dropped.
            const std::string name = json_read::String(item, "name").value_or("");
            entry.name = engine::utf8::isValid(name) ? engine::utf8::clean(name, std::numeric_limits<size_t>::max())
                                                     : std::string(RANK_NO_NAME);
            m_vecRankData.push_back(std::move(entry));
        }
    }
    if (auto best = json_read::Uint(doc, "BestScore")) m_nBestScore = *best;
    return true;
}

void CPlayerManager::LoadRankData()
{
    std::string text = ReadSaveFile(RANK_FILE);
    if (!ApplyRankData(text)) LogSaveParseError(RANK_FILE, text);
}

// --- dump ---------------------------------------------------------------------------------

void CPlayerManager::RegisterInspector() const
{
    engine::Inspectors::add("playerManager", [](engine::JsonWriter& out) {
        // Looked up at each dump instead of being captured, so the callback holds no pointer of
        // its own to the manager. With no instance the dump is an empty object.
        const CPlayerManager* self = CPlayerManager::m_pInstance;
        out.StartObject();
        if (self) {
            auto uintField = [&out](const char* key, unsigned v) {
                out.Key(key);
                out.Uint(v);
            };
            uintField("santaCoin", self->m_nSantaCoin);
            uintField("bestScore", self->m_nBestScore);
            uintField("score", self->m_nScore);
            uintField("presentCount", self->m_nPresentCount);
            uintField("comboCount", self->m_nComboCount);
            uintField("comboBonus", self->m_nComboBonus);
            uintField("itemContinue", self->m_nItemCount[ITEM_KIND_CONTINUE]);
            uintField("itemComboKeep", self->m_nItemCount[ITEM_KIND_COMBO_KEEP]);
            uintField("xmasPresentGetYear", self->m_nXmasPresentGetYear);
            out.Key("freeGiftTime");
            out.Int(self->m_nFreeGiftTime);
            out.Key("evaluated");
            out.Bool(self->m_bEvaluated);
            out.Key("tutorial");
            out.Bool(self->m_bTutorial);
            out.Key("waitForVideoAdsReturn");
            out.Bool(self->m_bWaitForVideoAdsReturn);
            out.Key("equiped");
            out.StartArray();
            for (unsigned id : self->m_nEquiped) out.Uint(id);
            out.EndArray();
            out.Key("hasCostumes");
            out.StartArray();
            for (unsigned id : self->m_vecHasCostumes) out.Uint(id);
            out.EndArray();
            out.Key("newRankIndex");
            out.Int(self->m_nNewRankIndex);
            out.Key("lastRankName");
            out.String(self->m_strLastRankName);
            out.Key("ranking");
            out.StartArray();
            for (const RANK_DATA& r : self->m_vecRankData) {
                out.StartObject();
                out.Key("score");
                out.Uint(r.score);
                out.Key("name");
                out.String(r.name);
                out.Key("needName");
                out.Bool(r.needName);
                out.Key("isNew");
                out.Bool(r.isNew);
                out.EndObject();
            }
            out.EndArray();
        }
        out.EndObject();
    });
}
