#pragma once
// The window images of the system database (type 10): entry 0 the next-page cursor, entry 1 the choice skin,
// entry 2 the choice cursor; item 0 the file name, item 1 the cell or frame count.

#include <cstdint>
#include <string>

constexpr int32_t WINDOW_IMAGE_NEXT_PAGE_CURSOR = 0;
constexpr int32_t WINDOW_IMAGE_CHOICE_SKIN = 1;
constexpr int32_t WINDOW_IMAGE_CHOICE_CURSOR = 2;

// The file name; empty when the database has none (nothing is then loaded or reported).
std::string WindowImageName(int32_t entry);
// The cell or frame count, at least 1.
int64_t WindowImageCount(int32_t entry);
