#pragma once
// The text of a picture by number, for the text compiler's "\pic[n]" and the string operations.

#include <cstdint>
#include <string>

// A string picture's source text, another picture's file name (up to a first 0 byte), or "<<NotFound>>" when
// no picture has that number.
std::string GetPictureText(int32_t number);
