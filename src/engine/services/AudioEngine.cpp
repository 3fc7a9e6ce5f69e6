/*
 * Plays sounds through a replaceable back end while keeping its own record of which ids are alive.
 * All the static methods share one AudioState: a call checks the id there, passes the work to the
 * back end and adds a journal entry. Questions about an id are answered from that map, so a back
 * end must report sounds that run out through finished().
 */
#include "engine/services/AudioEngine.h"

#include "engine/backend/SilentAudio.h"
#include "engine/core/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

struct Playing {
    float volume;
    bool loop;
};

struct AudioState {
    // Silent from the start, so there is always a back end to call, even before setBackend.
    std::unique_ptr<AudioBackend> backend = std::make_unique<backend::SilentAudio>();
    std::map<int, Playing> playing;
    std::vector<AudioJournalEntry> journal;
    std::map<std::string, std::function<void(float)>> frameHooks;
    int nextId = 0;
};

AudioState& state()
{
    // Built on first use, so calls made while other static objects are being set up find it ready.
    static AudioState s;
    return s;
}

void record(AudioJournalEntry entry)
{
    // Long headless runs loop music and effects for a long time; the journal keeps the last
    // few minutes of a game's sound (about ten calls a second), in room taken once. Any more
    // is memory that grows through an hour of a soak run without telling anything about the
    // game.
    auto& journal = state().journal;
    if (journal.capacity() < AudioEngine::kJournalLimit) journal.reserve(AudioEngine::kJournalLimit);
    // At 5000 entries the oldest 2500 go and the new one makes 2501. Dropping half at once keeps
    // the shifting of the rest rare.
    if (journal.size() >= AudioEngine::kJournalLimit)
        journal.erase(journal.begin(), journal.begin() + static_cast<std::ptrdiff_t>(AudioEngine::kJournalLimit / 2));
    entry.frame = Director::getInstance().getTotalFrames();
    journal.push_back(std::move(entry));
}

} // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (full.empty()) {
        log("audio: no such file %s", path.c_str());
        return INVALID_AUDIO_ID;
    }
    auto& s = state();
    int id = s.nextId;
    // The counter moves on only after a successful start, so a failed id is offered to the back
    // end again but was never returned to a caller. Failed plays are not journalled.
    if (!s.backend->play(id, full, loop, volume)) return INVALID_AUDIO_ID;
    ++s.nextId;
    s.playing[id] = Playing{volume, loop};
    record({AudioJournalEntry::Op::Play, id, path, loop, volume});
    return id;
}

void AudioEngine::stop(int id)
{
    auto& s = state();
    auto it = s.playing.find(id);
    // Stopping an unknown or finished id does nothing and leaves no journal entry.
    if (it == s.playing.end()) return;
    s.playing.erase(it);
    s.backend->stop(id);
    record({AudioJournalEntry::Op::Stop, id, {}, false, 0});
}

void AudioEngine::stopAll()
{
    auto& s = state();
    // Walks the map while calling the back end, so its stop must not call finished(), which erases
    // from the same map.
    for (auto& [id, p] : s.playing) s.backend->stop(id);
    s.playing.clear();
    record({AudioJournalEntry::Op::StopAll, -1, {}, false, 0});
}

void AudioEngine::setVolume(int id, float volume)
{
    auto& s = state();
    auto it = s.playing.find(id);
    if (it == s.playing.end()) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    it->second.volume = volume;
    s.backend->setVolume(id, volume);
    record({AudioJournalEntry::Op::Volume, id, {}, false, volume});
}

float AudioEngine::getVolume(int id)
{
    auto& s = state();
    auto it = s.playing.find(id);
    // An unknown id gives 0, the same as a muted sound; isPlaying tells them apart.
    return it == s.playing.end() ? 0.0f : it->second.volume;
}

bool AudioEngine::isPlaying(int id) { return state().playing.count(id) > 0; }

void AudioEngine::pauseAll()
{
    // Paused sounds stay in the map, so isPlaying remains true for them.
    state().backend->pauseAll();
    record({AudioJournalEntry::Op::PauseAll, -1, {}, false, 0});
}

void AudioEngine::resumeAll()
{
    state().backend->resumeAll();
    record({AudioJournalEntry::Op::ResumeAll, -1, {}, false, 0});
}

void AudioEngine::finished(int id) { state().playing.erase(id); }

void AudioEngine::update(float dt)
{
    auto& s = state();
    // The back end goes first, so a sound it ends in this step is already gone when the hooks
    // look. Hooks run in order of their names.
    s.backend->update(dt);
    for (auto& [name, hook] : s.frameHooks) hook(dt);
}

void AudioEngine::setFrameHook(const std::string& name, std::function<void(float)> hook)
{
    auto& hooks = state().frameHooks;
    if (hook)
        hooks[name] = std::move(hook);
    else
        hooks.erase(name);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    auto& s = state();
    // Ids of the old back end cannot be heard of again: they are over.
    for (auto& [id, p] : s.playing) s.backend->stop(id);
    s.playing.clear();
    // Replacing the pointer destroys the old back end, which is why its sounds are stopped first.
    // nextId carries on, so old ids never name new sounds.
    s.backend = backend ? std::move(backend) : std::make_unique<backend::SilentAudio>();
}

void AudioEngine::useSilentBackend() { setBackend(nullptr); }

// This is the live vector: later calls may drop and shift its entries, so copy what must be kept.
const std::vector<AudioJournalEntry>& AudioEngine::journal() { return state().journal; }

void AudioEngine::clearJournal() { state().journal.clear(); }

// The back end, the frame hooks and nextId stay as they are, so ids go on counting after a reset.
void AudioEngine::reset()
{
    auto& s = state();
    for (auto& [id, p] : s.playing) s.backend->stop(id);
    s.playing.clear();
    s.journal.clear();
}

} // namespace engine
