#pragma once
// The compiler of control-coded message text: substitution codes become their values, format codes become
// control sequences, carriage returns go. Re-entrant: it keeps nothing between calls and its result is the
// caller's own (the download worker compiles on its own thread).

#include <cstdint>
#include <string>

// (text, map whose self variables "\self" reads, calling map event, calling common event,
// substitutions-only flag, wrap flag with the prefix and suffix (null: none), "@"-line flag) -> the compiled
// text. The "@" line's value goes to system variable 0.
std::string CompileMessageText(std::string text, int32_t mapId, int32_t mapEventId, int32_t commonEventId,
                               int32_t substitutionsOnly = 0, int32_t wrap = 0,
                               const std::string* prefix = nullptr, const std::string* suffix = nullptr,
                               int32_t firstLine = 0);
