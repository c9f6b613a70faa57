/*
 * Finds the text input held by the deepest first child of an interpreter and draws it at the
 * scaled box position. The colour and font setters take no handle, so both are applied again
 * before each draw. Colours are read from the system database every time, so a changed cell shows
 * at the next draw.
 */
#include "runtime/string_input_box.h"

#include <algorithm>
#include <set>

#include "data/database.h"
#include "interpreter/zere_interpreter.h"
#include "platform/font/font.h"
#include "platform/graphics/draw.h"
#include "platform/input/text_input.h"
#include "platform/input/text_input_draw.h"
#include "platform/never_destroyed.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kTextColourType = 12;

// A component of a text colour, negative counted as 0. A missing colour is reported once per text input
// (the boxes are drawn every frame, several at once), then read as 0. Text-input handles are never reused.
int ColourComponent(int32_t colour, int32_t item, int handle) {
  static platform::NeverDestroyed<std::set<int>> keptReportedHandles;
  std::set<int>& reportedHandles = keptReportedHandles.Get();
  if (const int32_t* cell = gSystemDatabase.GetIntCellPointer(kTextColourType, colour, item)) {
    return std::max(*cell, 0);
  }
  // A handle already in the set skips ReadInt, which reports: if red and green are both missing,
  // only red is reported.
  if (!reportedHandles.insert(handle).second) return 0;
  return std::max(gSystemDatabase.ReadInt(kTextColourType, colour, item), 0);
}

int TextColour(int32_t colour, int handle) {
  const int r = ColourComponent(colour, 0, handle), g = ColourComponent(colour, 1, handle),
            b = ColourComponent(colour, 2, handle);
  // Caps the upper end, the lower being done already: 300 gives 255, -5 gives 0.
  return int(platform::MakeColor(std::min(r, 255), std::min(g, 255), std::min(b, 255)));
}

void SetInputColours(int handle) {
  const int normal = TextColour(10, handle), back = TextColour(11, handle), line = TextColour(12, handle);
  // Entries go by position; if the count grows, the added ones become 0, not -1.
  const int colours[platform::TEXT_INPUT_COLOUR_COUNT] = {normal, normal, back, normal, line, normal, line,
                                                          0,      0,      0,    -1,     -1,   -1,     -1,
                                                          -1,     -1,     -1};
  platform::SetTextInputColours(colours);
}

void SetInputFontType(int32_t type) {
  static constexpr int kKitTypes[4] = {platform::FONT_TYPE_NORMAL, platform::FONT_TYPE_ANTIALIASING_8X8,
                                       platform::FONT_TYPE_EDGE, platform::FONT_TYPE_ANTIALIASING_EDGE_8X8};
  // Any other type leaves the default font type as it was.
  if (type >= 0 && type <= 3) platform::SetDefaultFontType(kKitTypes[type]);
}

}  // namespace

void DrawStringInputBox(const Zere_Interpreter& interpreter) {
  const Zere_Interpreter* innermost = &interpreter;
  while (!innermost->children.empty()) innermost = &innermost->children.front();
  const int handle = innermost->textInputHandle;
  if (handle == 0) return;
  SetInputColours(handle);
  SetInputFontType(gSystem.textInputFontType);
  // The box position is in unscaled game pixels: at scale 2, x 100 is drawn at 200.
  platform::DrawTextInput(gSystem.textInputBoxX * gScreenScale, gSystem.textInputBoxY * gScreenScale, handle);
}
