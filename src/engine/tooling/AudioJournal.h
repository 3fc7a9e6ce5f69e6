#pragma once
// The audio journal as a dump section ("audio"), for scripts and tests that check what was
// heard.
namespace engine {

class JsonWriter;

// What was heard, in order: every sound started, stopped or turned up or down (a music
// fade is a run of volume changes), with the frame it happened in.
void WriteAudioJournal(JsonWriter& out);

} // namespace engine
