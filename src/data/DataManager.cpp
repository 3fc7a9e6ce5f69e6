/*
 * Loads the game's JSON tables into one process-wide manager and builds the present queue of each
 * game from them. Init fills the tables through static or member parsers that take a file's whole
 * text, and the getters then answer from memory. A game starts with InitNextPresentList, which
 * fills the caller's queue and records the level-up thresholds; CheckAndRefillNextPresentList then
 * tops up that same queue as it runs short. The queue belongs to the caller, while the thresholds
 * stay here for CheckLevelUp. Create must come before any use through GetInstance, and Release
 * ends it.
 */
#include "data/DataManager.h"

#include "data/JsonRead.h"
#include "data/SaveFile.h"
#include "engine/services/FileUtils.h"
#include "engine/tooling/Inspectors.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "bridge/PlatformBridge.h"

#include <limits>

CDataManager* CDataManager::m_pInstance = nullptr;

namespace {

constexpr unsigned kFirstLevel = 1;
constexpr unsigned kLastLevel = 5;
// The levels whose patterns open every game, and the endless set that keeps it going.
constexpr unsigned kOpeningLevels[] = {1, 2, 3};
constexpr unsigned kRefillLevel = 5;
// A queue of 10 is refilled, one of 11 is left alone.
constexpr size_t kRefillBelow = 11;

// Shared frame of the table parsers: `fill` gets each element of the named array and decides
// itself whether to add it. The result tells only whether the text parsed, so an object without
// that array succeeds and adds nothing. The table is not cleared here; the caller does that.
template <typename Table, typename Fill>
bool parseArrayOf(const std::string& text, const char* arrayKey, Table& table, Fill fill)
{
    rapidjson::Document doc;
    if (!json_read::ParseObject(text, doc)) return false;
    if (const rapidjson::Value* entries = json_read::Array(doc, arrayKey))
        for (const auto& entry : entries->GetArray()) fill(entry, table);
    return true;
}

// Hands `parsed` back unchanged, so a caller can log and decide whether to go on in one
// expression. The text is needed only to tell a missing or empty file from a damaged one.
bool loadLogged(const char* path, const std::string& text, bool parsed)
{
    if (!parsed)
        engine::log("%s: %s, its table stays empty", path,
                    text.empty() ? "missing or empty" : "not a JSON object");
    return parsed;
}

} // namespace

// --- lifetime ---------------------------------------------------------------------------

CDataManager* CDataManager::Create()
{
    if (!m_pInstance) {
        m_pInstance = new CDataManager();
        // Registered once per instance, and after the pointer is set, because the dump reads the
        // manager through m_pInstance. A second Create returns the existing manager without
        // registering again.
        m_pInstance->RegisterInspector();
    }
    return m_pInstance;
}

void CDataManager::Release()
{
    // The inspector goes first, so no dump can be asked of a manager that is being deleted.
    // Clearing the pointer afterwards lets Create make a new one and makes a late GetInstance stop
    // the program rather than return a dead object.
    engine::Inspectors::remove("dataManager");
    delete m_pInstance;
    m_pInstance = nullptr;
    // The next run (a test's next boot) learns about its save files afresh.
    ResetSaveFiles();
}

CDataManager& CDataManager::GetInstance()
{
    if (!m_pInstance) engine::fatal("CDataManager::GetInstance() before Create() or after Release()");
    return *m_pInstance;
}

CDataManager::CDataManager() = default;

// The level table is cleared first because LevelData appends to a level's entry; without that, a
// second Init would double each pattern. Calling this again also draws the present colours anew.
// The language comes from the Java side as a plain number, so the values GetLocalizeData returns
// must stay equal to those of LANGUAGE_KIND.
void CDataManager::Init()
{
    InitImageFileNames();
    m_Config.LoadConfigData();
    m_mapLevelData.clear();
    for (unsigned level = kFirstLevel; level <= kLastLevel; ++level) LevelData(level, &m_mapLevelData);
    LoadCostumeData();
    LoadTextData(static_cast<LANGUAGE_KIND>(GetLocalizeData()));
}

