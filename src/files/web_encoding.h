#pragma once
// Base64 and URL encoding, and the movie-file name test.

#include <cstddef>
#include <string>
#include <string_view>

// Standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64(const void* bytes, size_t count);

// ASCII letters, digits and "&*-._=" stay; a space becomes "+"; every other byte "%XX" (upper-case hex).
std::string UrlEncode(std::string_view text);

// At least 4 characters, "." fourth from the end, and "avi", "mp4", "mpg" or "ogv" in any case.
bool IsMovieFileName(std::string_view name);
