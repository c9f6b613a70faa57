/*
 * Manages a text object around its layout passes: taking in a source text, measuring it and
 * packing the result for reuse. ApplyNewText and TakeLayout both go through ApplyText, which
 * clears waits, reports and measurements before new ones are set. Measure runs a pass without
 * drawing, during which UpdateLineMetrics fills the line records, and MadeLayout then packs those
 * records so that other objects can share them.
 */
#include "text/text_object.h"

#include <algorithm>

#include "platform/font/font.h"
#include "platform/graphics/draw.h"
#include "platform/never_destroyed.h"
#include "state/data_version.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/control_codes.h"

TextObject::TextObject() : rubySize(gSystem.textSpacing) {
  platform::SetDefaultFontType(platform::FONT_TYPE_ANTIALIASING_8X8);
  platform::SetDefaultFontThickness(5);
}

namespace {

// The speed code's three bytes: code lead byte, length 6, code 12.
const std::string kSpeedCode{SEQUENCE_START, 6, char(CODE_SPEED)};

}  // namespace

void TextObject::ApplyNewText() { ApplyText(sourceText.str().find(kSpeedCode)); }

void TextObject::ApplyText(size_t speedCodeAt) {
  appliedText = sourceText;
  lines.reset();
  if (instant) {
    displayCounter = 1000000.0;
  } else {
    previousCounter = 0;
    displayCounter = 0.0;
  }
  text = sourceText;
  waitPos = waitFrames = keyWaitPos = codeBytes = 0;
  keyWait = closeAtEnd = 0;
  if (speedCodeAt != std::string::npos) {
    // Caps the speed by the distance to the first speed code: at byte 9 with gFrameStep 30 the cap
    // is 10. The result is at least 1.
    speed = std::max(1.0, std::min(speed, double(speedCodeAt + 1) * 30 / std::max(1, gFrameStep)));
  }
  rubySize = gSystem.textSpacing;
  reported.clear();
}

uint32_t TextObject::LookupColor(int index) const {
  if (index >= 0 && size_t(index) < colorTable.size()) return colorTable[size_t(index)];
  return platform::MakeColor(0, 0, 0);
}

// Needs a running measuring pass, since measuring_ is null outside one. Widths only grow, while
// top and height take the latest values. A penX of 48 at scaleFactor 4 is a width of 24.
void TextObject::UpdateLineMetrics(int height) {
  TextLineMetrics& m = *measuring_;
  const size_t count = size_t(std::max(line, 0)) + 1;
  for (std::vector<int>* v : {&m.lineWidths, &m.lineTops, &m.lineHeights, &m.lineRawWidths}) {
    if (v->size() < count) v->resize(count, 0);
  }
  const size_t at = count - 1;
  const int w = penX * 2 / scaleFactor;
  if (m.lineWidths[at] < w) {
    m.lineWidths[at] = w;
    m.lineRawWidths[at] = penX;
    m.maxLineWidth = std::max(m.maxLineWidth, w);
    m.maxLineRawWidth = std::max(m.maxLineRawWidth, penX);
  }
  m.lineTops[at] = penY * 2 / scaleFactor;
  m.lineHeights[at] = height;
}

const TextLineMetrics& TextObject::Lines() const {
  static platform::NeverDestroyed<const TextLineMetrics> none;
  if (measuring_) return *measuring_;
  return lines ? *lines : none.Get();
}

void (*gTextMeasureWatch)() = nullptr;

void TextObject::Measure(int* width, int* height) {
  if (gTextMeasureWatch) gTextMeasureWatch();
  LayoutAndDraw(0, 0.0, 1.0, 1.0);
  const TextLineMetrics& m = Lines();
  int w = 0, h = 0;
  for (size_t i = 0; i < m.lineWidths.size(); ++i) {
    w = std::max(w, m.lineWidths[i]);
    h = std::max(h, m.lineTops[i] + m.lineHeights[i]);
  }
  *width = w;
  *height = h;
}

// Call it right after Measure: the inputs are read from the settings now, not from the time of the
// pass. Assigning *this to end copies the pass state alone.
std::shared_ptr<const TextLayout> TextObject::MadeLayout(int width, int height) const {
  auto made = std::make_shared<TextLayout>();
  made->text = text;
  made->inputs = CurrentTextLayoutInputs();
  made->speedCodeAt = text.str().find(kSpeedCode);
  made->lines = lines;
  made->end = *this;
  made->reported = reported;
  made->width = width, made->height = height;
  return made;
}

bool TextObject::FirstReport(const std::string& key) {
  if (std::find(reported.begin(), reported.end(), key) != reported.end()) return false;
  reported.push_back(key);
  return true;
}

// Some sizes snap to a neighbour: at screen scale 2, 11 becomes 10; otherwise 26 becomes 25.
int ClampFontSize(int size) {
  if (gScreenScale == 2) {
    if (gDataVersion < 220) size = std::min(size, 80);
    size = std::max(size, 2);
    switch (size) {
      case 4: size = 3; break;
      case 5: size = 6; break;
      case 9: size = 8; break;
      case 11: size = 10; break;
      case 13: size = 12; break;
      default: break;
    }
    return std::min(size, 128 / 2);
  }
  int lower = 4;
  // Before data version 220 the smallest size is 7; from then on it is 4, while 128 caps both.
  if (gDataVersion < 220) {
    size = std::min(size, 128);
    lower = 7;
  }
  size = std::max(size, lower);
  switch (size) {
    case 8: size = 7; break;
    case 10:
    case 11: size = 9; break;
    case 13: size = 12; break;
    case 18: size = 17; break;
    case 22: size = 21; break;
    case 26: size = 25; break;
    default: break;
  }
  return std::min(size, 128);
}
