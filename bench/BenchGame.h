#pragma once
// What the game's plain benchmark programs share: a fresh headless game of their own, play
// driven to its busiest, and the figures they print.
#include <string>
#include <vector>

namespace bench {

constexpr float kFrame = 1.0f / 60.0f;

// A data folder of the bench's own (emptied), the built assets, seed 20261224 and English,
// as a first start of the game. Returns the data folder, for the bench to remove.
std::string prepareGame(const std::string& benchName);
// One right answer through the script command a player's tap goes through.
bool answerRight();
// Plays from a quick start, answering every `framesPerAnswer` frames, until level 4 with a
// combo above 50, counting the frames played; false (and a line naming the bench) when the
// game does not get there.
bool reachBusyPlay(const char* benchName, int framesPerAnswer, int& frames);
// The value at fraction `p` (0..1) of the sorted values; 0 for none.
double percentile(std::vector<double> values, double p);
// The process's resident set in kB, -1 when /proc cannot tell.
long residentKb();

} // namespace bench
