#include "picture/picture_range.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "messages/translate.h"
#include "picture/picture_context.h"
#include "picture/picture_effect.h"
#include "picture/picture_filter.h"
#include "picture/picture_list.h"
#include "picture/picture_queue.h"
#include "platform/quit_poll.h"
#include "state/error_report.h"

namespace {

// Index of the first picture numbered first or more, the list re-sampled after the search.
size_t FindAndReindex(int32_t number) {
  FindPictureIndex(number, gPictures.lastFoundIndex);
  gPictures.Reindex();
  return static_cast<size_t>(gPictures.lastFoundIndex);
}

// The number of targets, cut to the per-command limit (reported) and to the numbers that exist above first.
int64_t TargetCount(int32_t first, int32_t last) {
  int64_t n = std::llabs(int64_t{last} - first) + 1;
  if (n > kMaxNewPicturesPerCommand) {
    ShowRuntimeError(true,
                     TranslateText(u"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　"
                                   u"クラッシュの危険性があります！"),
                     std::to_string(first) + " - " + std::to_string(last), CurrentEventLocation());
    n = kMaxNewPicturesPerCommand;
  }
  return std::min<int64_t>(n, int64_t{std::numeric_limits<int32_t>::max()} - first + 1);
}

// A copy put at `number` (the queue comes apart, CopyPictureQueue): its own work copy made again from the
// unfiltered image, shown from here.
Zere_Picture PlacedCopy(const Zere_Picture& source, int32_t number, const PictureExecutionPoint& point) {
  Zere_Picture copy = source;
  copy.number = number;
  if (copy.filterImage != -1) {
    ForgetFilterCopy(copy);
    ReapplyPictureFilters(copy);
  }
  copy.showMap = point.map, copy.showMapEvent = point.mapEvent;
  copy.showCommonEvent = point.commonEvent, copy.showLine = point.line;
  return copy;
}

}  // namespace

void CopyPictures(int32_t first, int32_t last, int32_t source, int32_t move) {
  auto& pictures = gPictures.pictures;
  if (pictures.empty()) return;
  const size_t at = std::min(FindAndReindex(source), pictures.size() - 1);
  if (pictures[at].number != source || (first == source && last == source)) return;
  // The source's queue goes to the copies apart from the rest, as far as the bound of all queues allows.
  Zere_Picture original = pictures[at];
  const DetachedPictureQueue queue = TakePictureQueue(original);
  if (move == 1) {
    pictures[at].DropFilterCopy();
    pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(at));
  }
  const int64_t n = TargetCount(first, last);
  const int64_t lastTarget = first + n - 1;
  // Every picture numbered first..lastTarget is replaced: the n copies take the place of the pictures of that
  // span, and the pictures after it move once (one pass over the list and the targets).
  const size_t begin = std::min(FindAndReindex(first), pictures.size());
  size_t end = begin;
  for (; end < pictures.size() && pictures[end].number <= lastTarget; ++end) pictures[end].DropFilterCopy();
  const auto place = [&pictures](size_t i) { return pictures.begin() + static_cast<std::ptrdiff_t>(i); };
  auto count = static_cast<size_t>(n);
  if (end - begin < count) {
    pictures.insert(place(end), count - (end - begin), Zere_Picture());
  } else {
    pictures.erase(place(begin + count), place(end));
  }
  const PictureExecutionPoint point = CurrentPictureExecutionPoint();
  platform::QuitPoll quit;
  for (size_t k = 0; k < count; ++k) {
    if (quit.Stopped(k)) {  // the run ends: the places not filled yet go, so the list stays in order
      pictures.erase(place(begin + k), place(begin + count));
      count = k;
      break;
    }
    pictures[begin + k] = PlacedCopy(original, static_cast<int32_t>(first + k), point);
  }
  for (size_t k = 0; k < count; ++k) CopyPictureQueue(queue, pictures[begin + k]);
}

void ApplyPictureRangeCommand(int32_t first, int32_t last, int32_t kind, int32_t a1, int32_t a2, int32_t a3,
                              int32_t frames) {
  if (kind == 15 || kind == 16) return CopyPictures(first, last, a1, kind == 16 ? 1 : 0);
  FindPictureIndex(first, gPictures.lastFoundIndex);
  auto& pictures = gPictures.pictures;
  for (size_t i = static_cast<size_t>(gPictures.lastFoundIndex); i < pictures.size(); ++i) {
    Zere_Picture& p = pictures[i];
    if (p.number > last) break;
    if (p.number < first) continue;
    if (kind == 1001 || kind == 1002) {
      p.useMask = kind == 1001 ? 1 : 0;
    } else {
      ApplyPictureEffect(p, kind, a1, a2, a3, frames);
    }
  }
}