// --- texts and catalogues -------------------------------------------------------------

bool CDataManager::ParseTextTable(const std::string& text, std::map<uint32_t, std::string>& table)
{
    return parseArrayOf(text, "texts", table, [](const rapidjson::Value& entry, auto& out) {
        auto id = json_read::Uint(entry, "textID");
        auto str = json_read::String(entry, "text");
        if (id && str) out.emplace(*id, std::move(*str));  // the first of a repeated id stays
    });
}

// Only the id is required; a missing cost becomes 0 and missing strings become empty. As with the
// texts, emplace keeps the first entry of a repeated id.
bool CDataManager::ParseItemTable(const std::string& text, std::map<uint32_t, ITEM_INFO>& table)
{
    return parseArrayOf(text, "itemInfo", table, [](const rapidjson::Value& entry, auto& out) {
        auto id = json_read::Uint(entry, "itemID");
        if (!id) return;
        ITEM_INFO info;
        info.itemID = *id;
        info.cost = json_read::Int(entry, "cost").value_or(0);
        info.iconFilePath = json_read::String(entry, "iconFilePath").value_or("");
        info.name = json_read::String(entry, "name").value_or("");
        info.desc = json_read::String(entry, "desc").value_or("");
        out.emplace(*id, std::move(info));
    });
}

// Replaces the three language tables together, so it can also be used to change language later.
// Pointers obtained earlier from GetItemInfo do not survive this call, since the item table is
// cleared.
void CDataManager::LoadTextData(LANGUAGE_KIND language)
{
    struct Files {
        const char* texts;
        const char* costumeNames;
        const char* items;
        const char* font;
    };
    static const Files kKorean = {"data/texts_kr.json", "data/costume_name_kr.json",
                                  "data/item_info_kr.json", KOREAN_FONT};
    static const Files kEnglish = {"data/texts_us.json", "data/costume_name_us.json",
                                   "data/item_info_us.json", KOREAN_FONT};
    static const Files kJapanese = {"data/texts_jp.json", "data/costume_name_jp.json",
                                    "data/item_info_jp.json", JAPANESE_FONT};

    // An unknown language gets the Korean files, and is then recorded as Korean, since the
    // language tells the screens which texts are loaded.
    const Files* files = &kKorean;
    m_eLanguage = LANGUAGE_KIND_KR;
    if (language == LANGUAGE_KIND_US) files = &kEnglish, m_eLanguage = LANGUAGE_KIND_US;
    if (language == LANGUAGE_KIND_JP) files = &kJapanese, m_eLanguage = LANGUAGE_KIND_JP;
    // Language and font are settled before any file is read, so they match the request even when a
    // file fails. English shares the Korean font.
    m_strFontPath = files->font;
    m_mapText.clear();
    m_mapCostumeText.clear();
    m_mapItemInfo.clear();

    auto& fu = engine::FileUtils::getInstance();
    // The three files are read as a chain: once one does not parse, the later ones are
    // skipped, so the tables never mix a damaged language with a whole one.
    std::string text = fu.getStringFromFile(files->texts);
    // Tables read before the failure stay filled: if the costume names do not parse, the texts
    // remain, while costume names and items are empty. An empty table shows up as empty strings or
    // null from the getters.
    if (!loadLogged(files->texts, text, ParseTextTable(text, m_mapText))) return;
    text = fu.getStringFromFile(files->costumeNames);
    if (!loadLogged(files->costumeNames, text, ParseTextTable(text, m_mapCostumeText))) return;
    text = fu.getStringFromFile(files->items);
    loadLogged(files->items, text, ParseItemTable(text, m_mapItemInfo));
}

