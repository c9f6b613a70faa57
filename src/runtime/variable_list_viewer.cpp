/*
 * Draws the variable list as text over a dimmed copy of the screen. WriteSections formats the rows
 * and hands them to WriteRow, which fills columns downwards and, when the page is full, shows it
 * and waits for a key. The state shared by these steps is one Viewer passed by reference; once its
 * closed flag is set, the writers do nothing and the loops end.
 */
#include "runtime/variable_list_viewer.h"

#include <algorithm>
#include <string>

#include "data/database.h"
#include "files/text_utils.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/font/font.h"
#include "platform/frame_time_guard.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/window.h"
#include "runtime/modal_loop.h"
#include "runtime/text_cut.h"
#include "state/input_state.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

int32_t gVariableListOffset = 0;

namespace {

constexpr int kColumnWidth = 320, kLineHeight = 10, kHoldPolls = 30;
const uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF6F;

// A negative count is treated as no entries, so it cannot lower the row total.
int32_t EntryCount(int32_t type) { return std::max(0, gSystemDatabase.GetEntryCount(type)); }
std::string EntryName(int32_t type, int32_t entry) { return gSystemDatabase.GetEntryName(type, entry, 0); }

// x and y are the next writing position in list coordinates; offset is subtracted only when
// drawing. lastX is the column of the latest text, and rowsBefore is the number of rows drawn
// before the current page.
struct Viewer {
  int copy = -1;
  int offset = 0;
  int pageWidth = kColumnWidth;
  int x = 0, y = 0, lastX = 0;
  int rowTotal = 0, rowsBefore = 0, rowsDrawn = 0;
  int holdCount = 0;
  bool closed = false;  // the window is closing
};

void DrawScrollBar(const Viewer& v) {
  // At least one row avoids a division by zero, and 64 bits keep the products from overflowing. On
  // a screen 640 wide, a page with rows 51 to 100 of 200 fills the bar from 162 to 320.
  const int64_t n = std::max(v.rowTotal, 1), span = gScreenWidth - 10;
  platform::SetBlendMode(platform::BLEND_ALPHA, 190);
  platform::DrawBox(5, gScreenHeight - 10, gScreenWidth - 5, gScreenHeight, platform::MakeColor(225, 225, 255), false);
  platform::DrawBox(int(5 + span * v.rowsBefore / n), gScreenHeight - 10, int(5 + span * v.rowsDrawn / n),
                    gScreenHeight, platform::MakeColor(125, 125, 255), true);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
}

// Waits for the page key; once confirm has been held past the limit every later page turns at once.
bool WaitForPageKey(Viewer& v) {
  platform::PlayerWaitScope playerWait;  // not counted as the frame's time
  for (;;) {
    // False from here or from ModalWait means that the wait was broken off; the caller then marks
    // the viewer as closed.
    if (!ModalPump()) return false;
    InputState::Update();
    if (gInput.actionPressed[ACTION_CONFIRM] || gInput.mousePressed[MOUSE_LEFT]) return true;
    if (gInput.actionHeld[ACTION_CONFIRM] || gInput.mouseHeld[MOUSE_LEFT]) {
      // The count is kept in the Viewer and not cleared on return, so it carries over to the next
      // page until the key is released.
      if (++v.holdCount > kHoldPolls) return true;
    } else {
      v.holdCount = 0;
    }
    if (!ModalWait()) return false;
  }
}

void ShowPageAndWait(Viewer& v) {
  DrawScrollBar(v);
  // Moved only after the bar is drawn, because the bar marks the rows of the page just finished.
  v.rowsBefore = v.rowsDrawn;
  platform::FlipScreen();
  if (!WaitForPageKey(v)) {
    v.closed = true;
    return;
  }
  // The fresh copy wipes the old page before the next one is written.
  DrawDimmedCopy(v.copy, 190);
}

void WriteHeader(Viewer& v, const char16_t* header) {
  if (v.closed) return;
  if (v.y >= gScreenHeight - 8) v.x += kColumnWidth, v.y = 0;
  DrawToolText(v.x - v.offset, v.y, kYellow, TranslateText(header));
  v.lastX = v.x;
  v.y += kLineHeight;
}

void WriteRow(Viewer& v, const std::string& text) {
  if (v.closed) return;
  // The limit keeps rows clear of the scroll bar in the bottom 10 pixels. On a screen 480 high the
  // last row starts at 450, so a full column holds 46 lines.
  if (v.y >= gScreenHeight - 28) v.x += kColumnWidth, v.y = 0;
  // The page turns only when another row needs the room, so a list that ends exactly at the page's
  // end is not followed by an empty page.
  if (v.x >= v.pageWidth) {
    ShowPageAndWait(v);
    if (v.closed) return;
    v.x = v.y = 0;
  }
  DrawToolText(v.x - v.offset, v.y, kWhite, text);
  v.lastX = v.x;
  v.y += kLineHeight;
  // Headers are not counted, which matches RowTotal.
  ++v.rowsDrawn;
}

// A string value: its first 32 bytes, then the name in parentheses, cut to display width 40.
std::string StringRowText(const std::string& value, const std::string& name) {
  return CutToDisplayWidth(CutAtCharacter(value, 32) + "(" + name + ")", 40, true);
}

void WriteSections(Viewer& v) {
  const int32_t sets = int32_t(gVariables.variableSets.size());
  WriteHeader(v, u"■通常変数-----");
  for (int32_t s = 0; s < sets; ++s) {
    for (int32_t i = 0, n = EntryCount(14 + s); i < n && !v.closed; ++i) {
      // Set s starts at 2000000 + 100000 * s and has its names in type 14 + s: entry 15 of set 2
      // is 2200015, named by type 16.
      const int32_t value = gVariables.GetValue(2000000 + 100000 * s + i);
      const std::string name = CutToDisplayWidth(EntryName(14 + s, i), 36, true);
      WriteRow(v, FormatText(TranslateText(u"■V%d-%.2i:%5d(%s)"), s, i, value, name.c_str()));
    }
  }
  WriteHeader(v, u"■文字列変数---");
  for (int32_t i = 0, n = EntryCount(4); i < n && !v.closed; ++i) {
    const std::string text = StringRowText(gVariables.GetString(3000000 + i), EntryName(4, i));
    WriteRow(v, FormatText(TranslateText(u"●S%.2i:%s"), i, text.c_str()));
  }
  WriteHeader(v, u"■ｼｽﾃﾑ変数-----");
  for (int32_t i = 0, n = EntryCount(6); i < n && !v.closed; ++i) {
    const int32_t value = gVariables.GetValue(9000000 + i);
    const std::string name = CutToDisplayWidth(EntryName(6, i), 36, true);
    WriteRow(v, FormatText(TranslateText(u"★Sys%.2i:%5d(%s)"), i, value, name.c_str()));
  }
  WriteHeader(v, u"■ｼｽﾃﾑ文字列(読み取り専用)---");
  for (int32_t i = 0, n = EntryCount(5); i < n && !v.closed; ++i) {
    const std::string text = StringRowText(gVariables.GetString(9900000 + i), EntryName(5, i));
    WriteRow(v, FormatText(TranslateText(u"※SysS%.2i:%s"), i, text.c_str()));
  }
}

// Must count the same types that WriteSections writes, or the scroll bar no longer ends at the
// right edge on the last page.
int RowTotal() {
  int64_t total = int64_t{EntryCount(4)} + EntryCount(6) + EntryCount(5);
  for (size_t s = 0; s < gVariables.variableSets.size(); ++s) total += EntryCount(14 + int32_t(s));
  return int(std::min<int64_t>(total, INT32_MAX));
}

void WriteTitle(const Viewer& v) {
  const Zere_Interpreter* main = gSystem.mainInterpreter.Get();
  DrawToolText(-v.offset, 0, kWhite,
               FormatText(TranslateText(u"Ev%d CommonEv%d %d行"), main ? main->eventId : -1,
                          main ? main->commonEventId : -1, main ? main->line : 0));
}

}  // namespace

