// Command 150: shows, moves, erases and clears the delayed commands of pictures over a number range, with the
// watch trace of test play. It never waits: a delay goes into each picture's own queue.

#include <algorithm>
#include <array>
#include <string>

#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "messages/translate.h"
#include "picture/picture_list.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"
#include "picture/picture_show.h"
#include "picture/picture_watch.h"
#include "state/debug_log_text.h"
#include "text/decompile_text.h"

namespace {

// The operation is the low four bits of argument 1, and CommandPicture dispatches on it. Values
// above 3 still reach the trace, with an empty text, and then do nothing.
enum PictureOperation { kShow = 0, kMove = 1, kErase = 2, kClearQueue = 3 };

constexpr int32_t kRangeBit = 1 << 24;
// Tested in the color word (argument 13), not in the option word, so having the same value as
// kScrollLinkBit causes no clash.
constexpr int32_t kColorFromVariablesBit = 0x2000000;
constexpr int32_t kFourCornerBit = 1 << 26;
constexpr int32_t kScrollLinkBit = 1 << 25;
constexpr int32_t kTiledWindowBit = 1 << 27;

// Bits 4-7 of the option word. They tell whether the name comes from the command's own text or
// from the string variable in argument 12.
enum ShowKind { kImageByName = 0, kImageByVariable = 1, kString = 2, kWindowByName = 3, kWindowByVariable = 4 };

// The blend word of a show: the blend kind and 0x200 (tiled window) or else 0x100 (scroll-linked).
int32_t ShowOptions(int32_t option) {
  // The tiled window bit wins when both bits are set: option 0x08000300 gives 0x200 with blend
  // kind 3, so 0x203.
  const int32_t extra = (option & kTiledWindowBit) ? 0x200 : ((option & kScrollLinkBit) ? 0x100 : 0);
  return ((option >> 8) & 0xF) | extra;
}

// Line breaks of a name as the two characters "\n".
std::string EscapedLineBreaks(const std::string& text) {
  std::string out;
  for (char ch : text) ch == '\n' ? out += "\\n" : out += ch;
  return out;
}

struct ZoomPair {
  int32_t x = 100, y = 100;
};

// The mode is bits 20-23 of the option word. Modes 1 and 2 fix one axis at 100, only mode 3 uses
// the second zoom, mode 4 passes kPictureKeep for both axes, and an unknown mode falls back to 100
// by 100.
ZoomPair ZoomOf(int32_t mode, int32_t zoom, int32_t secondZoom) {
  switch (mode) {
    case 0: return {zoom, zoom};
    case 1: return {100, zoom};
    case 2: return {zoom, 100};
    case 3: return {zoom, secondZoom};
    case 4: return {kPictureKeep, kPictureKeep};
    default: return {};
  }
}

// The argument that ends the range of each operation.
size_t RangeEndArgument(int32_t operation) {
  return operation == kErase ? 6 : (operation == kClearQueue ? 3 : 15);
}

// A delay of 30 on a move gives the translated form of "Move(D30)". A queue clear never shows a
// delay, and an operation outside 0-3 gives an empty text because it would index past the table.
std::string OperationText(int32_t operation, int32_t delay) {
  static constexpr const char16_t* kTexts[] = {u"New", u"Move", u"Delete", u"Delay Reset"};
  if (operation < 0 || operation > 3) return "";
  std::string text = TranslateText(kTexts[operation]);
  if (operation <= kErase && delay >= 1) {
    text += std::string("(") + TranslateText(u"D") + std::to_string(delay) + ")";
  }
  return text;
}

// Walks the ordered watch list from the first watched number not below `first`, so a wide range
// costs only its watched entries. Numbers are logged whether or not such a picture exists.
void TraceWatchedPictures(int32_t first, int32_t last, int32_t operation, int32_t delay) {
  if (gDebugWindowOpen < 1 || gPictureWatchList.empty()) return;
  const std::string text = OperationText(operation, delay);
  for (auto it = gPictureWatchList.lower_bound(first); it != gPictureWatchList.end() && *it <= last; ++it) {
    AppendToDebugLog(PictureWatchText(*it, text));
  }
}

// Runs `action` on every existing picture numbered first..last, in number order.
template <typename Action>
void ForPicturesInRange(int32_t first, int32_t last, Action action) {
  // The loop never compares with `first`, so it relies on this search leaving lastFoundIndex at
  // the place to start. A negative index starts at 0. The list must stay sorted by number, as the
  // loop stops at the first picture above `last`.
  FindPictureIndex(first, gPictures.lastFoundIndex);
  auto& pictures = gPictures.pictures;
  for (size_t i = size_t(std::max(0, gPictures.lastFoundIndex)); i < pictures.size() && pictures[i].number <= last;
       ++i) {
    action(pictures[i]);
  }
}

}  // namespace

void Zere_Interpreter::CommandPicture() {
  const EventCommand& c = *currentCommand;
  const int32_t option = c.Arg(1);
  const int32_t operation = option & 0xF;
  const auto has = [&c](size_t n) { return c.args.size() > n; };
  int32_t delay = 0;
  // The delay sits at argument 4 for an erase and at 14 for a show or move; a queue clear has none
  // and keeps 0.
  if (operation == kErase && has(4)) delay = ArgValue(4);
  if ((operation == kShow || operation == kMove) && has(14)) delay = ArgValue(14);
  int32_t first = ArgValue(2), last = first;
  // Without the range bit, or when the command is too short to hold the end argument, the range
  // stays the single number `first`.
  if ((option & kRangeBit) && has(RangeEndArgument(operation))) {
    const int32_t end = ArgValue(RangeEndArgument(operation));
    // `last` must be set before `first` changes: 20 and 10 become 10..20, while the other order
    // would lose the 20.
    last = std::max(first, end), first = std::min(first, end);
  }
  TraceWatchedPictures(first, last, operation, delay);
  switch (operation) {
    case kMove: return MovePictures(first, last, delay);
    case kErase: {
      const int32_t frames = ArgValue(3);
      return ForPicturesInRange(first, last, [&](Zere_Picture& p) { p.Erase(frames, delay, kKeepTintBit); });
    }
    case kClearQueue:
      return ForPicturesInRange(first, last, ClearPictureQueue);
    case kShow: return ShowPicturesOfCommand(first, last, delay);
    default: return;  // other operations do nothing
  }
}

