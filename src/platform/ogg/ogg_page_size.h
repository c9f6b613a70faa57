#pragma once
// The size of an Ogg page read from its header alone, for walks that hop from page to page without the sync
// layer. The checksum is not checked here.

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr size_t OGG_PAGE_FIXED_HEADER = 27;  // header bytes before the segment table

// The body length a page's segment table gives: the sum of its `count` lacing values.
size_t OggBodyLength(const uint8_t* table, size_t count);

// What the bytes at a position hold: a whole page, a page (or the start of "OggS") that the data cuts short,
// or no page (another capture pattern or a stream structure version other than 0).
enum class OggPageFit { WHOLE, CUT, NONE };

struct OggPageView {
  size_t headerBytes = 0;  // the fixed header and the segment table
  size_t bodyBytes = 0;
};

// Reads the page header at `bytes`, `left` bytes before the data ends; `view` is filled for a whole page.
OggPageFit ViewOggPage(const uint8_t* bytes, size_t left, OggPageView* view);

}  // namespace platform
