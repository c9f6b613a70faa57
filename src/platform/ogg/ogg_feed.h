#pragma once
// Feeds a file image in memory to an Ogg sync layer, a chunk at a time, for the readers of Ogg pages (the
// sound checks and the movie reader).

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr size_t OGG_FEED_BYTES = 64 * 1024;

// Hands the sync layer the next chunk (at most `chunkBytes`) of data[*fed..size) and advances *fed; false
// when all of it was fed already or the sync layer gave no buffer. Readers that want only the first pages
// feed small chunks, so that the sync layer copies no more than they read.
bool FeedOggSync(ogg_sync_state* sync, const uint8_t* data, size_t size, size_t* fed,
                 size_t chunkBytes = OGG_FEED_BYTES);

}  // namespace platform
