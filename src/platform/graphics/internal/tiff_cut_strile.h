#pragma once
// A TIFF cut inside the data of a strip or tile: libtiff reads a strip whole and refuses one whose bytes end
// early, so the file's byte count of that strip is read as the bytes present, and its rows decode as far as
// they are in the file.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/internal/read_patch.h"

namespace platform::graphics {

// Where the first directory of the TIFF in `data` gives the byte count of the strip or tile that the
// file's end falls inside, with that count cut to the bytes present; none when the end falls inside no strip
// or the count is one of 8 bytes (BigTIFF).
ReadPatch CutStrileByteCount(const uint8_t* data, size_t size);

}  // namespace platform::graphics