// The old catalogue is dropped before parsing, so a damaged file leaves no costumes at all, while
// the body and head placement keeps its previous values. Pointers from an earlier GetCostumeData
// are invalid after this call.
bool CDataManager::ParseCostumeData(const std::string& text)
{
    m_mapCostumeData.clear();
    rapidjson::Document doc;
    if (!json_read::ParseObject(text, doc)) return false;
    m_fBodyPosX = json_read::Float(doc, "bodyPosX").value_or(0.0f);
    m_fBodyPosY = json_read::Float(doc, "bodyPosY").value_or(0.0f);
    m_fHeadPosX = json_read::Float(doc, "headPosX").value_or(0.0f);
    m_fHeadPosY = json_read::Float(doc, "headPosY").value_or(0.0f);
    m_fBodyScale = json_read::Float(doc, "bodyScale").value_or(0.0f);
    m_fHeadScale = json_read::Float(doc, "headScale").value_or(0.0f);
    m_nEquipTest = json_read::Int(doc, "equipTest").value_or(0);

    const rapidjson::Value* list = json_read::Array(doc, "data");
    // A file without a costume list still counts as parsed; its body and head values have already
    // been taken.
    if (!list) return true;
    for (const auto& entry : list->GetArray()) {
        auto id = json_read::Uint(entry, "itemID");
        // Id 0 means "no costume" in the slots and the saves, so it can never be one.
        if (!id || *id == 0) {
            engine::log("data/costume.json: a costume without a usable itemID is left out");
            continue;
        }
        COSTUME_DATA costume;
        costume.itemID = *id;
        costume.cost = json_read::Int(entry, "cost").value_or(0);
        costume.posX = json_read::Float(entry, "posX").value_or(0.0f);
        costume.posY = json_read::Float(entry, "posY").value_or(0.0f);
        costume.scale = json_read::Float(entry, "scale").value_or(0.0f);
        costume.animate = json_read::IsTrue(entry, "animate");
        costume.hideEar = json_read::IsTrue(entry, "hideEar");
        // A missing part becomes an empty string, which matches no slot name and so ends up in the
        // hat slot, like a misspelled one.
        costume.part = GetEnum_COSTUME_PART(json_read::String(entry, "part").value_or(""));
        if (const rapidjson::Value* images = json_read::Array(entry, "images")) {
            for (const auto& img : images->GetArray()) {
                if (!img.IsObject()) continue;
                COSTUME_IMAGE_DATA layer;
                layer.strFile = json_read::String(img, "strFile").value_or("");
                layer.zOrder = json_read::Int(img, "zOrder").value_or(0);
                // Colours keep the low 8 bits of whatever integer the file holds.
                auto channel = [&img](const char* key) {
                    // For example, 300 becomes 44 and -1 becomes 255. Going through uint32_t gives
                    // negative numbers the same low-bits rule. A missing channel is 0.
                    return static_cast<uint8_t>(static_cast<uint32_t>(json_read::Int(img, key).value_or(0)));
                };
                layer.color = {channel("colorR"), channel("colorG"), channel("colorB")};
                costume.images.push_back(std::move(layer));
            }
        }
        // The first costume with a given id stays; a later one with the same id is ignored.
        m_mapCostumeData.emplace(costume.itemID, std::move(costume));
    }
    return true;
}

void CDataManager::LoadCostumeData()
{
    const char* path = "data/costume.json";
    std::string text = engine::FileUtils::getInstance().getStringFromFile(path);
    loadLogged(path, text, ParseCostumeData(text));
}

// The pointer refers into the table itself, so it holds only until the costumes are loaded again.
const COSTUME_DATA* CDataManager::GetCostumeData(unsigned id) const
{
    auto it = m_mapCostumeData.find(id);
    return it == m_mapCostumeData.end() ? nullptr : &it->second;
}

const ITEM_INFO* CDataManager::GetItemInfo(unsigned id) const
{
    auto it = m_mapItemInfo.find(id);
    return it == m_mapItemInfo.end() ? nullptr : &it->second;
}

// An unknown id gives an empty string, so a missing text shows as a blank label and does not stop
// the game.
std::string CDataManager::GetText(unsigned id) const
{
    auto it = m_mapText.find(id);
    return it == m_mapText.end() ? std::string() : it->second;
}

