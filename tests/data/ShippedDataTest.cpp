// The data files the game ships with, as built into the asset tree, held to the rules the
// screens rely on: which presents each level may ask for, every text in every language,
// share formats that take their arguments, a name for every costume.
#include "data/DataManager.h"
#include "data/TextFormat.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ShippedDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        m_savedWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setSearchPaths({FROSTEL_TEST_ASSETS});
        engine::FileUtils::getInstance().setWritablePath(m_saves.path());
        engine::Random::seed(1);
        m_data = CDataManager::Create();
        m_data->Init();
    }
    void TearDown() override
    {
        CDataManager::Release();
        engine::FileUtils::getInstance().setSearchPaths(m_savedPaths);
        engine::FileUtils::getInstance().setWritablePath(m_savedWritable);
    }

    static std::vector<unsigned> textIds()
    {
        std::vector<unsigned> ids;
        for (unsigned id = 1; id <= 54; ++id) ids.push_back(id);
        for (unsigned id : {1000u, 1001u, 1002u, 1003u, 1010u, 1011u, 1012u, 1013u, 1004u, 1005u, 1100u, 1101u,
                            1102u, 1104u})
            ids.push_back(id);
        return ids;
    }

    harness::TempDir m_saves;
    CDataManager* m_data = nullptr;
    std::vector<std::string> m_savedPaths;
    std::string m_savedWritable;
};

TEST_F(ShippedDataTest, LevelsAskOnlyForThePresentsWhoseButtonsAreShown)
{
    struct Case {
        unsigned level;
        unsigned highestKind;
    };
    // Level 4 is fed by level 5's patterns, so level 5 carries the four-button rule.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{5, 3}}) {
        auto it = m_data->GetLevelPatterns().find(c.level);
        ASSERT_NE(it, m_data->GetLevelPatterns().end()) << "level " << c.level;
        ASSERT_FALSE(it->second.empty()) << "level " << c.level;
        for (const auto& pattern : it->second)
            for (unsigned kind : pattern) EXPECT_LE(kind, c.highestKind) << "level " << c.level;
    }
}

TEST_F(ShippedDataTest, EveryTextAndCostumeNameExistsInEveryLanguage)
{
    for (LANGUAGE_KIND language : {LANGUAGE_KIND_KR, LANGUAGE_KIND_US, LANGUAGE_KIND_JP}) {
        m_data->LoadTextData(language);
        for (unsigned id : textIds()) EXPECT_FALSE(m_data->GetText(id).empty()) << "text " << id << " language " << language;
        EXPECT_TRUE(TextFormatTakes(m_data->GetText(1100), "sss")) << m_data->GetText(1100);
        EXPECT_TRUE(TextFormatTakes(m_data->GetText(1101), "suu")) << m_data->GetText(1101);
        EXPECT_TRUE(TextFormatTakes(m_data->GetText(47), "u")) << m_data->GetText(47); // the new entry's place
        // The hint naming the key or the pad button to press.
        EXPECT_TRUE(TextFormatTakes(m_data->GetText(51), "s")) << m_data->GetText(51);
        EXPECT_TRUE(TextFormatTakes(m_data->GetText(52), "s")) << m_data->GetText(52);

        EXPECT_FALSE(m_data->GetCostumeTable().empty());
        for (const auto& [id, costume] : m_data->GetCostumeTable())
            EXPECT_FALSE(m_data->GetCostumeText(id).empty()) << "costume " << id << " language " << language;

        const ITEM_INFO* cont = m_data->GetItemInfo(ITEM_KIND_CONTINUE);
        const ITEM_INFO* keep = m_data->GetItemInfo(ITEM_KIND_COMBO_KEEP);
        ASSERT_NE(cont, nullptr) << language;
        ASSERT_NE(keep, nullptr) << language;
        EXPECT_EQ(cont->iconFilePath, "ui/item/item_icon_continue.png");
        EXPECT_EQ(keep->iconFilePath, "ui/item/item_icon_combo_keep.png");
        for (const ITEM_INFO* item : {cont, keep}) {
            EXPECT_GT(item->cost, 0);
            EXPECT_FALSE(item->name.empty());
            EXPECT_FALSE(item->desc.empty());
        }
    }
}

} // namespace
