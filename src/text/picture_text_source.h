#pragma once
// Where the compiler reads a picture's text for "\pic[n]". The pictures sit above the text compiler, so they
// install GetPictureText here at start-up; until then every number answers "<<NotFound>>".

#include <cstdint>
#include <string>

using PictureTextSource = std::string (*)(int32_t number);

extern PictureTextSource gPictureTextSource;

// The text of picture `number` through the installed source.
std::string PictureTextOf(int32_t number);
