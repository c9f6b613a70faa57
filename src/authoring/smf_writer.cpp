/*
 * Collects MIDI events in any order and turns them into the bytes of a Standard MIDI File. The
 * track methods store absolute ticks and keep the latest one in `end_`; Chunk sorts the events and
 * converts the ticks to deltas, and WriteSmf puts the header in front of the chunks.
 */
#include "authoring/smf_writer.h"

#include <algorithm>

namespace test {
namespace {

// Seven bits per byte, highest group first, with the top bit set on all but the last: 200 becomes
// 0x81 0x48. Five bytes hold any 32-bit value.
void PutVarLen(uint32_t v, std::vector<uint8_t>* out) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n-- > 0) out->push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

void PutBigEndian(uint32_t v, int bytes, std::vector<uint8_t>* out) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

SmfTrack& SmfTrack::Message(uint32_t tick, std::vector<uint8_t> bytes) {
  events_.push_back({tick, std::move(bytes)});
  end_ = std::max(end_, tick);
  return *this;
}

SmfTrack& SmfTrack::Tempo(uint32_t tick, uint32_t us) {
  return Message(tick, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}

SmfTrack& SmfTrack::Note(uint32_t tick, int channel, int key, int velocity, uint32_t length) {
  Message(tick, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)});
  // A note-on with velocity 0 ends the note and keeps the same status byte, which running status
  // can then drop.
  return Message(tick + length, {uint8_t(0x90 | channel), uint8_t(key), 0});
}

SmfTrack& SmfTrack::Program(uint32_t tick, int channel, int program) {
  return Message(tick, {uint8_t(0xC0 | channel), uint8_t(program)});
}

SmfTrack& SmfTrack::End(uint32_t tick) {
  end_ = std::max(end_, tick);
  return *this;
}

std::vector<uint8_t> SmfTrack::Chunk(bool runningStatus) const {
  std::vector<Event> sorted = events_;
  // The sort must be stable: events on the same tick keep the order in which they were added.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::vector<uint8_t> body;
  uint32_t tick = 0;
  uint8_t running = 0;
  for (const Event& e : sorted) {
    PutVarLen(e.tick - tick, &body);
    tick = e.tick;
    bool skipStatus = runningStatus && e.bytes[0] < 0xF0 && e.bytes[0] == running;
    body.insert(body.end(), e.bytes.begin() + (skipStatus ? 1 : 0), e.bytes.end());
    // Meta and system messages clear the running status, so the next channel message writes its
    // status in full.
    running = e.bytes[0] < 0xF0 ? e.bytes[0] : 0;
  }
  // Cannot wrap below zero, since `end_` is never earlier than the last event.
  PutVarLen(end_ - tick, &body);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
  PutBigEndian(uint32_t(body.size()), 4, &chunk);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

std::vector<uint8_t> WriteSmf(int format, int division, const std::vector<SmfTrack>& tracks,
                              bool runningStatus) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  PutBigEndian(uint32_t(format), 2, &out);
  PutBigEndian(uint32_t(tracks.size()), 2, &out);
  PutBigEndian(uint32_t(division), 2, &out);
  for (const SmfTrack& t : tracks) {
    std::vector<uint8_t> chunk = t.Chunk(runningStatus);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace test
