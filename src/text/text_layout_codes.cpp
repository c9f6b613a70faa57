// What each control code does when a text object's text is laid out.

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/control_codes.h"
#include "text/layout_pass.h"

namespace {

constexpr int DEFAULT_SPEED_VALUE = 65535;
constexpr int TIMED_WAIT_TICKS = 16;
// Pen arguments are stored with 5000 added so that negative values fit: 4990 stands for -10.
constexpr int OFFSET_5000 = 5000;

}  // namespace

// A value of 0 or 65535 selects the system's default speed.
void LayoutPass::Speed(size_t argumentPos, int value) {
  int m = value;
  if (value == DEFAULT_SPEED_VALUE || m == 0) m = gSystem.textSpeedDefault;
  m = std::max(1, m);
  if (draw) {
    t.speed = m;
    // Takes back reveal gained at the old speed: going from 10 to 4 with gFrameStep 30 and 20
    // units past the argument, back is min(20, 6) = 6. A faster speed makes it negative and
    // reveals more.
    const double back = std::min(t.codeBytes + t.displayCounter - double(argumentPos),
                                 (previousSpeed - m) * gFrameStep / 30);
    t.codeBytes = int(std::trunc(t.codeBytes - back));
    previousSpeed = m;
  }
  ++items;
}

void LayoutPass::Code(size_t start, int length, int code) {
  const std::string& text = t.text;
  const size_t args = start + 3;
  // Every code consumes its argument bytes; they all count as code bytes.
  t.readPos = int(start) + length;
  // Run has already counted the three header bytes. readPos is set before the switch because Ruby
  // and Image read on from it.
  t.codeBytes += length - 3;
  auto pen = [&](int count) { return ArgumentAt(text, args, count) - OFFSET_5000; };
  // At render scale 200 the zoom is doubled, so a move of 20 is applied as 10.
  auto scaled = [&](int value) { return value * 100 / renderScale; };
  switch (code) {
    case CODE_BACKSLASH: Glyph(start, 1); break;
    case CODE_COLOR: {
      const int last = int(gSystemDatabase.GetEntryCount(12)) - 1;
      const int value = ArgumentAt(text, args, 3);
      t.colorIndex = value <= last ? value : last;
      break;
    }
    case CODE_FONT_SIZE:
      t.fontSize = ClampFontSize(ArgumentAt(text, args, 2));
      h = std::max(h, t.fontSize);
      break;
    // This can lower the height, but the next glyph raises it to the font size again.
    case CODE_LINE_HEIGHT: h = ArgumentAt(text, args, 2); break;
    case CODE_EDGE_ON: t.edgeSize = 1; break;
    case CODE_EDGE_OFF: t.edgeSize = 0; break;
    // Byte 120 means no extra spacing, 125 means 5.
    case CODE_SPACING: spacing = args < text.size() ? uint8_t(text[args]) - 120 : 0; break;
    case CODE_RUBY: Ruby(); break;
    case CODE_INSTANT_END: instantDisplay = false; break;
    case CODE_INSTANT_START: instantDisplay = true; break;
    case CODE_SPEED: Speed(args, ArgumentAt(text, args, 3)); break;
    case CODE_PAUSE:
      // waitPos lands past readPos, so a later pass over the same code does not start the pause
      // again.
      if (draw && t.waitPos < t.readPos) {
        t.waitFrames = TIMED_WAIT_TICKS;
        t.waitPos = t.readPos + 1;
      }
      break;
    case CODE_WAIT_KEY:
      if (draw && t.keyWaitPos < t.readPos) {
        t.keyWaitPos = t.readPos;
        t.keyWait = 1;
      }
      break;
    case CODE_CLOSE_AT_END:
      if (draw) t.closeAtEnd = 1;
      break;
    case CODE_FONT_SLOT: t.fontSlot = std::clamp(args < text.size() ? uint8_t(text[args]) - 14 : 0, 0, 3); break;
    case CODE_LINE_SPACING: lineSpacingOverride = ArgumentAt(text, args, 2) - 1000; break;
    case CODE_ALIGN_LEFT: alignment = 0; break;
    case CODE_ALIGN_CENTER: alignment = 1; break;
    case CODE_ALIGN_RIGHT: alignment = 2; break;
    case CODE_ICON:
    case CODE_ICON_SHARP: Icon(ArgumentAt(text, args, 3), code == CODE_ICON_SHARP); break;
    case CODE_IMAGE:
    case CODE_IMAGE_SHARP: Image(code == CODE_IMAGE_SHARP); break;
    case CODE_MOVE_X:
    case CODE_MOVE_Y:
    case CODE_PEN_X:
    case CODE_PEN_Y: {
      const int value = scaled(pen(2));
      if (code == CODE_MOVE_X) t.penX += value;
      if (code == CODE_MOVE_Y) t.penY += value;
      if (code == CODE_PEN_X) t.penX = value;
      if (code == CODE_PEN_Y) {
        t.penY = value;
        // Height gathered before the jump no longer counts; LineEnd falls back to the font size if
        // nothing raises it.
        if (gDataVersion >= 220) h = 0;
      }
      // LineEnd tests items for these versions, so a pen move alone is enough for it to add
      // height.
      if (gDataVersion < 203) ++items;
      if (!draw) t.UpdateLineMetrics(h);
      break;
    }
    case CODE_ANTIALIAS_ON: drawMode = 1; break;
    case CODE_ANTIALIAS_OFF: drawMode = 0; break;
    // Stored one higher: 0 gives -1, which LookupColor answers with black.
    case CODE_EDGE_COLOR: t.edgeColorIndex = ArgumentAt(text, args, 3) - 1; break;
    case CODE_EDGE_WIDTH: t.edgeSize = std::min(ArgumentAt(text, args, 2), 9); break;
    case CODE_SHADOW_COLOR: t.shadowColorIndex = ArgumentAt(text, args, 3) - 1; break;
    case CODE_INLINE_SIZE: imagePercent = ArgumentAt(text, args, 3); break;
    // Takes effect at the next LineEnd; the pen stays where it is.
    case CODE_LINE_START_X: baseX = scaled(pen(2)); break;
    case CODE_FONT_SIZE_CHANGE:
      // The sum is snapped as well: 24 plus 2 becomes 25 at screen scale 1.
      t.fontSize = ClampFontSize(t.fontSize + pen(2));
      h = std::max(h, t.fontSize);
      break;
    case CODE_SHADOW_ON: shadowOffset = std::max(1, gSystem.textLayoutSetting); break;
    case CODE_SHADOW_OFF: shadowOffset = 0; break;
    default: break;  // codes the compiler never writes
  }
}
