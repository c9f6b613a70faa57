#include "picture/picture_queue.h"

#include <algorithm>
#include <array>
#include <utility>

#include "files/error_log.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "picture/picture_list.h"
#include "picture/picture_math.h"
#include "picture/picture_watch.h"
#include "state/bound_drops.h"
#include "state/debug_log_text.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

void (*gQueuedShowRunner)(Zere_Picture& p, const std::vector<int32_t>& ints, const SharedText& argument) = nullptr;

namespace {

// Integer n of an entry; what an entry lacks reads as 0.
int32_t At(const std::vector<int32_t>& ints, size_t n) { return n < ints.size() ? ints[n] : 0; }

// The picture's queue has changed: its tally takes the entries it holds now.
void Recorded(Zere_Picture& p) { p.queueTally.Set(int64_t(p.queuedInts.size())); }

// Room left in all queues together.
int64_t Room() { return std::max<int64_t>(0, MAX_QUEUED_PICTURE_COMMANDS_IN_ALL - QueuedPictureCommands()); }

// A command for `p` that the bound dropped: the first of the run is named in the error log.
void NoteDrop(const Zere_Picture& p) {
  if (gPictureQueueDropLogged) return;
  gPictureQueueDropLogged = true;
  AppendErrorLog(FormatText(TranslateText(u"[ピクチャ] 全ピクチャの遅延実行の予約が上限の%d件に達したため、"
                                          u"ピクチャ%dへの予約を捨てました（以後の破棄は記録しません）"),
                            int(MAX_QUEUED_PICTURE_COMMANDS_IN_ALL), int(p.number)));
}

void RunEntry(Zere_Picture& p, const std::vector<int32_t>& e, const SharedText& argument) {
  switch (At(e, 1)) {
    case 0:
    case 1:
    case 4:
    case 5:
      if (gQueuedShowRunner) gQueuedShowRunner(p, e, argument);
      return;
    case 2:
      return p.Move(At(e, 2), At(e, 3), At(e, 4), At(e, 5), At(e, 6), At(e, 7), At(e, 8), At(e, 9), At(e, 10),
                    At(e, 11), 0, At(e, 12));
    case 3: return p.Erase(At(e, 2), 0, At(e, 3));
    case 6: {
      std::array<int32_t, 8> corners{};
      for (size_t k = 0; k < 8; ++k) corners[k] = At(e, 2 + k);
      return p.MoveCorners(corners, At(e, 10), At(e, 11), At(e, 12), At(e, 13), At(e, 14), At(e, 15), At(e, 16),
                           At(e, 17), 0, At(e, 18));
    }
    default: return;
  }
}

}  // namespace

void QueuePictureCommand(Zere_Picture& p, std::vector<int32_t> ints, SharedText argument, std::string watchText) {
  // What is queued stays: a queued erase still runs, whatever the game queues after it.
  if (Room() == 0) return NoteDrop(p);
  std::vector<SharedText> strings{std::move(argument)};
  if (!watchText.empty()) strings.push_back(std::move(watchText));
  p.queuedInts.push_back(std::move(ints));
  p.queuedStrings.push_back(std::move(strings));
  Recorded(p);
}

void ClearPictureQueue(Zere_Picture& p) {
  p.queuedInts.clear();
  p.queuedStrings.clear();
  Recorded(p);
}

DetachedPictureQueue TakePictureQueue(Zere_Picture& p) {
  DetachedPictureQueue taken{std::move(p.queuedInts), std::move(p.queuedStrings)};
  ClearPictureQueue(p);
  return taken;
}

size_t CopyPictureQueue(const DetachedPictureQueue& from, Zere_Picture& to) {
  const size_t held = std::min(from.ints.size(), from.strings.size());
  const size_t n = std::min(held, size_t(Room()));
  if (n < held) NoteDrop(to);
  to.queuedInts.assign(from.ints.begin(), from.ints.begin() + std::ptrdiff_t(n));
  to.queuedStrings.assign(from.strings.begin(), from.strings.begin() + std::ptrdiff_t(n));
  Recorded(to);
  return n;
}

void RunPictureQueue(Zere_Picture& p) {
  // The two lists are parallel; should they be unequal, the shorter one decides. Entries that stay move down
  // over the ones that ran (kept < i), and the gap closes once after the walk.
  size_t kept = 0, i = 0;
  for (; i < p.queuedInts.size() && i < p.queuedStrings.size(); ++i) {
    std::vector<int32_t>& ints = p.queuedInts[i];
    if (ints.empty()) ints.push_back(0);
    if (ints[0] > 0) {
      ints[0] = SaturateToInt32(int64_t{ints[0]} - gFrameStep);
      if (kept != i) {
        p.queuedInts[kept] = std::move(ints);
        p.queuedStrings[kept] = std::move(p.queuedStrings[i]);
      }
      ++kept;
      continue;
    }
    const std::vector<int32_t> entry = std::move(ints);
    const std::vector<SharedText> strings = std::move(p.queuedStrings[i]);
    RunEntry(p, entry, strings.empty() ? SharedText() : strings[0]);
    if (gTestPlay && gDebugWindowOpen > 0 && strings.size() > 1 && !strings[1].empty()) AppendToDebugLog(strings[1]);
  }
  const auto close = [kept, i](auto& list) {
    const auto end = list.begin() + static_cast<std::ptrdiff_t>(std::min(i, list.size()));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(std::min(kept, list.size())), end);
  };
  close(p.queuedInts), close(p.queuedStrings);
  Recorded(p);
}
