// The message box: each kind's buttons and colours, what its buttons do, stacking, and
// that nothing below it takes a touch while it is open.
#include "overlays/PopUpLayer.h"

#include "harness/TestProgram.h"
#include "engine/tooling/ScriptDriver.h"
#include "data/DataManager.h"
#include "engine/backend/Headless.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/Label.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/Log.h"
#include "game/MainScene.h"
#include "harness/GameTest.h"
#include "platform/SimulatedAdNetwork.h"
#include "bridge/JavaBridge.h"
#include "player/PlayerManager.h"
#include "sound/SoundManager.h"

#include <map>
#include <mutex>

namespace {
using namespace engine;

// The face colour is expected on the OK button and the panel colour on the outer plate, as a green
// or a red pair chosen by the pop-up's kind.
const Color3B kGreenFace(120, 213, 110), kRedFace(213, 118, 111);
const Color3B kGreenPanel(35, 157, 23), kRedPanel(157, 32, 23);

// The Java side as a list of the methods the game called.
class RecordingActivity : public platform::JavaActivity {
public:
    // Claims that any method exists, so a lookup succeeds and the call goes on to be counted.
    bool findStaticMethod(platform::JavaMethodInfo&) override { return true; }
    // Counts by name alone, whatever the arguments, then picks an answer by signature: false for a
    // boolean without arguments, "en" for a string, and an empty value for the rest.
    platform::JavaValue callStaticMethod(const platform::JavaMethodInfo& info, const platform::JavaValue&) override
    {
        std::lock_guard lock(m_mutex);
        ++m_calls[info.name];
        if (info.signature == "()Z") return false;
        if (info.signature == "()Ljava/lang/String;") return std::string("en");
        return {};
    }
    // The map's operator[] adds a missing name with 0, so a method that was never called reads as
    // 0. That insertion is also why this isn't const.
    int calls(const std::string& name)
    {
        std::lock_guard lock(m_mutex);
        return m_calls[name];
    }

private:
    // Guards the counts, so a Java call made from another thread can't clash with a test reading
    // them.
    std::mutex m_mutex;
    std::map<std::string, int> m_calls;
};

// Pop-ups over a running game: its pause button lies under the panel's buttons.
class PopUpLayerTest : public harness::GameTest {
protected:
    // The recorder goes in after the base set-up and before a test boots the game, so calls made
    // while the game starts are counted too.
    void SetUp() override
    {
        GameTest::SetUp();
        m_activity = std::make_shared<RecordingActivity>();
        m_previous = platform::setJavaActivity(m_activity);
    }
    void TearDown() override
    {
        // The game is torn down while the recorder is still installed, so calls made on the way
        // out reach it. The previous activity goes back last.
        GameTest::TearDown();
        platform::setJavaActivity(m_previous);
    }
    // Waits until play has begun, so pop-ups open over a game that would take touches. The
    // language is loaded as part of the boot.
    void start(LANGUAGE_KIND language = LANGUAGE_KIND_US)
    {
        ASSERT_NO_FATAL_FAILURE(boot("game-quick", [language] { CDataManager::GetInstance().LoadTextData(language); }));
        ASSERT_TRUE(waitUntilPlaying());
    }
    // Steps one frame, so the pop-up is in place before a test taps it. The returned pointer isn't
    // owned and must not be used after the pop-up closes.
    CPopUpLayer* open(POPUP_KIND kind)
    {
        CPopUpLayer* popUp = OpenPopUp(game(), kind);
        step();
        return popUp;
    }
    // Adds one for each direct child of the game with the pop-up's name, and gives 0 when the game
    // itself is gone.
    int popUpCount() const
    {
        int n = 0;
        if (game())
            for (engine::Node* child : game()->getChildren()) n += child->getName() == "CPopUpLayer";
        return n;
    }

