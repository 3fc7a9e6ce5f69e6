#include "engine/backend/SilentAudio.h"

#include "engine/services/Log.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine::backend {
namespace {

constexpr size_t kPageHeader = 27;
// The largest Ogg page: its header, 255 lacing values and 255 segments of 255 bytes.
constexpr size_t kMaxPage = kPageHeader + 255 + 255 * 255;

uint64_t readLE(const std::string& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Page {
    uint64_t granule;
    uint32_t serial;
    size_t payload; // where the payload starts
    size_t end;     // one past its last byte
    size_t firstPacket; // length of the first packet that starts on it
};

// The page at `at`, if a whole one lies there.
std::optional<Page> pageAt(const std::string& bytes, size_t at)
{
    if (at + kPageHeader > bytes.size() || bytes.compare(at, 4, "OggS") != 0 || bytes[at + 4] != 0)
        return std::nullopt;
    const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    if (at + kPageHeader + segments > bytes.size()) return std::nullopt;
    size_t body = 0, firstPacket = 0;
    bool packetEnded = false;
    for (size_t i = 0; i < segments; ++i) {
        const size_t lacing = static_cast<unsigned char>(bytes[at + kPageHeader + i]);
        body += lacing;
        if (!packetEnded) {
            firstPacket += lacing;
            packetEnded = lacing < 255;
        }
    }
    Page page{readLE(bytes, at + 6, 8), static_cast<uint32_t>(readLE(bytes, at + 14, 4)), at + kPageHeader + segments,
              0, firstPacket};
    page.end = page.payload + body;
    if (page.end > bytes.size()) return std::nullopt;
    return page;
}

} // namespace

std::optional<double> oggLength(const std::string& head, const std::string& tail, std::string* why)
{
    auto fail = [why](const char* reason) -> std::optional<double> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const auto first = pageAt(head, 0);
    if (!first) return fail("not an Ogg file");
    const std::string packet = head.substr(first->payload, first->firstPacket);
    double rate = 0;
    uint64_t preSkip = 0;
    if (packet.size() >= 16 && packet.compare(0, 7, "\x01vorbis") == 0) {
        rate = static_cast<double>(readLE(packet, 12, 4));
    } else if (packet.size() >= 12 && packet.compare(0, 8, "OpusHead") == 0) {
        rate = 48000; // Opus positions always count at 48 kHz
        preSkip = readLE(packet, 10, 2);
    } else {
        return fail("neither Vorbis nor Opus");
    }
    if (rate <= 0) return fail("no sample rate");

    // The last page of the stream that ends a packet holds the position of its last sample.
    constexpr uint64_t kNoPacketEnds = ~uint64_t{0};
    const size_t from = tail.size() > kMaxPage * 2 ? tail.size() - kMaxPage * 2 : 0;
    for (size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; at-- > from;) {
        if (tail[at] != 'O') continue;
        const auto page = pageAt(tail, at);
        if (!page || page->serial != first->serial || page->granule == kNoPacketEnds) continue;
        if (page->granule <= preSkip) return fail("holds no sound");
        return static_cast<double>(page->granule - preSkip) / rate;
    }
    return fail("no last page");
}

double SilentAudio::lengthOf(const std::string& fullPath)
{
    if (auto it = m_lengths.find(fullPath); it != m_lengths.end()) return it->second;
    // The first page and the last two pages' worth of bytes are all it takes.
    std::string head, tail, why;
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    std::optional<double> length;
    if (!in) {
        why = "cannot be read";
    } else {
        const auto size = static_cast<size_t>(std::max<std::streamoff>(0, in.tellg()));
        in.seekg(0);
        head.resize(std::min(size, kMaxPage));
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        const size_t tailSize = std::min(size, kMaxPage * 2);
        in.seekg(static_cast<std::streamoff>(size - tailSize));
        tail.resize(tailSize);
        in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        if (!in) why = "cannot be read";
        else length = oggLength(head, tail, &why);
    }
    if (!length) log("audio: cannot tell how long %s plays (%s); it ends at once", fullPath.c_str(), why.c_str());
    return m_lengths[fullPath] = length.value_or(0);
}

bool SilentAudio::play(int id, const std::string& fullPath, bool loop, float)
{
    // A loop lasts until it is stopped, however long the file.
    if (!loop) m_oneShots[id] = OneShot{lengthOf(fullPath)};
    return true;
}

void SilentAudio::stop(int id) { m_oneShots.erase(id); }

// As a mixer does: what plays now is held; what starts later plays.
void SilentAudio::pauseAll()
{
    for (auto& [id, sound] : m_oneShots) sound.paused = true;
}

void SilentAudio::resumeAll()
{
    for (auto& [id, sound] : m_oneShots) sound.paused = false;
}

void SilentAudio::update(float dt)
{
    std::vector<int> ended;
    for (auto& [id, sound] : m_oneShots) {
        if (sound.paused) continue;
        sound.secondsLeft -= dt;
        if (sound.secondsLeft <= 0) ended.push_back(id);
    }
    for (int id : ended) {
        m_oneShots.erase(id);
        AudioEngine::finished(id);
    }
}

} // namespace engine::backend
