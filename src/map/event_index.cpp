/*
 * Keeps each event's list position in one bucket per tile, or in the outside list, and remembers
 * in keys_ which of them holds it. Sync does the full build, Moved shifts a single event between
 * buckets, and Candidates gathers the buckets around a target. KeyOf and Candidates must compute
 * bucket numbers by the same formula, or lookups miss events.
 */
#include "map/event_index.h"

#include <algorithm>
#include <cassert>

#include "map/zere_event.h"

#ifdef NDEBUG
bool gEventIndexCheck = false;
#else
bool gEventIndexCheck = true;
#endif
int32_t gEventIndexMismatches = 0;

int32_t EventIndex::KeyOf(const Zere_Character& c) const {
  // The step test wraps event positions as (p + 2W) mod 2W with the sign of the dividend: events far off a
  // map that does not loop keep a negative value and never meet a target.
  const int32_t ex = int32_t((int64_t{c.x} + w2_) % w2_), ey = int32_t((int64_t{c.y} + h2_) % h2_);
  if (ex < 0 || ey < 0) return -1;
  // With w2_ = 40, half-tile (7, 5) gives 2 * 20 + 3 = 43.
  return (ey / 2) * ((w2_ + 1) / 2) + ex / 2;
}

void EventIndex::File(int32_t key, int32_t index) {
  if (key < 0) {
    outside_.push_back(index);
  } else {
    buckets_[size_t(key)].push_back(index);
  }
}

void EventIndex::Sync(const std::vector<Zere_Event>& events, int32_t w2, int32_t h2) {
  if (listData_ == events.data() && listSize_ == events.size() && w2_ == w2 && h2_ == h2) return;
  listData_ = events.data();
  listSize_ = events.size();
  // At least 1, because KeyOf takes remainders by both sizes.
  w2_ = std::max(w2, 1);
  h2_ = std::max(h2, 1);
  // Rounded up, so an odd size still has a bucket for its last half-tile.
  buckets_.assign(size_t((w2_ + 1) / 2) * size_t((h2_ + 1) / 2), {});
  outside_.clear();
  keys_.resize(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    keys_[i] = KeyOf(events[i]);
    File(keys_[i], int32_t(i));
  }
}

void EventIndex::Moved(const std::vector<Zere_Event>& events, size_t index) {
  if (listData_ != events.data() || listSize_ != events.size() || index >= keys_.size()) return;
  const int32_t key = KeyOf(events[index]);
  if (key == keys_[index]) return;
  std::vector<int32_t>& from = keys_[index] < 0 ? outside_ : buckets_[size_t(keys_[index])];
  // The erase relies on the event being in the list that keys_ names, so key and list must change
  // together. Refiling appends, so a bucket need not stay in event order.
  from.erase(std::find(from.begin(), from.end(), int32_t(index)));
  keys_[index] = key;
  File(key, int32_t(index));
}

void EventIndex::Candidates(const int32_t (&cols)[3], const int32_t (&rows)[3],
                            std::vector<int32_t>& out) const {
  out.clear();
  int32_t seen[9];
  int count = 0;
  for (int32_t row : rows) {
    if (row < 0 || row >= h2_) continue;
    for (int32_t col : cols) {
      if (col < 0 || col >= w2_) continue;
      const int32_t key = (row / 2) * ((w2_ + 1) / 2) + col / 2;
      // Neighbouring half-tiles often share a tile: columns 6, 7, 8 are tiles 3, 3, 4. Skipping
      // keys already seen keeps events from being listed twice.
      if (std::find(seen, seen + count, key) != seen + count) continue;
      seen[count++] = key;
      out.insert(out.end(), buckets_[size_t(key)].begin(), buckets_[size_t(key)].end());
    }
  }
  out.insert(out.end(), outside_.begin(), outside_.end());
}

bool EventIndex::FilesWhereABuildWould(const std::vector<Zere_Event>& events, size_t index) const {
  if (listData_ != events.data() || listSize_ != events.size() || index >= keys_.size()) return true;
  const int32_t key = KeyOf(events[index]);
  const std::vector<int32_t>& bucket = key < 0 ? outside_ : buckets_[size_t(key)];
  // Checks the stored key and the bucket's contents, since either could be stale alone.
  return key == keys_[index] && std::find(bucket.begin(), bucket.end(), int32_t(index)) != bucket.end();
}