    std::shared_ptr<RecordingActivity> m_activity;
    std::shared_ptr<platform::JavaActivity> m_previous;
};

// What one kind should look like. The kind is a plain int, so the table can also hold 0 and 9,
// which lie outside the known kinds. With oneButton the OK button shows alone; without it the yes
// and no pair shows.
struct KindCase {
    int kind;
    unsigned textID;
    bool oneButton;
    bool green;
};

class PopUpKinds : public PopUpLayerTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PopUpKinds, ShowTheirMessageButtonsAndColours)
{
    const KindCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* popUp = open(static_cast<POPUP_KIND>(c.kind));
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getName(), "CPopUpLayer");
    EXPECT_EQ(popUp->getLocalZOrder(), 2000);

    auto* message = dynamic_cast<Label*>(popUp->findDescendantByName("PopUpMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), GetText(c.textID));
    EXPECT_FALSE(message->getString().empty());

    EXPECT_EQ(popUp->GetOkButton()->isVisible(), c.oneButton);
    EXPECT_EQ(popUp->GetYesButton()->isVisible(), !c.oneButton);
    EXPECT_EQ(popUp->GetNoButton()->isVisible(), !c.oneButton);
    // All three buttons exist in any kind and differ in visibility, so the titles are checked on
    // the hidden ones as well.
    EXPECT_EQ(popUp->GetOkButton()->getTitleText(), GetText(13));
    EXPECT_EQ(popUp->GetYesButton()->getTitleText(), GetText(14));
    EXPECT_EQ(popUp->GetNoButton()->getTitleText(), GetText(15));

    const Color3B face = c.green ? kGreenFace : kRedFace;
    EXPECT_EQ(popUp->GetOkButton()->getColor(), face);
    // The pair is told apart by colour, the same on a green and a red pop-up, and neither
    // looks like the plate it sits on.
    const Color3B yes = popUp->GetYesButton()->getColor(), no = popUp->GetNoButton()->getColor();
    EXPECT_NE(yes, no);
    EXPECT_NE(yes, face);
    EXPECT_NE(no, face);
    EXPECT_EQ(yes, Color3B(238, 186, 52)) << "gold";
    EXPECT_EQ(no, Color3B(150, 154, 166)) << "grey";
    // Their layout stays: side by side under the message, the same size.
    EXPECT_FLOAT_EQ(popUp->GetYesButton()->getPositionY(), popUp->GetNoButton()->getPositionY());
    // The pair mirrors around x = 0 of its parent: if one stands at 120, the other must stand at
    // -120.
    EXPECT_FLOAT_EQ(popUp->GetYesButton()->getPositionX(), -popUp->GetNoButton()->getPositionX());
    EXPECT_EQ(popUp->GetYesButton()->getContentSize(), popUp->GetNoButton()->getContentSize());
    // The outer panel is the second plate on the panel's root.
    Node* root = popUp->GetOkButton()->getParent();
    // Makes sure that index 1 exists before it is read below.
    ASSERT_GE(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildren()[1]->getColor(), c.green ? kGreenPanel : kRedPanel);
}

// For example, {3, 1002, true, true} expects kind 3 to show text 1002 with a lone OK button in
// green.
INSTANTIATE_TEST_SUITE_P(AllKinds, PopUpKinds,
                         ::testing::Values(KindCase{1, 1000, false, false}, KindCase{2, 1001, false, false},
                                           KindCase{3, 1002, true, true}, KindCase{4, 1003, true, false},
                                           KindCase{5, 1010, false, true}, KindCase{6, 1011, false, true},
                                           KindCase{7, 1012, true, false}, KindCase{8, 1013, true, true},
                                           // Outside 1..8: a plain green notice.
                                           KindCase{0, 1000, true, true}, KindCase{9, 1000, true, true}));

TEST_F(PopUpLayerTest, ExitGameYesAsksTheAppToEndAndKeepsThePopUp)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* popUp = open(POPUP_KIND_EXIT_GAME);
    tapNode(popUp->GetYesButton());
    step();
    // The recorder notes the request but ends nothing, so the game runs on with the pop-up open,
    // and "no" can then be tried on the same one. The count staying at 1 afterwards shows that
    // "no" doesn't ask again.
    EXPECT_EQ(m_activity->calls("exitGame"), 1);
    EXPECT_EQ(popUpCount(), 1);
    EXPECT_TRUE(popUp->isRunning());

    tapNode(popUp->GetNoButton());
    step();
    EXPECT_EQ(popUpCount(), 0);
    EXPECT_EQ(m_activity->calls("exitGame"), 1);
}

