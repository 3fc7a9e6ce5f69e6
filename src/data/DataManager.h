#pragma once
// Everything the game reads from its own data files: texts of the chosen language, the
// costume and item catalogues, image names of presents, houses and trees, and the level
// patterns that the present queue of a game is built from. Filled once at launch; it
// also holds the settings record, so the game reaches the settings through it.
#include "data/CostumeData.h"
#include "data/ItemInfo.h"
#include "data/LanguageKind.h"
#include "data/Config.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A pattern is the present kinds asked for in a row; a level has a list of patterns.
using LEVEL_PATTERN = std::vector<unsigned>;
using LEVEL_PATTERN_TABLE = std::map<unsigned, std::vector<LEVEL_PATTERN>>;

// Present kinds 0..11 have a button each on the HUD.
constexpr unsigned PRESENT_KIND_COUNT = 12;

// Loads "data/level<level>.json" into the table's entry for that level (levels 1..5 only).
void LevelData(unsigned level, LEVEL_PATTERN_TABLE* table);
// Appends a random permutation of start..last (both included) to `out`.
void AddRandomIndexList(unsigned start, unsigned last, std::vector<unsigned>& out);

class CDataManager {
public:
    static CDataManager* m_pInstance;
    static CDataManager* Create();
    static void Release();
    // The one way to the manager. The application makes it before the first scene and
    // releases it after the last, so everything the game runs finds it there; a call
    // outside that time is a fault, and stops the program at once.
    static CDataManager& GetInstance();

    CDataManager();

    // Loads everything, once at launch: image names, settings, levels, costumes, texts.
    void Init();
    void LoadTextData(LANGUAGE_KIND language);
    void LoadCostumeData();

    // None (null) for an id the catalogue lacks, e.g. a costume in an old save.
    const COSTUME_DATA* GetCostumeData(unsigned id) const;
    const ITEM_INFO* GetItemInfo(unsigned id) const;
    std::string GetText(unsigned id) const;
    std::string GetCostumeText(unsigned id) const;

    // Level patterns and the present queue.
    std::string GetPresentFileName(unsigned kind) const;
    std::string GetHouseFileName(unsigned index) const;
    std::string GetTreeFileName(unsigned index) const;
    unsigned GetCounterToLevelUp(unsigned level) const;
    bool CheckLevelUp(unsigned level, unsigned delivered) const;
    void InitNextPresentList(std::vector<unsigned>& queue);
    void CheckAndRefillNextPresentList(std::vector<unsigned>& queue);
    const LEVEL_PATTERN_TABLE& GetLevelPatterns() const { return m_mapLevelData; }
    // Steps in all patterns of one level (the level-up bonus is measured against it).
    unsigned GetLevelStepCount(unsigned level) const;
    const std::vector<unsigned>& GetLevelUpCounts() const { return m_vecLevelUpCount; }

    CConfig& GetConfig() { return m_Config; }
    const CConfig& GetConfig() const { return m_Config; }
    LANGUAGE_KIND GetLanguage() const { return m_eLanguage; }
    // The font of the language's texts: the Korean one (it has kana and Latin too) for
    // Korean and English, the Japanese one for Japanese.
    static constexpr const char* KOREAN_FONT = "fonts/BMJUA_ttf.ttf";
    static constexpr const char* JAPANESE_FONT = "fonts/GodoB.ttf";
    const std::string& GetFontPath() const { return m_strFontPath; }
    int32_t GetComboKeepThreshold() const { return m_nComboKeepThreshold; }
    float GetBodyPosX() const { return m_fBodyPosX; }
    float GetBodyPosY() const { return m_fBodyPosY; }
    float GetHeadPosX() const { return m_fHeadPosX; }
    float GetHeadPosY() const { return m_fHeadPosY; }
    float GetBodyScale() const { return m_fBodyScale; }
    float GetHeadScale() const { return m_fHeadScale; }
    int32_t GetEquipTest() const { return m_nEquipTest; }
    const std::map<uint32_t, COSTUME_DATA>& GetCostumeTable() const { return m_mapCostumeData; }
    const std::map<uint32_t, ITEM_INFO>& GetItemTable() const { return m_mapItemInfo; }

    // The parsers behind the loaders, on a file's whole text; false when it does not parse.
    static bool ParseTextTable(const std::string& text, std::map<uint32_t, std::string>& table);
    static bool ParseItemTable(const std::string& text, std::map<uint32_t, ITEM_INFO>& table);
    static bool ParseLevelPatterns(const std::string& text, std::vector<LEVEL_PATTERN>& patterns);
    bool ParseCostumeData(const std::string& text);

private:
    void InitImageFileNames();
    void AppendPatterns(const std::vector<LEVEL_PATTERN>& patterns, std::vector<unsigned>& queue,
                        unsigned* count) const;
    void RegisterInspector() const;

    CConfig m_Config;
    float m_fBodyPosX = 0, m_fBodyPosY = 0;
    float m_fHeadPosX = 0, m_fHeadPosY = 0;
    float m_fBodyScale = 0, m_fHeadScale = 0;
    int32_t m_nEquipTest = 0;
    std::map<uint32_t, COSTUME_DATA> m_mapCostumeData;
    std::array<std::string, PRESENT_KIND_COUNT> m_strPresentFileName;
    std::array<std::string, 5> m_strHouseFileName;
    std::array<std::string, 3> m_strTreeFileName;
    LEVEL_PATTERN_TABLE m_mapLevelData;
    std::vector<unsigned> m_vecLevelUpCount;
    LANGUAGE_KIND m_eLanguage = LANGUAGE_KIND_KR;
    std::map<uint32_t, std::string> m_mapText;
    std::map<uint32_t, std::string> m_mapCostumeText;
    std::map<uint32_t, ITEM_INFO> m_mapItemInfo;
    int32_t m_nComboKeepThreshold = 10;
    std::string m_strFontPath = KOREAN_FONT;
};

// The texts of the current language; every screen takes its labels from these.
std::string GetText(unsigned id);
std::string GetCostumeText(unsigned id);
