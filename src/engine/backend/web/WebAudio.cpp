/*
 * Plays Ogg Vorbis sounds through OpenAL in the browser, each under an id the caller gives. Most
 * sounds are decoded whole into cached buffers with a source per id; one long loop at a time is
 * instead decoded piece by piece into four queued buffers. poll keeps that queue filled and update
 * counts down the sounds that end, so both have to be called regularly. open comes before any
 * sound, and the object must be destroyed before close, because its clean-up needs the context.
 */
#include "engine/backend/web/WebAudio.h"

#include "engine/services/Log.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>

#include <stb/stb_vorbis.h>

namespace engine::backend {

namespace {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;

// Frames in one streaming buffer. Four buffers hold 16384 frames, about 0.37 seconds at 44100 Hz,
// which is how long poll may stay away before the stream runs dry.
constexpr int kStreamFrames = 4096;

// The browser starts a page's sound only after a user activation. Emscripten's OpenAL asks
// for it on a key, a mouse press or a touchstart, but a touchstart is no activation and a
// page that takes its touches gets no mouse press: on a phone the sound would never start.
// So the context is asked to resume on every activating event until it runs.
EM_JS(void, frostel_resume_audio_on_gestures, (), {
    var events = ["pointerup", "touchend", "mousedown", "keydown", "click"];
    var tryResume = function() {
        var ctx = AL.currentCtx && AL.currentCtx.audioCtx;
        if (!ctx) return;
        // resume() takes effect later, so the listeners stay until another event finds the context
        // running. The last argument, true, picks the capture phase and must be the same in both
        // calls, or the removal finds nothing.
        if (ctx.state === "running") {
            events.forEach(function(e) { document.removeEventListener(e, tryResume, true); });
            return;
        }
        ctx.resume();
    };
    events.forEach(function(e) { document.addEventListener(e, tryResume, true); });
});

// A file that cannot be opened gives an empty vector, which the callers take as unreadable.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

bool WebAudio::open()
{
    g_device = alcOpenDevice(nullptr);
    if (!g_device) {
        log("no sound device: the game runs silent (the browser gives no Web Audio)");
        return false;
    }
    g_context = alcCreateContext(g_device, nullptr);
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        log("no sound device: the game runs silent (no sound context)");
        if (g_context) alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_device = nullptr;
        g_context = nullptr;
        return false;
    }
    frostel_resume_audio_on_gestures();
    return true;
}

void WebAudio::close()
{
    // The context is released before it is destroyed, and the device closes only once its context
    // is gone.
    alcMakeContextCurrent(nullptr);
    if (g_context) alcDestroyContext(g_context);
    if (g_device) alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

WebAudio::~WebAudio()
{
    endStream();
    // Sources go before buffers: OpenAL refuses to delete a buffer that a source still holds.
    for (auto& [id, source] : m_sourceOfId) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (auto& [path, buffer] : m_buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
}

// The whole sound decoded into a buffer, kept for the next time; 0 when it cannot be read.
ALuint WebAudio::buffer(const std::string& path, double& seconds)
{
    // Failures are kept too, as buffer 0 with length 0, so a bad file is decoded and logged here
    // only once.
    if (auto it = m_buffers.find(path); it != m_buffers.end()) {
        seconds = m_lengths[path];
        return it->second;
    }
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const std::vector<unsigned char> file = readFile(path);
    const int frames = file.empty() ? -1
                                    : stb_vorbis_decode_memory(file.data(), static_cast<int>(file.size()), &channels, &rate, &samples);
    ALuint buffer = 0;
    seconds = 0;
    if (frames > 0 && (channels == 1 || channels == 2)) {
        alGenBuffers(1, &buffer);
        // frames counts samples per channel: one second of stereo at 44100 Hz is 44100 * 2 * 2 =
        // 176400 bytes.
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     frames * channels * static_cast<int>(sizeof(short)), rate);
        seconds = static_cast<double>(frames) / rate;
    } else {
        log("sound: cannot play %s", path.c_str());
    }
    // alBufferData has its own copy by now. Where nothing was decoded the pointer is still null,
    // which free accepts.
    free(samples);
    m_buffers[path] = buffer;
    m_lengths[path] = seconds;
    return buffer;
}

bool WebAudio::play(int id, const std::string& fullPath, bool loop, float volume)
{
    if (loop) {
        // A long loop is streamed; its length is read from the file's header without decoding it.
        auto known = m_lengths.find(fullPath);
        // -1 stands for a length not known yet. Only buffer() fills m_lengths, so a track that is
        // streamed has its length looked up at each play.
        double seconds = known != m_lengths.end() ? known->second : -1;
        if (seconds < 0) {
            const std::vector<unsigned char> file = readFile(fullPath);
            int error = 0;
            stb_vorbis* v = file.empty() ? nullptr : stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, nullptr);
            seconds = v ? stb_vorbis_stream_length_in_seconds(v) : 0;
            if (v) stb_vorbis_close(v);
        }
        // A negative m_streamedId means the one stream is free. While it is taken, another long
        // loop is decoded whole below.
        if (seconds >= kStreamSeconds && m_streamedId < 0) return stream(id, fullPath, volume);
    }
    double seconds = 0;
    const ALuint data = buffer(fullPath, seconds);
    if (!data) return false;
    ALuint source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(data));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, volume);
    alSourcePlay(source);
    // OpenAL pauses only a source that is playing, so it is started first; resumeAll then finds it
    // in AL_PAUSED.
    if (m_paused) alSourcePause(source);
    m_sourceOfId[id] = source;
    // Loops get no countdown, so update does not end them.
    if (!loop) m_secondsLeft[id] = seconds;
    return true;
}

