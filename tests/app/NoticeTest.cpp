// What the player is told when progress is not being kept: the first save that fails, and a
// folder another copy of the game has. Played through the real game on a full disk.
#include "overlays/NoticeLayer.h"

#include "app/DataFolder.h"
#include "data/DataManager.h"
#include "data/SaveFile.h"
#include "engine/nodes/Label.h"
#include "engine/services/Log.h"
#include "harness/FullDisk.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "menu/MenuScene.h"
#include "platform/ShareMessages.h"
#include "player/PlayerManager.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {
using namespace engine;

class NoticeTest : public harness::GameTest {
protected:
    CNoticeLayer* notice() const { return dynamic_cast<CNoticeLayer*>(find("CNoticeLayer")); }
    std::string noticeText() const
    {
        auto* label = dynamic_cast<Label*>(find("NoticeText"));
        return label ? label->getString() : std::string();
    }
};

TEST_F(NoticeTest, TheFirstFailedSaveIsToldOnceAndEveryOneIsLogged)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step(10);
    ASSERT_EQ(notice(), nullptr);
    LogCapture log;
    {
        harness::FullDisk full;
        ASSERT_TRUE(press("SoundButton"));
        step(2);
    }
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->GetTextID(), frostel::TEXT_SAVE_FAILED);
    EXPECT_EQ(noticeText(), GetText(frostel::TEXT_SAVE_FAILED));
    EXPECT_FALSE(noticeText().empty());
    // It stays a few seconds over a menu that goes on working, then goes.
    ASSERT_TRUE(press("SoundButton"));
    EXPECT_TRUE(stepUntil([this] { return notice() == nullptr; }, CNoticeLayer::NOTICE_SECONDS + 1));
    {
        harness::FullDisk full;
        ASSERT_TRUE(press("SoundButton"));
        step(2);
    }
    EXPECT_EQ(notice(), nullptr) << "told once";
    EXPECT_EQ(log.count("saveData Failed to Write File"), 2) << log.text();
}

// The player file is saved as the game is left: the notice comes up on the menu.
TEST_F(NoticeTest, ANoticeForASaveAsAScreenIsLeftShowsOnTheNextOne)
{
    ASSERT_NO_FATAL_FAILURE(boot("game-quick", [this] { player()->m_bTutorial = true; }));
    ASSERT_TRUE(waitUntilPlaying());
    ASSERT_TRUE(press("PauseButton"));
    step(30);
    ASSERT_TRUE(press("HomeButton"));
    step(10);
    {
        harness::FullDisk full;
        ASSERT_TRUE(press("YesButton"));
        step(2);
    }
    ASSERT_NE(GetMenuScene(), nullptr);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->GetTextID(), frostel::TEXT_SAVE_FAILED);
    // It goes on over the next screen for the time it has left, and no longer.
    ASSERT_TRUE(press("StartArea"));
    EXPECT_TRUE(stepUntil([] { return GetScene() != nullptr; }, 3));
    step(2);
    ASSERT_NE(notice(), nullptr);
    EXPECT_LT(notice()->GetRemainTime(), CNoticeLayer::NOTICE_SECONDS - 0.5f);
    EXPECT_TRUE(stepUntil([this] { return notice() == nullptr; }, CNoticeLayer::NOTICE_SECONDS));
}

// Another copy holds the folder (its lock, taken here as that copy would): this one plays,
// writes nothing and says so, over the logo and on into the menu.
TEST_F(NoticeTest, AFolderAnotherCopyHasKeepsNothingAndSaysSo)
{
    const int other = ::open(tempDir().file(SAVE_FOLDER_LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string reason;
    ASSERT_EQ(ClaimSaveFolder({"config.json"}, reason), SaveFolderClaim::InUse);
    EXPECT_FALSE(AreSavesKept());

    tempDir().write("config.json", "{\"Sound\":false}");
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(boot("logo"));
    step(2);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->GetTextID(), frostel::TEXT_DATA_FOLDER_IN_USE);
    EXPECT_EQ(noticeText(), GetText(frostel::TEXT_DATA_FOLDER_IN_USE));
    EXPECT_TRUE(stepUntil([] { return GetMenuScene() != nullptr; }, 5));
    step(2);
    ASSERT_NE(notice(), nullptr) << "still up on the menu";
    ASSERT_TRUE(press("SoundButton"));
    step(2);
    EXPECT_EQ(tempDir().read("config.json"), "{\"Sound\":false}");
    EXPECT_TRUE(log.contains("config.json is not saved: another copy of the game keeps its saves in this folder"))
        << log.text();
    EXPECT_FALSE(log.contains("Failed to Write File")) << log.text();
    EXPECT_EQ(notice()->GetTextID(), frostel::TEXT_DATA_FOLDER_IN_USE) << "a skipped save is no failure";
    ::close(other);
}

// Share puts its text on the clipboard, which shows nothing by itself: a short "Copied" says
// it went there. Where nothing could be copied (no window system) nothing is claimed.
TEST_F(NoticeTest, ShareSaysCopiedOnlyWhenTheTextReachedTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(boot("menu"));
    step(10);
    ASSERT_TRUE(press("ShareButton"));
    step(2);
    EXPECT_EQ(notice(), nullptr) << "nothing was copied without a window system";

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(press("ShareButton"));
    step(2);
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->GetTextID(), TEXT_SHARE_COPIED);
    EXPECT_EQ(noticeText(), GetText(TEXT_SHARE_COPIED));
    EXPECT_FALSE(noticeText().empty());
    char* clipboard = SDL_GetClipboardText();
    EXPECT_NE(std::string(clipboard), "");
    SDL_free(clipboard);
    // Short: gone well before a warning's time.
    EXPECT_TRUE(stepUntil([this] { return notice() == nullptr; }, CNoticeLayer::NOTICE_SECONDS / 2));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
