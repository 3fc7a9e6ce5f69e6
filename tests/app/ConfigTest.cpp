// The settings file and what it does to the sound at launch, with the managers made and
// connected as the app makes them.
#include "app/AppDelegate.h"
#include "data/DataManager.h"
#include "flow/Managers.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "harness/CaseName.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the managers on two temporary folders, one for assets and one for saves. The file paths and
// the audio engine are shared by the whole process, so they are put back after each test.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& fu = engine::FileUtils::getInstance();
        m_savedPaths = fu.getSearchPaths();
        m_savedWritable = fu.getWritablePath();
        fu.setSearchPaths({m_assets.path()});
        fu.setWritablePath(m_saves.path());
        engine::AudioEngine::reset();
    }
    void TearDown() override
    {
        // The managers go first, while the paths still point at the temporary folders. Restoring
        // the paths earlier would let the managers end on folders that are not the test's.
        ReleaseManagers();
        engine::AudioEngine::reset();
        auto& fu = engine::FileUtils::getInstance();
        fu.setSearchPaths(m_savedPaths);
        fu.setWritablePath(m_savedWritable);
    }

    // The launch order of the game: create the managers, then load.
    void launch()
    {
        // The managers have to exist before the GetInstance() calls below. A test that needs a
        // settings file writes it before launch(), since loading happens here.
        CreateManagers();
        CDataManager::GetInstance().Init();
        CPlayerManager::GetInstance().Init();
    }

    // As members, the folders outlive TearDown and are still there while the managers are
    // released.
    harness::TempDir m_assets, m_saves;
    std::vector<std::string> m_savedPaths;
    std::string m_savedWritable;
};

TEST_F(ConfigTest, FirstLaunchLogsThreeParseErrorsAndWritesNoSettings)
{
    // The capture has to exist before launch(), as the lines it is asked about are logged during
    // it.
    engine::LogCapture log;
    launch();
    EXPECT_EQ(log.count("[12321] PARSE ERROR"), 3);
    // Each is followed by what it means on a first start: nothing is saved yet.
    const std::vector<std::string>& lines = log.lines();
    for (const std::string file : {"config.json", "player_data.json", "rankData_dev.json"}) {
        // rfind with position 0 looks only at the start of the line, so this finds the first line
        // that begins with the file's name and a colon.
        auto said = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.rfind(file + ": ", 0) == 0; });
        ASSERT_NE(said, lines.end()) << file;
        // The next check reads the line before this one, so the match must not be the first line.
        ASSERT_NE(said, lines.begin());
        EXPECT_EQ(*(said - 1), "[12321] PARSE ERROR") << file;
        EXPECT_NE(said->find("there is no saved file yet"), std::string::npos) << *said;
    }
    EXPECT_FALSE(CDataManager::GetInstance().GetConfig().IsSoundMute());
    // This has to be checked before the mute is set below, because setting it writes the file.
    EXPECT_FALSE(m_saves.exists("config.json"));
    EXPECT_EQ(CPlayerManager::GetInstance().GetSantaCoin(), 0u);

    // One call does three things without a separate save or apply: it changes the setting, writes
    // config.json and mutes the sound manager.
    CDataManager::GetInstance().GetConfig().SetSoundMute(true);
    EXPECT_EQ(m_saves.read("config.json"), "{\"Sound\":true}");
    EXPECT_TRUE(CSoundManager::GetInstance().IsMute());
}

struct StoredMuteCase {
    const char* what;
    const char* file;
    bool muted;
    // The exact text of config.json after launch. It differs from what was stored when the stored
    // value was not usable: {"Sound":1} reads as not muted and is written back as {"Sound":false}.
    const char* rewritten;
};

class StoredMute : public ConfigTest, public ::testing::WithParamInterface<StoredMuteCase> {};

TEST_P(StoredMute, StoredMuteIsAppliedAndWrittenBackAtLaunch)
{
    const StoredMuteCase& c = GetParam();
    m_saves.write("config.json", c.file);
    launch();
    // The setting and the sound manager are checked separately, since a value that was loaded but
    // not passed on would show only in the second.
    EXPECT_EQ(CDataManager::GetInstance().GetConfig().IsSoundMute(), c.muted) << c.file;
    EXPECT_EQ(CSoundManager::GetInstance().IsMute(), c.muted) << c.file;
    EXPECT_EQ(m_saves.read("config.json"), c.rewritten) << c.file;
}

const StoredMuteCase kStoredMuteCases[] = {
    {"muted", "{\"Sound\":true}", true, "{\"Sound\":true}"},
    {"sound on", "{\"Sound\":false}", false, "{\"Sound\":false}"},
    {"a number is no setting", "{\"Sound\":1}", false, "{\"Sound\":false}"},
    {"no setting", "{ }", false, "{\"Sound\":false}"},
};

INSTANTIATE_TEST_SUITE_P(SettingsFiles, StoredMute, ::testing::ValuesIn(kStoredMuteCases),
                         harness::NameByWhat());

TEST_F(ConfigTest, DamagedSettingsKeepTheSoundOnAndTheFileAsItIs)
{
    // The text breaks off inside "true", so it does not parse. That sets it apart from the "{ }"
    // case above, which parses and is written back with the default; here the file must stay the
    // same to the last character.
    m_saves.write("config.json", "{\"Sound\":tru");
    engine::LogCapture log;
    launch();
    EXPECT_TRUE(log.contains("[12321] PARSE ERROR"));
    EXPECT_FALSE(CSoundManager::GetInstance().IsMute());
    EXPECT_EQ(m_saves.read("config.json"), "{\"Sound\":tru");
}

} // namespace
