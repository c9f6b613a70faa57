#pragma once
// The size of an Ogg page read from its header alone, for walks that hop from page to page without the sync
// layer.

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr size_t OGG_PAGE_FIXED_HEADER = 27;  // header bytes before the segment table

// The body length a page's segment table gives: the sum of its `count` lacing values.
size_t OggBodyLength(const uint8_t* table, size_t count);

}  // namespace platform
