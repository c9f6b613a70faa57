// The CSV reader of the database import: the first three bytes pick the type, the entries and whether the
// rows are stored (reader_fuzz_inputs.h), the rest is the file's text, read from memory as the import reads
// it from the file.

#include <climits>
#include <cstdint>
#include <vector>

#include "data/database.h"
#include "data_fuzz_inputs.h"
#include "files/file_data_stream.h"
#include "fuzz_quiet.h"
#include "messages/locale_names.h"
#include "reader_fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < size_t(fuzz::kCsvHeaderBytes)) return 0;
  fuzz::RunQuietly([&] {
    static const Database game = fuzz::ChangeableGameDatabase();
    Database db = game;
    gCharsetIndex = data[0] >> 4;
    const int32_t type = data[0] & 3, first = int8_t(data[1]);
    const int32_t count = int8_t(data[2]) == INT8_MIN ? INT32_MAX : int8_t(data[2]);
    gFileDataStream.buffer.assign(data + fuzz::kCsvHeaderBytes, data + size);
    gFileDataStream.buffer.push_back(0);
    db.ParseCsvText(type, first, count, (data[0] & fuzz::kCsvStore) != 0);
    gFileDataStream.Release();
  });
  return 0;
}