std::string CDataManager::GetCostumeText(unsigned id) const
{
    auto it = m_mapCostumeText.find(id);
    return it == m_mapCostumeText.end() ? std::string() : it->second;
}

std::string GetText(unsigned id) { return CDataManager::GetInstance().GetText(id); }

std::string GetCostumeText(unsigned id)
{
    return CDataManager::GetInstance().GetCostumeText(id);
}

// --- image names ----------------------------------------------------------------------

void CDataManager::InitImageFileNames()
{
    // File numbers start at 1 while indexes start at 0: house index 0 is building_1.png and index
    // 4 is building_5.png.
    for (unsigned i = 0; i < m_strHouseFileName.size(); ++i)
        m_strHouseFileName[i] = "building/building_" + std::to_string(i + 1) + ".png";
    for (unsigned i = 0; i < m_strTreeFileName.size(); ++i)
        m_strTreeFileName[i] = "tree/tree_" + std::to_string(i + 1) + ".png";

    // The colours of kinds 0-3 are swapped in pairs once per launch, so that the player
    // learns the shapes of the presents and not one fixed colour for each.
    int64_t r = engine::Random::randomInt(0, 3);
    // Bit 1 of the draw swaps kinds 0 and 2, bit 0 swaps kinds 1 and 3, which makes the four
    // combinations independent and equally likely if the draw is uniform. With r = 2, kind 0 is
    // mint and kind 2 green, while kind 1 stays pink and kind 3 red.
    bool swapGreenMint = (r & 2) != 0;
    bool swapPinkRed = (r & 1) != 0;
    m_strPresentFileName[0] = swapGreenMint ? "present_box/mint.png" : "present_box/green.png";
    m_strPresentFileName[2] = swapGreenMint ? "present_box/green.png" : "present_box/mint.png";
    m_strPresentFileName[1] = swapPinkRed ? "present_box/red_2.png" : "present_box/pink_2.png";
    m_strPresentFileName[3] = swapPinkRed ? "present_box/pink_2.png" : "present_box/red_2.png";
    // Kinds 4 to 11 share the green box, so every valid kind has an image name.
    for (unsigned kind = 4; kind < PRESENT_KIND_COUNT; ++kind) m_strPresentFileName[kind] = "present_box/green.png";
}

std::string CDataManager::GetPresentFileName(unsigned kind) const
{
    return kind < m_strPresentFileName.size() ? m_strPresentFileName[kind] : std::string();
}

std::string CDataManager::GetHouseFileName(unsigned index) const
{
    return index < m_strHouseFileName.size() ? m_strHouseFileName[index] : std::string();
}

std::string CDataManager::GetTreeFileName(unsigned index) const
{
    return index < m_strTreeFileName.size() ? m_strTreeFileName[index] : std::string();
}

// --- level patterns and the present queue ---------------------------------------------

bool CDataManager::ParseLevelPatterns(const std::string& text, std::vector<LEVEL_PATTERN>& patterns)
{
    rapidjson::Document doc;
    if (!json_read::ParseObject(text, doc)) return false;
    const rapidjson::Value* list = json_read::Array(doc, "data");
    if (!list) return true;
    for (const auto& item : list->GetArray()) {
        if (!item.IsArray()) continue;
        LEVEL_PATTERN pattern;
        for (const auto& step : item.GetArray()) {
            auto kind = json_read::Uint(step, "nPresent");
            // A kind without a button could never be answered, so such a step is dropped.
            if (kind && *kind < PRESENT_KIND_COUNT) pattern.push_back(*kind);
        }
        // An empty pattern would add nothing to the queue; keeping it would only let a
        // refill come back empty.
        if (!pattern.empty()) patterns.push_back(std::move(pattern));
    }
    return true;
}

