#include "platform/audio/ogg_check.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/audio/vorbis_setup_check.h"
#include "platform/ogg/ogg_feed.h"
#include "platform/ogg/ogg_page_size.h"

namespace platform::audio {
namespace {

enum class Next { kPage, kEnd, kJunk, kFail };  // kEnd: the data ended, at or inside a page

// The pages through libogg's sync layer, which verifies each page's checksum.
class CheckedPages {
 public:
  explicit CheckedPages(const std::vector<uint8_t>& data) : data_(data) { ogg_sync_init(&sync_); }
  ~CheckedPages() { ogg_sync_clear(&sync_); }
  Next Read(ogg_page* page) {
    for (;;) {
      const long n = ogg_sync_pageseek(&sync_, page);
      if (n < 0) return Next::kJunk;  // skipped bytes: damage, or junk after the end
      if (n > 0) return Next::kPage;
      if (fed_ >= data_.size()) return Next::kEnd;
      if (!FeedOggSync(&sync_, data_.data(), data_.size(), &fed_)) return Next::kFail;
    }
  }
  // Where the bytes that are no page begin: not tracked here, so from the top.
  size_t JunkOffset() const { return 0; }

 private:
  const std::vector<uint8_t>& data_;
  ogg_sync_state sync_;
  size_t fed_ = 0;
};

// The pages by their headers alone: each header gives the length of its page, so the walk hops from page to
// page without reading the bodies.
class HeaderPages {
 public:
  explicit HeaderPages(const std::vector<uint8_t>& data) : data_(data) {}
  Next Read(ogg_page* page) {
    unsigned char* h = const_cast<unsigned char*>(data_.data() + pos_);
    OggPageView view;
    switch (ViewOggPage(h, data_.size() - pos_, &view)) {
      case OggPageFit::CUT:
        return Next::kEnd;
      case OggPageFit::NONE:
        return Next::kJunk;
      case OggPageFit::WHOLE:
        break;
    }
    *page = ogg_page{h, long(view.headerBytes), h + view.headerBytes, long(view.bodyBytes)};
    pos_ += view.headerBytes + view.bodyBytes;
    return Next::kPage;
  }
  size_t JunkOffset() const { return pos_; }

 private:
  const std::vector<uint8_t>& data_;
  size_t pos_ = 0;
};

// Walks the pages while they belong to streams that have begun; false at the first fault. `open` holds the
// streams that have begun and not ended; every page goes to `scan`; `shape` counts the streams that began and
// tells whether the walk went to the end of the data.
template <typename Pages>
bool WalkPages(Pages& pages, std::set<int>* open, VorbisSetupScan* scan, OggImageShape* shape) {
  for (;;) {
    ogg_page page;
    const Next next = pages.Read(&page);
    if (next == Next::kFail) return false;
    const bool began = shape->streams > 0;
    if (next != Next::kPage) {
      shape->walkedAll = next == Next::kEnd;
      return began && open->empty();  // cut short inside a page or a stream, or junk (after the end?)
    }
    scan->Page(page);
    int serial = ogg_page_serialno(&page);
    if (ogg_page_bos(&page)) {
      if (!open->insert(serial).second) return false;  // begins twice
      ++shape->streams;
    } else if (!open->count(serial)) {
      return began && open->empty();  // a page of no open stream: junk after the end, or damage
    }
    if (ogg_page_eos(&page)) open->erase(serial);
  }
}

template <typename Pages>
bool IsWhole(const std::vector<uint8_t>& data, bool checkVorbisSetups, OggImageShape* shape) {
  Pages pages(data);
  std::set<int> open;
  VorbisSetupScan scan;
  const bool whole = WalkPages(pages, &open, &scan, shape);
  if (!whole || !checkVorbisSetups) return whole;
  // The decoder may still find streams in what follows junk after the end: those setups are checked too.
  return scan.Ok() && (shape->walkedAll || VorbisImageSetupsOk(data, pages.JunkOffset()));
}

}  // namespace

bool IsWholeOggImage(const std::vector<uint8_t>& data, bool checkVorbisSetups, bool verifyChecksums,
                     OggImageShape* shape) {
  OggImageShape own;
  if (!shape) shape = &own;
  *shape = OggImageShape();
  return verifyChecksums ? IsWhole<CheckedPages>(data, checkVorbisSetups, shape)
                         : IsWhole<HeaderPages>(data, checkVorbisSetups, shape);
}

}  // namespace platform::audio