void ShowVariableList(bool resetOffset) {
  if (gTestPlay == 0) return;
  if (resetOffset) gVariableListOffset = 0;
  Viewer v;
  v.offset = gVariableListOffset;
  // Taken before anything is drawn, so the pages lie over the game's picture.
  v.copy = CopyDrawTarget();
  platform::SetDrawBrightness(255, 255, 255);
  SetToolFont();
  const int scale = std::max(1, gScreenScale);
  // Whole columns only, and at least one. The 20 extra pixels let a screen slightly too narrow
  // count as full: 1260 gives 1280, while 800 gives 640.
  v.pageWidth = std::max(kColumnWidth, ((gScreenWidth / scale) * scale + 20) / kColumnWidth * kColumnWidth);
  DrawDimmedCopy(v.copy, 190);
  WriteTitle(v);
  v.y = kLineHeight;
  v.rowTotal = RowTotal();
  WriteSections(v);
  if (!v.closed) {
    DrawScrollBar(v);
    platform::FlipScreen();
    v.closed = !WaitForPageKey(v);
  }
  if (!v.closed && v.offset <= v.lastX - gScreenHeight) {
    // The nested run takes its shift from this global, so it must be set before the call, and
    // resetOffset must be false or the shift would return to 0. The shift grows by one page width
    // at most.
    gVariableListOffset = std::min(v.lastX + 6 * gTileSize * gScreenScale, v.pageWidth + v.offset);
    ShowVariableList(false);
  }
  platform::DeleteImage(v.copy);
  // Puts back the message font size after the tool font; this is left out when the window is
  // closing.
  if (!v.closed) platform::SetDefaultFontSize(gSystem.messageFontSize);
}
