// The pictures section of a save: a short count, then one record per picture in list order.

#include <algorithm>

#include "files/save_buffer.h"
#include "files/save_fields.h"
#include "picture/picture_list.h"
#include "platform/log.h"

namespace {

// The list keeps pictures that are shown, sorted by number, one per number (the first record of a
// number in the file wins).
void KeepShownInOrder(std::vector<Zere_Picture>& pictures) {
  std::erase_if(pictures, [](const Zere_Picture& p) { return p.erased != 0; });
  const auto byNumber = [](const Zere_Picture& a, const Zere_Picture& b) { return a.number < b.number; };
  std::stable_sort(pictures.begin(), pictures.end(), byNumber);
  const auto sameNumber = [](const Zere_Picture& a, const Zere_Picture& b) { return a.number == b.number; };
  pictures.erase(std::unique(pictures.begin(), pictures.end(), sameNumber), pictures.end());
}

}  // namespace

bool PictureList::Save(SaveBuffer& b) const {
  const size_t n = std::min<size_t>(pictures.size(), INT16_MAX);
  if (n != pictures.size() && !b.measureOnly) {
    platform::LogLine("PictureList::Save: only the first " + std::to_string(n) + " of " +
                      std::to_string(pictures.size()) + " pictures fit into the save");
  }
  b.WriteShort(int32_t(n));
  for (size_t i = 0; i < n; ++i) pictures[i].Save(b);
  return true;
}

bool PictureList::Load(SaveBuffer& b, bool loadImages) {
  int16_t n = 0;
  if (!b.ReadShort(n) || !FitsInSave(b, n, PICTURE_RECORD_MIN_BYTES)) return false;
  // Each record is read into a fresh picture: one left from before the load keeps nothing (its queue, effects
  // or anything else a record does not set).
  pictures.clear();
  pictures.resize(size_t(n));
  bool complete = true;
  // A record cut short stops there; the next ones then stop at once on the exhausted buffer.
  for (Zere_Picture& picture : pictures) complete = picture.Load(b, loadImages) && complete;
  KeepShownInOrder(pictures);
  Reindex();
  return complete;
}
