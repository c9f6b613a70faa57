#pragma once
// The message text compiler's passes done the plain way: every token replaced in place in one string, from
// the last to the first, with the compiler's own token handling. The compiler builds each pass back to front
// instead; tests compare the two outputs and benchmarks their times.

#include <cstdint>
#include <string>

std::string CompileInPlace(std::string text, int32_t mapId, int32_t mapEventId, int32_t commonEventId,
                           bool substitutionsOnly);
