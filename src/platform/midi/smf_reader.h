#pragma once
// Standard MIDI File reader: merges the tracks into one list of channel events timed in microseconds
// through the tempo map. Untrusted data: every length is checked; a damaged file is refused whole.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::midi {

struct MidiEvent {
  int64_t timeUs;  // from the start of the song, at tempo factor 1
  uint8_t status;  // channel message status byte (0x80..0xEF)
  uint8_t data1;
  uint8_t data2;
};

struct MidiSong {
  std::vector<MidiEvent> events;  // in time order
  int64_t lengthUs = 0;           // time of the last event of any track (end-of-track marks included)
  int64_t loopStartUs = 0;        // where a looping song restarts: controller 111 when present, else 0
  int64_t totalTicks = 0;
  int division = 0;  // ticks per quarter note (or per second for SMPTE time)
  int format = 0;
  int tracks = 0;
};

// Null when the image is not a readable SMF.
std::shared_ptr<const MidiSong> ReadSmf(const uint8_t* data, size_t size);

}  // namespace platform::midi
