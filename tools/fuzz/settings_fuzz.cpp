// "Zere.ini" and the key configuration: the first byte picks the reader (reader_fuzz_inputs.h). The ini's
// text is read as the start-up reads the file; for the key configuration the rest is a list of
// (code int, slot byte, keyboard byte) that the configuration command assigns, each slot then read back as
// a code and a name.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_quiet.h"
#include "reader_fuzz_inputs.h"
#include "runtime/key_config.h"
#include "runtime/zere_ini.h"
#include "state/zere_system.h"

namespace {

void ReadIni(std::string_view text) {
  int32_t start = 0, softMode = 0, windowMode = 0, sound = 0, frameSkip = 0;
  ReadZereIniText(text.substr(0, ZERE_INI_MAX_BYTES), start, softMode, windowMode, sound, frameSkip);
}

void Configure(const uint8_t* data, size_t size) {
  Zere_System system;
  for (; size >= 6; data += 6, size -= 6) {
    int32_t code = 0;
    std::memcpy(&code, data, 4);
    AssignKeyConfig(code, int8_t(data[4]), data[5] & 1, &system);
  }
  gSystem = system;
  for (int slot = -1; slot <= 3; ++slot) {
    for (const bool keyboard : {true, false}) {
      GetKeyConfigCode(slot, keyboard, nullptr);
      BuildKeyConfigName(slot, keyboard);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || data[0] >= fuzz::kSettingsReaderCount) return 0;
  fuzz::RunQuietly([&] {
    if (data[0] == fuzz::kZereIniText)
      ReadIni(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    else
      Configure(data + 1, size - 1);
  });
  return 0;
}
