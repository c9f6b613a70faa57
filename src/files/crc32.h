#pragma once
// CRC-32 of IEEE 802.3 (reflected, initial value and final XOR all ones).

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* data, size_t length);