TEST_F(PopUpLayerTest, QuitToMenuYesLeavesTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* popUp = open(POPUP_KIND_QUIT_TO_MENU);
    tapNode(popUp->GetYesButton());
    step();
    // The pop-up was a child of the game and goes with it, so popUp must not be touched from here
    // on.
    EXPECT_EQ(game(), nullptr);
}

TEST_F(PopUpLayerTest, RateGameYesOpensTheStoreAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* popUp = open(POPUP_KIND_RATE_GAME);
    tapNode(popUp->GetYesButton());
    step();
    EXPECT_EQ(m_activity->calls("linkToMarket"), 1);
    EXPECT_EQ(popUpCount(), 0);
}

TEST_F(PopUpLayerTest, VideoAdYesAsksForTheVideoAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* popUp = open(POPUP_KIND_VIDEO_AD);
    // The simulated network is shared by the whole process and may already have counted
    // placements, so the test compares with this starting value.
    const unsigned placements = platform::SimulatedAdNetwork::getInstance().placementsCreated();
    tapNode(popUp->GetYesButton());
    step();
    // A new "VideoAds" placement is asked for, with the activity's context.
    EXPECT_EQ(m_activity->calls("GetActivityContext"), 1);
    EXPECT_EQ(platform::SimulatedAdNetwork::getInstance().placementsCreated(), placements + 1);
    EXPECT_EQ(popUpCount(), 0);
}

TEST_F(PopUpLayerTest, XmasPresentOkGrantsThePresentThenCloses)
{
    // The clock is set before the boot, to a day on which the present can be had. The year stored
    // with the grant, 2026, comes from this date.
    Clock::setNow(*Clock::parseLocal("2026-12-26T10:00:00"));
    ASSERT_NO_FATAL_FAILURE(start());
    int reveals = 0;
    // The handler holds references to this test's locals, so it is cleared at the end, before they
    // go out of scope.
    player()->SetXMasPresentHandler(engine::withoutOwner([&] {
        // The gift reveal opens while the pop-up is still up: granted, then closed.
        EXPECT_EQ(popUpCount(), 1);
        ++reveals;
    }));
    CPopUpLayer* popUp = open(POPUP_KIND_XMAS_PRESENT);
    tapNode(popUp->GetOkButton());
    step();
    EXPECT_EQ(reveals, 1);
    EXPECT_EQ(player()->GetXmasPresentGetYear(), 2026u);
    EXPECT_EQ(popUpCount(), 0);
    player()->SetXMasPresentHandler({});
}

TEST_F(PopUpLayerTest, XmasPresentClosedWithTheBackKeyIsNotGranted)
{
    Clock::setNow(*Clock::parseLocal("2026-12-26T10:00:00"));
    ASSERT_NO_FATAL_FAILURE(start());
    int reveals = 0;
    player()->SetXMasPresentHandler(engine::withoutOwner([&] { ++reveals; }));
    open(POPUP_KIND_XMAS_PRESENT);
    // The back key closes the box without going through OK. The year stays 0 and the check still
    // says yes, so the present can be offered again.
    pressKey(KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(popUpCount(), 0);
    EXPECT_EQ(reveals, 0);
    EXPECT_EQ(player()->GetXmasPresentGetYear(), 0u);
    EXPECT_TRUE(player()->CheckGetXMasPresent());
    player()->SetXMasPresentHandler({});
}

TEST_F(PopUpLayerTest, TwoPopUpsStackAndCloseOneAtATime)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* first = open(POPUP_KIND_VIDEO_AD);
    open(POPUP_KIND_VIDEO_AD_FAILED);
    EXPECT_EQ(popUpCount(), 2);

    // The newest is on top: a tap where the older one's "no" is drawn is the newer one's
    // OK, which closes only the newer one.
    const Rect no = first->GetNoButton()->getWorldBoundingBox();
    tap(Vec2(no.getMidX(), no.getMidY()));
    step();
    ASSERT_EQ(popUpCount(), 1);
    EXPECT_EQ(game()->getChildByName("CPopUpLayer"), first);
    EXPECT_EQ(m_activity->calls("exitGame"), 0);

    tap(Vec2(no.getMidX(), no.getMidY()));
    step();
    EXPECT_EQ(popUpCount(), 0);
}

