// Feeds one Standard MIDI File image to the SMF reader.

#include <cstdint>

#include "fuzz_quiet.h"
#include "platform/midi/smf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunQuietly([&] { platform::midi::ReadSmf(data, size); });
  return 0;
}
