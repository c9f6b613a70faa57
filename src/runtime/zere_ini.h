#pragma once
// "Zere.ini" in the game folder: read once at start-up into the settings globals (zere_ini_settings.h),
// written at start-up, before a restart requested by an event command, and at shutdown.

#include <cstdint>
#include <string_view>

// The reader's buffer: a longer file is read up to this many bytes.
constexpr int ZERE_INI_MAX_BYTES = 5000;

// Reads "Zere.ini" of the game folder. The five outputs are always written; the other nine settings go into
// their globals. A missing or empty file gives every default. Returns 1.
int ReadZereIni(int32_t& start, int32_t& softMode, int32_t& windowMode, int32_t& sound, int32_t& frameSkip);
// The same over the file's text (already cut to ZERE_INI_MAX_BYTES).
int ReadZereIniText(std::string_view text, int32_t& start, int32_t& softMode, int32_t& windowMode,
                    int32_t& sound, int32_t& frameSkip);

// Writes "Zere.ini" from `start`, `frameSkip` and the other twelve settings, each line ending in CR LF.
// False after the writing-error box.
bool WriteZereIni(int32_t start, int32_t frameSkip);

// The end of the run writes "Zere.ini" also when no memory is left: ReadZereIni makes ready what that write
// needs (the file's folder, the format in both languages, room for the text). This writes the same text as
// WriteZereIni, allocating nothing; false, with nothing shown and the old file left, when nothing was made
// ready or a step fails.
bool WriteZereIniWithoutMemory(int32_t start, int32_t frameSkip);