// Gives the color as one word with a byte for each of three percentages. The default 0x646464 is
// 100 in each byte.
int32_t Zere_Interpreter::PictureCommandColor() {
  const EventCommand& c = *currentCommand;
  const int32_t color = c.args.size() > 13 ? c.Arg(13) : 0x646464;  // a bit word, read as stored
  if (!(color & kColorFromVariablesBit)) return color;
  // The clamp keeps each value within its byte, so none spills into the next: 200, 0 and 50 give
  // 0xC80032, and 300 counts as 200.
  const auto percent = [this](size_t n) { return std::clamp(ArgValue(n), 0, 200); };
  return percent(16) * 65536 + percent(17) * 256 + percent(18);
}

// Reads every operand once into one PictureShowArgs, so all pictures of the range get the same
// values, then picks the show function by the kind in bits 4-7.
void Zere_Interpreter::ShowPicturesOfCommand(int32_t first, int32_t last, int32_t delay) {
  const EventCommand& c = *currentCommand;
  const int32_t option = c.Arg(1);
  PictureShowArgs a;
  a.splitX = ArgValue(4), a.splitY = ArgValue(5);
  a.x = ArgValue(8), a.y = ArgValue(9);
  a.pattern = ArgValue(6), a.opacity = ArgValue(7), a.frames = ArgValue(3);
  const ZoomPair zoom = ZoomOf((option >> 20) & 0xF, ArgValue(10), ArgValue(19));
  a.zoomX = zoom.x, a.zoomY = zoom.y, a.angle = ArgValue(11);
  a.anchor = (option >> 12) & 0xF;
  a.options = ShowOptions(option);
  a.color = PictureCommandColor();
  a.delay = delay;
  a.relative = ((option >> 16) & 0xF) == 1 ? 1 : 0;
  const std::string text = c.texts.empty() ? std::string() : c.texts[0];
  switch ((option >> 4) & 0xF) {
    case kImageByName:
    case kImageByVariable: {
      const bool byVariable = ((option >> 4) & 0xF) == kImageByVariable;
      // Only image names read from a variable have their line breaks escaped; the window name from
      // a variable below keeps them.
      const std::string name = byVariable ? EscapedLineBreaks(DecompileText(GetString(c.Arg(12)))) : text;
      if (!(option & kFourCornerBit)) return ShowPictures(first, last, name, a, false);
      // The first corner is the normal position and the other three come from arguments 20-25. The
      // zoom and angle set above are then replaced by kPictureKeep.
      a.corners = {a.x, a.y, ArgValue(20), ArgValue(21), ArgValue(22), ArgValue(23), ArgValue(24), ArgValue(25)};
      a.zoomX = a.zoomY = a.angle = kPictureKeep;
      return ShowPicturesByCorners(first, last, name, a);
    }
    case kString:
      return ShowStringPictures(first, last, CompileHere(text), a);
    case kWindowByName: return ShowPictures(first, last, text, a, true);
    case kWindowByVariable: return ShowPictures(first, last, DecompileText(GetString(c.Arg(12))), a, true);
    default: return;
  }
}

// Operands are read before the loop, so the whole range moves by the same values. Numbers without
// a picture are skipped, as a move creates none.
void Zere_Interpreter::MovePictures(int32_t first, int32_t last, int32_t delay) {
  const EventCommand& c = *currentCommand;
  const int32_t option = c.Arg(1);
  // Only the blend kind is passed on; the scroll and tiled window bits that ShowOptions adds for a
  // show play no part in a move.
  const int32_t blend = (option >> 8) & 0xF, relative = ((option >> 16) & 0xF) == 1 ? 1 : 0;
  const ZoomPair zoom = ZoomOf((option >> 20) & 0xF, ArgValue(10), ArgValue(19));
  const int32_t color = PictureCommandColor();
  const int32_t frames = ArgValue(3), pattern = ArgValue(6), opacity = ArgValue(7), angle = ArgValue(11);
  const int32_t x = ArgValue(8), y = ArgValue(9);
  const std::array<int32_t, 8> corners{x, y, ArgValue(20), ArgValue(21), ArgValue(22), ArgValue(23), ArgValue(24),
                                       ArgValue(25)};
  ForPicturesInRange(first, last, [&](Zere_Picture& p) {
    if (option & kFourCornerBit) {
      p.MoveCorners(corners, pattern, opacity, blend, frames, kPictureKeep, kPictureKeep, kPictureKeep, color, delay,
                    relative);
    } else {
      p.Move(x, y, pattern, opacity, blend, frames, zoom.x, zoom.y, angle, color, delay, relative);
    }
    // Records which map, event and line gave the move. This is written at once, even for a delayed
    // move, and replaces what an earlier move left.
    p.moveMap = gMap.mapId, p.moveMapEvent = gCurrentMapEventId;
    p.moveCommonEvent = gCurrentCommonEventId, p.moveLine = gCurrentLine;
  });
}
