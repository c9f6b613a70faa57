#pragma once
// The game-data version read from "Zere.dat", which every subsystem consults.

#include <cstdint>

// What the version reads before any basic data is loaded.
constexpr int32_t DATA_VERSION_BEFORE_LOAD = 10000;

// The game-data version x 100 (int16 setting 15), kept in step with gBasicData by InitBasicData and
// LoadBasicData.
extern int32_t gDataVersion;
