#pragma once
// A player that plays by itself, for soak runs, benchmarks and long scripted sessions. It
// taps through the touch path where the buttons are drawn, as `answer` does: it answers
// each house REACTION seconds after the house can be answered, wrongly with probability
// MISS_RATE; at a continue offer it pays with a continue item when it has one and declines
// otherwise; on the results it presses retry; a paused game it resumes. It lives for the
// program's run, so it goes on from game to game across the scene changes of a retry.
//
// Its draws come from a generator of its own, seeded from the launch's seed: the game's
// shared generator then makes the same draws (houses, coins, the shake) whether or not the
// autoplay runs, and a seeded run repeats exactly.
//
// Script command: `autoplay on [REACTION] [MISS_RATE]`, `autoplay off`; dump section
// "autoplay" (its settings and what it has done).
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace frostel {

struct AutoplaySettings {
    double reaction = 0.25;  // seconds from a house (or a button) being there to the tap
    double missRate = 0;     // chance that an answer is wrong, 0..1
};

// "on [REACTION] [MISS_RATE]" or "off" (the words after the command's name). Off gives
// nullopt with no error; a mistake gives nullopt with `error` set.
std::optional<AutoplaySettings> parseAutoplayCommand(const std::vector<std::string>& args, std::string& error);
// The launch option's form: "REACTION" or "REACTION,MISS_RATE".
std::optional<AutoplaySettings> parseAutoplayOption(const std::string& text, std::string& error);

class Autoplay {
public:
    // What it has done since it was made.
    struct Counts {
        unsigned answers = 0;    // taps on the requested present
        unsigned misses = 0;     // taps on another present
        unsigned continues = 0;  // continue offers paid with an item
        unsigned declines = 0;   // continue offers closed
        unsigned retries = 0;    // presses of retry on the results
        unsigned resumes = 0;    // paused games resumed
        unsigned highestLevel = 0;  // of the games it has seen
        unsigned longestCombo = 0;
    };

    // Registers the script command and the dump section; off until started.
    explicit Autoplay(uint32_t seed);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    void start(const AutoplaySettings& settings);
    void stop();
    bool isOn() const { return m_on; }
    const AutoplaySettings& settings() const { return m_settings; }
    const Counts& counts() const { return m_counts; }

private:
    enum class Aim { Nothing, Answer, Offer, Retry, Resume };
    struct Sight {
        Aim aim = Aim::Nothing;
        const void* where = nullptr;  // the layer it is looking at
        unsigned presentCount = 0;    // which house, while answering
        engine::Node* button = nullptr;
    };

    void frame(float dt);
    Sight look() const;
    void act(const Sight& sight);
    double nextUnit();  // uniform in [0, 1)

    std::mt19937 m_rng;
    AutoplaySettings m_settings;
    bool m_on = false;
    Sight m_seen;
    double m_waited = 0;
    Counts m_counts;
};

} // namespace frostel
