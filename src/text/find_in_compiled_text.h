#pragma once
// A search in compiled text that never matches inside a control sequence's arguments.

#include <cstddef>
#include <cstdint>
#include <string_view>

// FindInCompiledText's answer when a quit signal (Ctrl+C, SIGTERM) stopped the search: neither found nor not.
constexpr int32_t SEARCH_STOPPED = -2;

// The first position at or after `start` where `pattern` stands, or -1. Patterns of 1-3 bytes step over
// control sequences (unless the pattern itself starts with 0x01); longer ones are searched as plain bytes.
// An empty pattern gives -1; a negative start counts as 0. Time linear in the text; a quit signal ends a
// long search within milliseconds with SEARCH_STOPPED.
int32_t FindInCompiledText(std::string_view text, std::string_view pattern, int32_t start);
// The first place at or after `from` where `pattern` stands as plain bytes, or npos (also for an empty
// pattern), in time linear in the text. A quit signal stops the search with npos and `*stopped` set.
size_t FindBytes(std::string_view text, std::string_view pattern, size_t from, bool* stopped = nullptr);
// Whether the search for `pattern` steps over control sequences (a short pattern not starting with 0x01).
bool StepsOverSequences(std::string_view pattern);