void LevelData(unsigned level, LEVEL_PATTERN_TABLE* table)
{
    // The subtraction is unsigned, so level 0 wraps to a huge number and is turned away by the
    // same test as levels above 5.
    if (level - 1 >= 5 || !table) return;
    std::string path = "data/level" + std::to_string(level) + ".json";
    std::string text = engine::FileUtils::getInstance().getStringFromFile(path);
    std::vector<LEVEL_PATTERN> patterns;
    if (!CDataManager::ParseLevelPatterns(text, patterns)) {
        engine::log("%s: %s, the level has no patterns", path.c_str(),
                    text.empty() ? "missing or empty" : "not a JSON object");
        return;
    }
    // Only a parsed file creates the entry, but that entry may still be an empty list. Users of
    // the table therefore check for emptiness as well as for a missing level.
    auto& entry = (*table)[level];
    for (auto& p : patterns) entry.push_back(std::move(p));
}

// Collects the permutation in a local list and appends it at the end, so what `out` already holds
// is kept. For 0..2, draws of 1, 1, 0, 2 give the order 1, 0, 2. The redraw loop ends only because
// randomInt can return both bounds.
void AddRandomIndexList(unsigned start, unsigned last, std::vector<unsigned>& out)
{
    if (start > last) return;
    // Every draw covers the whole range and repeats are drawn again; the membership test
    // uses a bitmap so a long level file does not make this quadratic.
    uint64_t span = static_cast<uint64_t>(last) - start + 1;
    // The span is 64 bits wide, as a full unsigned range has one value more than 32 bits can hold.
    std::vector<bool> taken(span, false);
    std::vector<unsigned> order;
    order.reserve(span);
    for (uint64_t i = 0; i < span; ++i) {
        unsigned value;
        do {
            value = static_cast<unsigned>(engine::Random::randomInt(start, last));
        } while (taken[value - start]);
        taken[value - start] = true;
        order.push_back(value);
    }
    out.insert(out.end(), order.begin(), order.end());
}

// Shuffles whole patterns but keeps the steps inside each in order, and uses each pattern once.
// With patterns {0,1} and {2} and the order 1, 0, the queue gains 2, 0, 1 and the count rises by
// 3. The early return matters: size() - 1 would wrap for an empty list.
void CDataManager::AppendPatterns(const std::vector<LEVEL_PATTERN>& patterns, std::vector<unsigned>& queue,
                                  unsigned* count) const
{
    if (patterns.empty()) return;
    std::vector<unsigned> order;
    AddRandomIndexList(0, static_cast<unsigned>(patterns.size() - 1), order);
    for (unsigned index : order) {
        for (unsigned kind : patterns[index]) {
            queue.push_back(kind);
            if (count) ++*count;
        }
    }
}

// Builds running totals as it fills the queue: levels with 10, 20 and 30 steps give {0, 10, 30,
// 60}. The leading 0 makes the index equal to the level number. A missing level repeats the
// previous total, so the later levels keep their own index.
void CDataManager::InitNextPresentList(std::vector<unsigned>& queue)
{
    queue.clear();
    m_vecLevelUpCount.clear();
    m_vecLevelUpCount.push_back(0);
    unsigned count = 0;
    for (unsigned level : kOpeningLevels) {
        auto it = m_mapLevelData.find(level);
        if (it != m_mapLevelData.end()) AppendPatterns(it->second, queue, &count);
        m_vecLevelUpCount.push_back(count);
    }
    // Without opening patterns the very first house would have nothing to ask for.
    if (queue.empty()) CheckAndRefillNextPresentList(queue);
}

