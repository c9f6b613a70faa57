#pragma once
// Writer of Standard MIDI Files for fixtures.

#include <cstdint>
#include <vector>

namespace test {

class SmfTrack {
 public:
  SmfTrack& Message(uint32_t tick, std::vector<uint8_t> bytes);  // a channel message (status and data)
  SmfTrack& Tempo(uint32_t tick, uint32_t usPerQuarter);
  SmfTrack& Note(uint32_t tick, int channel, int key, int velocity, uint32_t length);
  SmfTrack& Program(uint32_t tick, int channel, int program);
  SmfTrack& End(uint32_t tick);  // end-of-track mark (else right after the last event)
  // The track chunk; with `runningStatus` repeated status bytes are left out.
  std::vector<uint8_t> Chunk(bool runningStatus) const;

 private:
  struct Event {
    uint32_t tick;
    std::vector<uint8_t> bytes;  // status first; meta events start with 0xFF
  };
  std::vector<Event> events_;
  uint32_t end_ = 0;
};

std::vector<uint8_t> WriteSmf(int format, int division, const std::vector<SmfTrack>& tracks,
                              bool runningStatus = false);

}  // namespace test
