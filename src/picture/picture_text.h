#pragma once
// The text of a picture by number, for the text compiler's "\pic[n]" and the string operations.

#include <cstdint>
#include <string>

// A string picture's source text, another picture's file name, or "<<NotFound>>" when no picture has that
// number. Stand-in until the pictures land: every number answers "<<NotFound>>".
std::string GetPictureText(int32_t number);
