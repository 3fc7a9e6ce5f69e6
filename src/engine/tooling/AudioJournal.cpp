/*
 * Turns the audio engine's journal into a JSON array, one object per entry in the journal's order.
 * The keys depend on the entry: a negative id leaves out both id and path, and loop and volume
 * appear just for the operations that use them.
 */
#include "engine/tooling/AudioJournal.h"

#include "engine/services/AudioEngine.h"
#include "engine/tooling/JsonWriter.h"

#include <map>
#include <string>

namespace engine {
namespace {

const char* OpName(AudioJournalEntry::Op op)
{
    switch (op) {
    case AudioJournalEntry::Op::Play: return "play";
    case AudioJournalEntry::Op::Stop: return "stop";
    case AudioJournalEntry::Op::Volume: return "volume";
    case AudioJournalEntry::Op::PauseAll: return "pauseAll";
    case AudioJournalEntry::Op::ResumeAll: return "resumeAll";
    case AudioJournalEntry::Op::StopAll: return "stopAll";
    }
    return "?";
}

} // namespace

void WriteAudioJournal(JsonWriter& out)
{
    // Paths are taken from play entries, so a stop or volume change finds its path here by id. A
    // later play with the same id replaces the path; an id with no play before it gets "".
    std::map<int, std::string> paths;
    out.StartArray();
    for (const AudioJournalEntry& e : AudioEngine::journal()) {
        if (e.op == AudioJournalEntry::Op::Play) paths[e.id] = e.path;
        out.StartObject();
        out.Key("frame");
        out.Uint64(e.frame);
        out.Key("op");
        out.String(OpName(e.op));
        if (e.id >= 0) {
            out.Key("id");
            out.Int(e.id);
            auto it = paths.find(e.id);
            out.Key("path");
            out.String(it == paths.end() ? "" : it->second.c_str());
        }
        if (e.op == AudioJournalEntry::Op::Play) {
            out.Key("loop");
            out.Bool(e.loop);
        }
        if (e.op == AudioJournalEntry::Op::Play || e.op == AudioJournalEntry::Op::Volume) {
            out.Key("volume");
            out.Double(static_cast<double>(e.volume));
        }
        out.EndObject();
    }
    out.EndArray();
}

} // namespace engine
