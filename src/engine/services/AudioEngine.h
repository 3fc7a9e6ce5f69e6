#pragma once
// Sound playback by audio id. A back end does the playing: SDL_mixer in the real game,
// or a silent one (headless runs, tests, no sound device) in which sounds still last as
// long as they would. Every call is kept in a journal. An id is playing from play2d
// until it is stopped or, for a sound that does not loop, until it has played through.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioJournalEntry {
    enum class Op { Play, Stop, Volume, PauseAll, ResumeAll, StopAll };
    Op op;
    int id = -1;          // -1 for the global operations
    std::string path;     // Play only
    bool loop = false;    // Play only
    float volume = 0.0f;  // Play and Volume
    uint64_t frame = 0;   // the frame it happened in (frames stepped before it)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a file (already resolved to a full path); returns false when it cannot play.
    virtual bool play(int id, const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void setVolume(int id, float volume) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Called once a frame with the engine time that passed (a back end that keeps its own
    // time ends its sounds here).
    virtual void update(float dt) { (void)dt; }
};

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;

    // Ids count up from 0 and are never reused within a run.
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    static void stop(int id);
    static void stopAll();
    static void setVolume(int id, float volume);
    static float getVolume(int id);
    static bool isPlaying(int id);
    static void pauseAll();
    static void resumeAll();
    // The back end reports a playback that ran to its end (on the main thread).
    static void finished(int id);
    // Once a frame, from the director: the engine time that passed.
    static void update(float dt);
    // Something that follows the sound as it plays, called from update() after the back
    // end, every frame the engine runs, whatever the screens do: a voice goes on while a
    // level-up show holds the game still, and so must whatever waits for it to end. One
    // hook per name; an empty function removes it. A hook must not add or remove hooks.
    static void setFrameHook(const std::string& name, std::function<void(float)> hook);

    // Installs a back end; none (or null) means the silent one.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static void useSilentBackend();
    // The journal holds at most this many calls; when full, the older half goes.
    static constexpr size_t kJournalLimit = 5000;
    static const std::vector<AudioJournalEntry>& journal();
    static void clearJournal();
    // Forgets every id (used between test runs and at shutdown).
    static void reset();
};

} // namespace engine
