#pragma once
// The input layouts of the harnesses of the game's other readers (save files, CSV import, download answers,
// settings and key configuration, code-page texts), shared with their seed writer (reader_seeds).

#include <cstdint>

namespace fuzz {

// csv_import_fuzz: three bytes, then the CSV text. Byte 0: the type in its low two bits (2 is a type the
// database does not have), bit 2 stores the rows, the high four bits the game's character set; byte 1 the
// first entry (signed); byte 2 the count (signed, -128 standing for the largest int).
constexpr uint8_t kCsvStore = 4;
constexpr int kCsvHeaderBytes = 3;

// settings_fuzz: the first byte picks the reader.
enum SettingsReader : uint8_t { kZereIniText, kKeyConfig, kSettingsReaderCount };

// code_page_text_fuzz: the first byte holds the game's character set (an index into the locale names) in its
// low four bits and, in bit 4, that the game's data is not UTF-8.
constexpr uint8_t kCodePageGame = 0x10;

// download_answer_fuzz: byte 0 says string mode (bit 0) and picks the cap (bits 1-2: 16 bytes, 4 KB, the
// string cap); the rest is the answer: header lines up to an empty line, each ending in LF (CR LF kept as
// sent), then the body, handed over in chunks of up to 1 + byte 1 bytes.
constexpr uint8_t kAnswerToString = 1;

}  // namespace fuzz