bool WebAudio::stream(int id, const std::string& path, float volume)
{
    auto s = std::make_unique<Stream>();
    // The decoder reads these bytes in place, so they are kept in the Stream for as long as it is
    // open.
    s->file = readFile(path);
    int error = 0;
    s->decoder = s->file.empty() ? nullptr : stb_vorbis_open_memory(s->file.data(), static_cast<int>(s->file.size()), &error, nullptr);
    if (!s->decoder) {
        log("sound: cannot stream %s", path.c_str());
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(s->decoder);
    s->channels = info.channels;
    s->rate = static_cast<int>(info.sample_rate);
    if (s->channels != 1 && s->channels != 2) {
        stb_vorbis_close(s->decoder);
        log("sound: cannot stream %s", path.c_str());
        return false;
    }
    // fillBuffer works on m_stream, so it is set before the first buffers are filled.
    m_stream = std::move(s);
    alGenBuffers(4, m_stream->buffers);
    alGenSources(1, &m_streamSource);
    alSourcef(m_streamSource, AL_GAIN, volume);
    for (ALuint b : m_stream->buffers)
        if (fillBuffer(b)) alSourceQueueBuffers(m_streamSource, 1, &b);
    alSourcePlay(m_streamSource);
    if (m_paused) alSourcePause(m_streamSource);
    m_streamedId = id;
    return true;
}

// The next stretch of the track, from its start again once it ends: the stream loops.
bool WebAudio::fillBuffer(ALuint buffer)
{
    // Room is counted in shorts but got in frames: stereo has room for 8192 shorts and gets at
    // most 4096 frames.
    std::vector<short> pcm(static_cast<size_t>(kStreamFrames) * m_stream->channels);
    int got = stb_vorbis_get_samples_short_interleaved(m_stream->decoder, m_stream->channels, pcm.data(), static_cast<int>(pcm.size()));
    // 0 means the track has ended. A shorter last stretch is uploaded at its own length, so no
    // padding is heard before the start comes round; if the start gives nothing either, the buffer
    // stays unfilled.
    if (got == 0) {
        stb_vorbis_seek_start(m_stream->decoder);
        got = stb_vorbis_get_samples_short_interleaved(m_stream->decoder, m_stream->channels, pcm.data(), static_cast<int>(pcm.size()));
    }
    if (got <= 0) return false;
    alBufferData(buffer, m_stream->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 got * m_stream->channels * static_cast<int>(sizeof(short)), m_stream->rate);
    return true;
}

void WebAudio::refill()
{
    if (!m_stream) return;
    ALint processed = 0;
    alGetSourcei(m_streamSource, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come off in the order they were queued and go back at the end, so the track stays in
    // order. One that cannot be filled is left out of the queue.
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(m_streamSource, 1, &b);
        if (fillBuffer(b)) alSourceQueueBuffers(m_streamSource, 1, &b);
    }
    // A queue that ran dry (the page was away) starts again where it is.
    ALint state = 0;
    alGetSourcei(m_streamSource, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !m_paused) alSourcePlay(m_streamSource);
}

void WebAudio::endStream()
{
    if (!m_stream) return;
    alSourceStop(m_streamSource);
    // Emptying the queue needs a stopped source, and the buffers can be deleted only once they are
    // off it.
    alSourcei(m_streamSource, AL_BUFFER, 0);
    alDeleteSources(1, &m_streamSource);
    alDeleteBuffers(4, m_stream->buffers);
    // The decoder closes before reset() frees the file bytes it reads.
    stb_vorbis_close(m_stream->decoder);
    m_stream.reset();
    m_streamSource = 0;
    m_streamedId = -1;
}

// An unknown id is ignored. The decoded buffer stays cached for the next play.
void WebAudio::stop(int id)
{
    if (id == m_streamedId) {
        endStream();
        return;
    }
    auto it = m_sourceOfId.find(id);
    if (it == m_sourceOfId.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    m_sourceOfId.erase(it);
    m_secondsLeft.erase(id);
}

void WebAudio::setVolume(int id, float volume)
{
    if (id == m_streamedId) {
        alSourcef(m_streamSource, AL_GAIN, volume);
        return;
    }
    if (auto it = m_sourceOfId.find(id); it != m_sourceOfId.end()) alSourcef(it->second, AL_GAIN, volume);
}

void WebAudio::pauseAll()
{
    // The flag also reaches beyond the sources at hand: play leaves new sounds paused, refill does
    // not restart the stream, and update stops counting.
    m_paused = true;
    for (auto& [id, source] : m_sourceOfId) alSourcePause(source);
    if (m_stream) alSourcePause(m_streamSource);
}

void WebAudio::resumeAll()
{
    m_paused = false;
    for (auto& [id, source] : m_sourceOfId) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // A sound that has run out is AL_STOPPED, and playing it would start it again from the
        // beginning.
        if (state == AL_PAUSED) alSourcePlay(source);
    }
    if (m_stream) alSourcePlay(m_streamSource);
}

void WebAudio::poll() { refill(); }

void WebAudio::update(float dt)
{
    if (m_paused) return;
    std::vector<int> ended;
    // The end is judged by the clock, not by the source: 1.5 seconds with a dt of 0.5 ends on the
    // third call. The ids are collected first because stop() erases from the map being walked.
    for (auto& [id, left] : m_secondsLeft)
        if ((left -= dt) <= 0) ended.push_back(id);
    for (int id : ended) {
        stop(id);
        AudioEngine::finished(id);
    }
}

} // namespace engine::backend
