#include "platform/audio/ogg_check.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/audio/vorbis_setup_check.h"
#include "platform/ogg/ogg_feed.h"

namespace platform::audio {
namespace {

// Walks the pages while they are intact and belong to streams that have begun; false at the first fault.
// `open` holds the streams that have begun and not ended; every intact page goes to `scan`; `walkedAll`
// tells whether the walk went to the end of the data.
bool WalkPages(ogg_sync_state* sync, const std::vector<uint8_t>& data, std::set<int>* open,
               VorbisSetupScan* scan, bool* walkedAll) {
  size_t fed = 0;
  bool began = false;
  *walkedAll = false;
  for (;;) {
    ogg_page page;
    long n = ogg_sync_pageseek(sync, &page);
    if (n < 0) return began && open->empty();  // skipped bytes: damage, or junk after the end
    if (n == 0) {
      *walkedAll = fed >= data.size();
      if (*walkedAll) return began && open->empty();  // cut short inside a page or a stream
      if (!FeedOggSync(sync, data.data(), data.size(), &fed)) return false;
      continue;
    }
    scan->Page(page);
    int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page)) {
      if (!open->insert(serial).second) return false;  // begins twice
      began = true;
    } else if (!open->count(serial)) {
      return began && open->empty();  // a page of no open stream: junk after the end, or damage
    }
    if (ogg_page_eos(&page)) open->erase(serial);
  }
}

}  // namespace

bool IsWholeOggImage(const std::vector<uint8_t>& data, bool checkVorbisSetups) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::set<int> open;
  VorbisSetupScan scan;
  bool walkedAll = false;
  bool whole = WalkPages(&sync, data, &open, &scan, &walkedAll);
  ogg_sync_clear(&sync);
  if (!whole || !checkVorbisSetups) return whole;
  // The decoder may still find streams in what follows junk after the end: those setups are checked too.
  return scan.Ok() && (walkedAll || VorbisImageSetupsOk(data));
}

}  // namespace platform::audio
