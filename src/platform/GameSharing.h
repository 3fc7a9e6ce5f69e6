#pragma once
// The game service (Google Play Games on the Java side): availability, leaderboard,
// achievements, the score request, leaving the app and the error handler.
#include "engine/core/NodeHandle.h"

#include <cstdint>
#include <functional>

class GameSharing {
public:
    static int32_t localPlayerScore;          // last leaderboard score the Java side reported; -1 until then
    static bool requestIsBeingProcessed;      // a score request is outstanding
    // Set on behalf of a screen, these end when that screen leaves (see OwnedCallback).
    static engine::OwnedCallback<void()> requestCallback;
    static engine::OwnedCallback<void()> errorHandler;

    static void initGameSharing();
    // Asks "isGPGSupported" anew each time; false when it cannot be asked.
    static bool IsGPGAvailable();
    static void SubmitScore(int score, int leaderboardIndex);
    static void ShowLeaderboards(int leaderboardIndex);
    static void UnlockAchivement(int achievementIndex);
    static void ShowAchievementsUI();
    // `callback` runs on the main thread when the Java side reports the score; an empty
    // one keeps the callback set before. With an owner, it is not called once `owner` has
    // left the scene or been freed (the score is still read and the request cleared).
    static void RequestCurrentScoreFromLeaderboard(int leaderboardIndex, std::function<void()> callback);
    static void RequestCurrentScoreFromLeaderboard(int leaderboardIndex, engine::Node* owner,
                                                   std::function<void()> callback);
    static void ExitGame();
    // Without an owner the handler lasts until replaced; with one, until `owner` leaves
    // the scene or is freed.
    static void SetErrorHandler(engine::OwnedCallback<void()> handler);
    static void SetErrorHandler(engine::Node* owner, std::function<void()> handler);
    // Sets a handler that tells the player, in a message box, that the game service failed.
    static void ActivateStdErrorHandler();

    // The native call-back of the activity class ("callCppCallback"): the Java side calls
    // it, on any thread, when a requested score is ready. It only hands the work to the
    // main thread; OnScoreReady does it there.
    static void callCppCallback();
    // Reads the score ("collectScore"; 0 when that cannot be asked), clears the request
    // and runs requestCallback. Main thread only.
    static void OnScoreReady();

    // Restores the initial values (for tests and a fresh start).
    static void Reset();
};
