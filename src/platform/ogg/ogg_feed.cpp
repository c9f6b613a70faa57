/*
 * Copies the next chunk into libogg's own buffer and moves the caller's offset on: 150000 bytes go
 * in as 65536, 65536 and 18928, then false.
 */
#include "platform/ogg/ogg_feed.h"

#include <algorithm>
#include <cstring>

namespace platform {
bool FeedOggSync(ogg_sync_state* sync, const uint8_t* data, size_t size, size_t* fed, size_t chunkBytes) {
  if (*fed >= size || chunkBytes == 0) return false;
  const size_t chunk = std::min(chunkBytes, size - *fed);
  char* buffer = ogg_sync_buffer(sync, long(chunk));
  if (!buffer) return false;
  std::memcpy(buffer, data + *fed, chunk);
  ogg_sync_wrote(sync, long(chunk));
  *fed += chunk;
  return true;
}

}  // namespace platform
