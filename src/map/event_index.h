#pragma once
// The map events filed by the tile they stand on, so that a step test looks only at the events around its
// target instead of at every event. Events whose wrapped position lies off the map are kept in a list of
// their own and always looked at. The index holds positions in the event list; it rebuilds itself when the
// list or the map size changed, and follows single events through EventIndex::Moved.

#include <cstddef>
#include <cstdint>
#include <vector>

class Zere_Character;
class Zere_Event;

class EventIndex {
 public:
  // Rebuilds when `events` is not the list last filed or the map size differs (w2, h2 in half-tiles).
  void Sync(const std::vector<Zere_Event>& events, int32_t w2, int32_t h2);
  // Refiles event `index` after its position changed (nothing when the index is not in sync).
  void Moved(const std::vector<Zere_Event>& events, size_t index);
  // Event positions (in the list) filed under the half-tile columns `cols` and rows `rows` (values off the
  // map are skipped), followed by every event filed off the map. Sync first.
  void Candidates(const int32_t (&cols)[3], const int32_t (&rows)[3], std::vector<int32_t>& out) const;
  // Forgets the list, so that the next Sync rebuilds (a new set of events in the same storage).
  void Invalidate() { listData_ = nullptr; }
  // Whether event `index` is filed where a fresh build would file it (true while out of sync: the next
  // Sync rebuilds).
  bool FilesWhereABuildWould(const std::vector<Zere_Event>& events, size_t index) const;

 private:
  int32_t KeyOf(const Zere_Character& c) const;
  void File(int32_t key, int32_t index);

  const Zere_Event* listData_ = nullptr;
  size_t listSize_ = 0;
  int32_t w2_ = -1, h2_ = -1;
  std::vector<int32_t> keys_;                  // per event: tile bucket, or -1 off the map
  std::vector<std::vector<int32_t>> buckets_;  // per tile: event positions
  std::vector<int32_t> outside_;
};

// When set, every step test of the events is answered both through the index and by a scan of every event,
// and every position change checks that the index files the event where a fresh build would; differences
// are counted (debug builds also stop on them). On in debug builds; tests switch it on.
extern bool gEventIndexCheck;
extern int32_t gEventIndexMismatches;
