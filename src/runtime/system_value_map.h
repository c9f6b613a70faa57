#pragma once
// System values of the live map: the player between cells (35), the fog and panorama images (61, 66) and
// the scroll position of the map view (104, 105).

#include <cstdint>

class Zere_System;

bool ReadMapValue(int32_t n, int32_t& out);
void WriteMapValue(int32_t n, int32_t value, Zere_System* owner);
