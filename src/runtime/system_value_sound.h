#pragma once
// System values of the playing background music and sounds: their volumes (95, 97), tempos (96, 98) and
// the volume corrections (100, 101), whose writes ramp the playing sound to the new volume.

#include <cstdint>

class Zere_System;

bool ReadSoundValue(int32_t n, int32_t& out);
void WriteSoundValue(int32_t n, int32_t value, const Zere_System* owner);
