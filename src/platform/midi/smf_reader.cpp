#include "platform/midi/smf_reader.h"

#include <algorithm>
#include <cstring>

namespace platform::midi {
namespace {

constexpr size_t MAX_EVENTS = 4'000'000;
constexpr int LOOP_CONTROLLER = 111;
// Times are held below about 35 years: a damaged file of huge delta times and a slow tempo must not run
// them past what an int64_t holds.
constexpr double MAX_SONG_US = double(int64_t(1) << 50);

// Bounded cursor over one chunk: every read checks the bytes left and fails the whole read once.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ >= size_; }
  uint8_t Peek() { return Need(1) ? data_[pos_] : 0; }
  uint8_t U8() { return Need(1) ? data_[pos_++] : 0; }
  uint32_t BigEndian(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | U8();
    return v;
  }
  uint32_t VarLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = U8();
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    ok_ = false;  // more than four bytes
    return 0;
  }
  const uint8_t* Skip(size_t n) {
    if (!Need(n)) return nullptr;
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || size_ - pos_ < n) ok_ = false;
    return ok_;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

struct TickEvent {
  int64_t tick;
  uint32_t order;
  uint8_t status, data1, data2;
  uint32_t tempo;  // for tempo meta events (status 0xFF), else 0
};

int DataBytes(uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

bool ReadTrack(Cursor track, std::vector<TickEvent>* out, int64_t* endTick) {
  int64_t tick = 0;
  uint8_t running = 0;
  while (!track.AtEnd()) {
    tick += track.VarLen();
    uint8_t status = track.Peek();
    if (status & 0x80) {
      track.U8();
    } else if (running) {
      status = running;  // running status: the byte read next is data
    } else {
      return false;
    }
    if (status == 0xFF) {
      uint8_t type = track.U8();
      uint32_t length = track.VarLen();
      const uint8_t* body = track.Skip(length);
      if (!track.Ok()) return false;
      if (type == 0x51 && length == 3) {
        uint32_t tempo = uint32_t(body[0]) << 16 | body[1] << 8 | body[2];
        if (tempo > 0) out->push_back({tick, uint32_t(out->size()), 0xFF, 0, 0, tempo});
      }
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      track.Skip(track.VarLen());  // system exclusive: not passed on
      running = 0;
    } else if (status >= 0x80 && status < 0xF0) {
      running = status;
      uint8_t d1 = track.U8() & 0x7F;
      uint8_t d2 = DataBytes(status) == 2 ? track.U8() & 0x7F : 0;
      out->push_back({tick, uint32_t(out->size()), status, d1, d2, 0});
    } else {
      return false;  // system common / real-time bytes do not belong in a file
    }
    if (!track.Ok() || out->size() > MAX_EVENTS) return false;
  }
  *endTick = std::max(*endTick, tick);
  return track.Ok();
}

}  // namespace

std::shared_ptr<const MidiSong> ReadSmf(const uint8_t* data, size_t size) {
  if (!data) return nullptr;
  Cursor file(data, size);
  const uint8_t* magic = file.Skip(4);
  uint32_t headerLength = file.BigEndian(4);
  if (!file.Ok() || std::memcmp(magic, "MThd", 4) != 0 || headerLength < 6) return nullptr;
  Cursor header(file.Skip(headerLength), headerLength);
  if (!file.Ok()) return nullptr;
  auto song = std::make_shared<MidiSong>();
  song->format = int(header.BigEndian(2));
  song->tracks = int(header.BigEndian(2));
  uint32_t division = header.BigEndian(2);
  bool smpte = division & 0x8000;
  song->division = smpte ? int(256 - (division >> 8)) * int(division & 0xFF) : int(division);
  if (song->format > 2 || song->tracks < 1 || song->division <= 0) return nullptr;

  std::vector<TickEvent> events;
  int64_t endTick = 0;
  for (int t = 0; t < song->tracks && !file.AtEnd(); ++t) {
    const uint8_t* id = file.Skip(4);
    uint32_t length = file.BigEndian(4);
    const uint8_t* body = file.Skip(length);
    if (!file.Ok()) return nullptr;
    if (std::memcmp(id, "MTrk", 4) != 0) continue;  // unknown chunks are skipped
    if (!ReadTrack(Cursor(body, length), &events, &endTick)) return nullptr;
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

  // Ticks to microseconds through the tempo map (SMPTE divisions count ticks per second).
  double usPerTick = smpte ? 1e6 / song->division : 500000.0 / song->division;
  double timeUs = 0;
  int64_t lastTick = 0;
  bool loopFound = false;
  song->events.reserve(events.size());
  for (const TickEvent& e : events) {
    timeUs = std::min(timeUs + double(e.tick - lastTick) * usPerTick, MAX_SONG_US);
    lastTick = e.tick;
    if (e.status == 0xFF) {
      if (!smpte) usPerTick = double(e.tempo) / song->division;
      continue;
    }
    if ((e.status & 0xF0) == 0xB0 && e.data1 == LOOP_CONTROLLER && !loopFound) {
      loopFound = true;
      song->loopStartUs = int64_t(timeUs);
    }
    song->events.push_back({int64_t(timeUs), e.status, e.data1, e.data2});
  }
  song->totalTicks = endTick;
  song->lengthUs = int64_t(std::min(timeUs + double(endTick - lastTick) * usPerTick, MAX_SONG_US));
  return song;
}

}  // namespace platform::midi
