#pragma once
// The compiler of control-coded message text. Stand-in until the text compiler lands: the text comes back
// as written.

#include <cstdint>
#include <string>

// (text, map, map event and common event whose self variables the codes read, mode flag, prefix/suffix
// flag, prefix, suffix, "@"-line flag) -> the compiled text.
std::string CompileMessageText(const std::string& text, int32_t mapId, int32_t mapEventId, int32_t commonEventId,
                               int32_t modeFlag = 0, int32_t affixFlag = 0, const std::string* prefix = nullptr,
                               const std::string* suffix = nullptr, int32_t atLineFlag = 0);