TEST_F(PopUpLayerTest, NothingBelowTakesATouchWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CPopUpLayer* popUp = open(POPUP_KIND_PURCHASED);
    // Picks the button for the present wanted right now, so a tap that got through would raise the
    // count and not pass unnoticed.
    Node* present = game()->FindTappablePresentButton(game()->m_nCurPresent);
    ASSERT_NE(present, nullptr);
    tapNode(present);
    if (Node* pause = findVisible("PauseButton")) tapNode(pause);
    step();
    EXPECT_EQ(player()->GetPresentCount(), 0u);
    EXPECT_FALSE(game()->m_bPause);
    EXPECT_EQ(popUpCount(), 1);

    tapNode(popUp->GetOkButton());
    step();
    EXPECT_EQ(popUpCount(), 0);
    // The same game takes a right answer once the box is closed, which shows that the earlier 0
    // came from the box and not from a game that was ignoring input.
    ASSERT_TRUE(answerRight());
    EXPECT_EQ(player()->GetPresentCount(), 1u);
}

class PopUpLanguages : public PopUpLayerTest, public ::testing::WithParamInterface<LANGUAGE_KIND> {};

// Japanese messages run longer, so they are drawn at 45 instead of 50.
TEST_P(PopUpLanguages, MessageSizeAndFont)
{
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    CPopUpLayer* popUp = open(POPUP_KIND_EXIT_GAME);
    auto* message = dynamic_cast<Label*>(popUp->findDescendantByName("PopUpMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_FLOAT_EQ(message->getFontSize(), GetParam() == LANGUAGE_KIND_JP ? 45 : 50);
    EXPECT_EQ(message->getFontFile(), CDataManager::GetInstance().GetFontPath());
    // Whatever the language and font size, the message must stay within 520 wide.
    EXPECT_LE(message->getContentSize().width, 520);
}

INSTANTIATE_TEST_SUITE_P(KoEnJa, PopUpLanguages,
                         ::testing::Values(LANGUAGE_KIND_KR, LANGUAGE_KIND_US, LANGUAGE_KIND_JP));

TEST_F(PopUpLayerTest, NoParentOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The capture must exist before the call, since the test looks for the function's name in what
    // is logged from here on.
    LogCapture log;
    EXPECT_EQ(OpenPopUp(nullptr, POPUP_KIND_PURCHASED), nullptr);
    step();
    EXPECT_TRUE(log.contains("OpenPopUp"));
    EXPECT_EQ(popUpCount(), 0);
}

TEST_F(PopUpLayerTest, OpeningAndClosingPlayTheWindowSounds)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Drops the sounds played while the game was starting, so the counts below cover the pop-up
    // alone.
    AudioEngine::clearJournal();
    CPopUpLayer* popUp = open(POPUP_KIND_PURCHASED);
    tapNode(popUp->GetOkButton());
    step();
    // Counts plays whose path ends with the sound's path, so a folder in front doesn't matter. The
    // length is checked first because the subtraction is unsigned: a 10 letter path in a 25 letter
    // entry compares from 15, but a shorter entry would wrap around.
    auto played = [&](SOUND_KIND kind) {
        const std::string& path = CSoundManager::GetInstance().GetSoundFilePath(kind);
        int n = 0;
        for (const auto& entry : AudioEngine::journal())
            n += entry.op == AudioJournalEntry::Op::Play && entry.path.size() >= path.size() &&
                 entry.path.compare(entry.path.size() - path.size(), path.size(), path) == 0;
        return n;
    };
    // One open and one tap on OK must give exactly one sound of each kind; a count of 2 would mean
    // a sound is played twice.
    EXPECT_EQ(played(SOUND_KIND_OPEN_PANEL), 1);
    EXPECT_EQ(played(SOUND_KIND_CLICK), 1);
    EXPECT_EQ(played(SOUND_KIND_CLOSE_PANEL), 1);
}

} // namespace