// Adds one shuffled pass of a whole level set behind what is still queued, so the queue can grow
// far beyond 11. Passing null for the count leaves the thresholds as InitNextPresentList set them:
// endless presents never move a level-up.
void CDataManager::CheckAndRefillNextPresentList(std::vector<unsigned>& queue)
{
    if (queue.size() >= kRefillBelow) return;
    auto it = m_mapLevelData.find(kRefillLevel);
    if (it != m_mapLevelData.end() && !it->second.empty()) {
        AppendPatterns(it->second, queue, nullptr);
        return;
    }
    // The endless set is missing or damaged: keep the game going on the highest level that
    // has patterns, and as a last resort on the two presents every level shows.
    for (unsigned level = kLastLevel - 1; level >= kFirstLevel; --level) {
        auto other = m_mapLevelData.find(level);
        if (other != m_mapLevelData.end() && !other->second.empty()) {
            engine::log("level %u has no patterns; refilling the presents from level %u", kRefillLevel, level);
            AppendPatterns(other->second, queue, nullptr);
            return;
        }
    }
    // A queue of 4 gets 7 more presents here, each of kind 0 or 1.
    engine::log("no level has patterns; refilling the presents at random");
    while (queue.size() < kRefillBelow) queue.push_back(static_cast<unsigned>(engine::Random::randomInt(0, 1)));
}

// Levels without a threshold answer the largest unsigned value, a goal that is out of practical
// reach. With the totals {0, 10, 30, 60}, level 2 gives 30 and level 4 gives that maximum.
unsigned CDataManager::GetCounterToLevelUp(unsigned level) const
{
    return level < m_vecLevelUpCount.size() ? m_vecLevelUpCount[level] : std::numeric_limits<uint32_t>::max();
}

// `delivered` is compared with a running total since the start of the game, not with a count per
// level. With {0, 10, 30, 60}, level 2 passes at 30 deliveries and not at 20. Levels past the end
// of the list never pass, nor does any before the first InitNextPresentList.
bool CDataManager::CheckLevelUp(unsigned level, unsigned delivered) const
{
    return level < m_vecLevelUpCount.size() && delivered >= m_vecLevelUpCount[level];
}

// Counts the steps kept by the parser, so dropped kinds are not in the sum. For an opening level
// this is what it adds to the running total.
unsigned CDataManager::GetLevelStepCount(unsigned level) const
{
    auto it = m_mapLevelData.find(level);
    if (it == m_mapLevelData.end()) return 0;
    unsigned steps = 0;
    for (const auto& pattern : it->second) steps += static_cast<unsigned>(pattern.size());
    return steps;
}

// --- dump ---------------------------------------------------------------------------------

void CDataManager::RegisterInspector() const
{
    // The callback captures nothing and looks the manager up when a dump is made, so it shows the
    // state of that moment; with no manager it writes an empty object. Large tables are given as
    // entry counts only.
    engine::Inspectors::add("dataManager", [](engine::JsonWriter& out) {
        const CDataManager* self = CDataManager::m_pInstance;
        out.StartObject();
        if (self) {
            out.Key("language");
            out.Int(self->m_eLanguage);
            out.Key("fontPath");
            out.String(self->m_strFontPath.c_str());
            out.Key("soundMute");
            out.Bool(self->m_Config.IsSoundMute());
            out.Key("texts");
            out.Uint(static_cast<unsigned>(self->m_mapText.size()));
            out.Key("costumeNames");
            out.Uint(static_cast<unsigned>(self->m_mapCostumeText.size()));
            out.Key("items");
            out.Uint(static_cast<unsigned>(self->m_mapItemInfo.size()));
            out.Key("costumes");
            out.Uint(static_cast<unsigned>(self->m_mapCostumeData.size()));
            out.Key("presentImages");
            out.StartArray();
            for (const auto& name : self->m_strPresentFileName) out.String(name.c_str());
            out.EndArray();
            out.Key("levelPatterns");
            out.StartObject();
            for (const auto& [level, patterns] : self->m_mapLevelData) {
                // JSON object keys must be strings, so the level number is converted first.
                std::string key = std::to_string(level);
                out.Key(key.c_str());
                out.Uint(static_cast<unsigned>(patterns.size()));
            }
            out.EndObject();
            out.Key("levelUpCounts");
            out.StartArray();
            for (unsigned n : self->m_vecLevelUpCount) out.Uint(n);
            out.EndArray();
        }
        out.EndObject();
    });
}
