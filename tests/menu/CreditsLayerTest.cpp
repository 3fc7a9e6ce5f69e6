// The credits over the menu: what they name (the version, the fonts and sound tools the
// game is really made with, in each language) and how they close.
#include "menu/CreditsLayer.h"

#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "data/DataManager.h"
#include "engine/backend/Headless.h"
#include "engine/nodes/Label.h"
#include "engine/services/AudioEngine.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace engine;

// Opens the credits from a booted menu and compares their labels with the credits file in the
// source tree, so that the two cannot drift apart unnoticed. The file is read whole, split into
// lines and reduced to font names and tool names; a file that cannot be opened reads as empty
// text, which the size checks of the language test then report. The tests boot, step, press the
// credits area and step again before they look at the layer. Opening and closing are also followed
// through the music volume and the audio journal.
std::string readSource(const std::string& path)
{
    std::ifstream in(std::string(FROSTEL_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// From the credits file of the assets: the font named for each game font path, and the
// names of the programs the sounds are made with (the bullets of the sound section before
// the music, each named up to its first comma or parenthesis).
struct ShippedCredits {
    std::map<std::string, std::string> fontByPath;
    std::vector<std::string> soundTools;
};

ShippedCredits readShippedCredits()
{
    ShippedCredits credits;
    std::string section;
    for (const std::string& line : linesOf(readSource("assets/CREDITS.md"))) {
        // The section lasts until the next "## " heading; deeper headings do not match the prefix
        // and leave it as it is.
        if (line.rfind("## ", 0) == 0) section = line.substr(3);
        if (section == "Fonts" && line.rfind("| `fonts/", 0) == 0) {
            // | `fonts/X.ttf` (use) | Font Name (`file.ttf`) | ...
            const size_t pathEnd = line.find('`', 3);
            // Offset 3 is just past the bar, the space and the backtick, so the key is the bare
            // path, the form in which the tests look it up.
            const std::string path = line.substr(3, pathEnd - 3);
            // The search starts at the end of the path, so the bar found is the one closing the
            // first cell, after any note on the font's use.
            const size_t cell = line.find('|', pathEnd) + 1;
            std::string font = line.substr(cell, line.find('(', cell) - cell);
            font = font.substr(font.find_first_not_of(' '));
            font = font.substr(0, font.find_last_not_of(' ') + 1);
            credits.fontByPath[path] = font;
        }
        if (section == "Sound and music") {
            // Leaving the section name here keeps the bullets below the music line out of the
            // sound tools.
            if (line.rfind("Music:", 0) == 0) section = "music";
            else if (line.rfind("- ", 0) == 0)
                credits.soundTools.push_back(line.substr(2, line.find_first_of(",(") - 2));
        }
    }
    // A name cut at a parenthesis still ends in the space before it, which would make the later
    // text search fail.
    for (std::string& tool : credits.soundTools) tool = tool.substr(0, tool.find_last_not_of(' ') + 1);
    return credits;
}

class CreditsLayerTest : public harness::GameTest {
protected:
    CMenuScene* menu() const { return GetMenuScene(); }
    // Null while the credits are closed, which the tests use as the sign that they are gone.
    CCreditsLayer* credits() const { return dynamic_cast<CCreditsLayer*>(menu()->getChildByName("CCreditsLayer")); }
    // Every text the open credits show, top to bottom.
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        // Walks the layer's tree with its own stack. The credits must be open, so callers assert
        // that first. Labels are collected whether visible or not, and the callers do not depend
        // on their order.
        std::vector<Node*> todo = {credits()};
        while (!todo.empty()) {
            Node* node = todo.back();
            todo.pop_back();
            if (auto* label = dynamic_cast<Label*>(node)) texts.push_back(label->getString());
            for (Node* child : node->getChildren()) todo.push_back(child);
        }
        return texts;
    }
    bool shows(const std::string& fragment) const
    {
        for (const std::string& text : shownTexts())
            if (text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CreditsLayerTest, TheCreditsAreaOpensThemWithTheVersionLine)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step();
    ASSERT_TRUE(press("CreditsArea"));
    step();
    ASSERT_NE(credits(), nullptr);
    EXPECT_TRUE(shows("Version : 1.104"));
    // shows() accepts a fragment, so a longer version number would pass it too; one label has to
    // equal the text in full.
    bool exact = false;
    for (const std::string& text : shownTexts()) exact |= text == "Version : 1.104";
    EXPECT_TRUE(exact);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 0.25f);
}

TEST_F(CreditsLayerTest, ATapAnywhereClosesThemWithItsSoundAndReachesNothingBelow)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu", [&] { player()->m_bTutorial = true; }));
    step();
    ASSERT_TRUE(press("CreditsArea"));
    step();
    ASSERT_NE(credits(), nullptr);
    // Cleared after the opening, so that the journal holds the sounds of the closing tap and not
    // those of the press.
    AudioEngine::clearJournal();
    // On the start area: the credits close, no game starts.
    tap(Vec2(360, 550));
    step();
    EXPECT_EQ(credits(), nullptr);
    EXPECT_FALSE(menu()->IsStarting());
    const std::string& closeSound = CSoundManager::GetInstance().GetSoundFilePath(SOUND_KIND_CLOSE_PANEL);
    int closes = 0;
    for (const AudioJournalEntry& e : AudioEngine::journal())
        closes += e.op == AudioJournalEntry::Op::Play && e.path == closeSound;
    EXPECT_EQ(closes, 1);
    EXPECT_FLOAT_EQ(CSoundManager::GetInstance().GetMusicVolume(), 1.0f);
}

struct CreditsNamesCase {
    LANGUAGE_KIND language;
    const char* otherTextFont;  // the font of the other languages, which must not be named
};

class CreditsNames : public CreditsLayerTest, public ::testing::WithParamInterface<CreditsNamesCase> {};

TEST_P(CreditsNames, TheyNameTheFontsInUseAndEverySoundToolOfTheShippedCredits)
{
    const ShippedCredits shipped = readShippedCredits();
    // Checked before the lookups below, because at() throws for a path that was not read.
    ASSERT_EQ(shipped.fontByPath.size(), 3u) << "the fonts table of assets/CREDITS.md was not read";
    ASSERT_GE(shipped.soundTools.size(), 2u) << "the sound tools of assets/CREDITS.md were not read";
    const CreditsNamesCase& c = GetParam();
    // The language decides which font path GetFontPath() returns, and so which font name the
    // credits have to show.
    ASSERT_NO_FATAL_FAILURE(boot("menu", [&] { CDataManager::GetInstance().LoadTextData(c.language); }));
    step();
    ASSERT_TRUE(press("CreditsArea"));
    step();
    ASSERT_NE(credits(), nullptr);
    const std::string& textFont = CDataManager::GetInstance().GetFontPath();
    EXPECT_TRUE(shows(shipped.fontByPath.at(textFont))) << textFont;
    EXPECT_TRUE(shows(shipped.fontByPath.at("fonts/helsinki.ttf")));
    EXPECT_FALSE(shows(shipped.fontByPath.at(c.otherTextFont)));
    for (const std::string& tool : shipped.soundTools) EXPECT_TRUE(shows(tool)) << tool;
    EXPECT_TRUE(shows(GetText(28)));
    EXPECT_TRUE(shows(GetText(29)));
}

const CreditsNamesCase kCreditsNamesCases[] = {
    {LANGUAGE_KIND_KR, "fonts/GodoB.ttf"},
    {LANGUAGE_KIND_US, "fonts/GodoB.ttf"},
    {LANGUAGE_KIND_JP, "fonts/BMJUA_ttf.ttf"},
};

INSTANTIATE_TEST_SUITE_P(ByLanguage, CreditsNames, ::testing::ValuesIn(kCreditsNamesCases),
                         [](const ::testing::TestParamInfo<CreditsNamesCase>& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores. Whatever is neither Korean nor English is called
                             // Japanese here, so a fourth language needs its own branch.
                             const LANGUAGE_KIND language = info.param.language;
                             return std::string(language == LANGUAGE_KIND_KR   ? "Korean"
                                                : language == LANGUAGE_KIND_US ? "English"
                                                                               : "Japanese");
                         });

} // namespace
