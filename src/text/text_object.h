#pragma once
// One block of compiled text with its layout state: origin, pen, font and colour state, typewriter counter,
// wait positions, per-line measurements and the colour table. What laying the text out makes (the text and
// its line measurements) is immutable and shared by every text object that shows the same text; each object
// keeps its own origin, speed, typewriter, waits, colours, sampling and ids.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/shared_text.h"

// The per-line measurements a measuring layout makes. Never changed once a text object holds them (others
// may share them): a measure makes new ones.
struct TextLineMetrics {
  std::vector<int> lineWidths;
  std::vector<int> lineTops;
  std::vector<int> lineHeights;
  std::vector<int> lineRawWidths;
  int maxLineWidth = 0;
  int maxLineRawWidth = 0;
  bool operator==(const TextLineMetrics&) const = default;
};

// Where a layout pass stands: set at the start of every pass and left as the pass ended.
struct TextPassState {
  int penX = 0, penY = 0;
  int line = 0;
  int readPos = 0;
  int colorIndex = 0;
  int fontSize = 24;
  int edgeSize = 0;
  int fontSlot = 0;
  int codeBytes = 0;
  int scaleFactor = 1;
  int edgeColorIndex = -1;
  int shadowColorIndex = -1;
};

// The settings a measuring pass reads besides the text; a text measured under equal inputs measures the same
// for every text object.
struct TextLayoutInputs {
  int dataVersion = 0, screenScale = 0, renderScale = 0, drawMode = 0;
  int fontSize = 0, fontThickness = 0, rubySize = 0, characterSpacing = 0, lineSpacing = 0, tileSize = 0;
  int frameCounter = 0;  // picks the cell of an animated inline image
  bool operator==(const TextLayoutInputs&) const = default;
};
TextLayoutInputs CurrentTextLayoutInputs();

// What measuring a newly given text makes, the same for every text object that measures that text: the
// text, the inputs it was measured under, its line measurements, where the pass ended, the reports it made
// and the measured size.
struct TextLayout {
  SharedText text;
  TextLayoutInputs inputs;
  size_t speedCodeAt = std::string::npos;  // the first speed code, or npos
  std::shared_ptr<const TextLineMetrics> lines;
  TextPassState end;
  std::vector<std::string> reported;
  int width = 0, height = 0;
};

class TextObject : public TextPassState {
 public:
  TextObject();

  // Takes sourceText as the new text: clears the typewriter, the waits and the line measurements.
  void ApplyNewText();
  // The colour table's entry, or black outside it (the -1 of edge and shadow colours included).
  uint32_t LookupColor(int index) const;
  // Records the current line's width, top and height (layout pass only, while measuring).
  void UpdateLineMetrics(int height);
  // Lays the text out (no drawing, zoom 1) and yields the widest line and the bottom of the lowest line, in
  // game pixels; 0 x 0 without lines.
  void Measure(int* width, int* height);
  // The layout that Measure, called just after sourceText was given anew, made (with the size it yielded).
  std::shared_ptr<const TextLayout> MadeLayout(int width, int height) const;
  // Takes `layout` as if this object had been given the layout's text anew and measured it: the text is
  // applied (typewriter, waits and speed as a new text sets them) and the line measurements, the pass's end
  // and its reports become the layout's, shared. The colour table is made now when this object has none yet,
  // as a layout would.
  void TakeLayout(const TextLayout& layout);
  // Walks the text once: lays it out (draw 0) or lays it out and draws what the typewriter has revealed
  // (draw 1). The angle (radians) counts from data version 230.
  void LayoutAndDraw(int draw, double angle, double zoomX, double zoomY);

  // The line measurements: those being made while a measuring pass runs, else the last ones made.
  const TextLineMetrics& Lines() const;
  // The measurements a measuring pass makes (null outside one).
  TextLineMetrics* Measuring() { return measuring_; }

  SharedText text;
  SharedText sourceText;
  SharedText appliedText;
  float originX = 0, originY = 0;
  double speed = 240.0;
  double displayCounter = 0.0;
  double previousCounter = 0.0;
  uint8_t instant = 0;
  std::shared_ptr<const TextLineMetrics> lines;  // null: no lines
  uint8_t keyWait = 0;
  uint8_t closeAtEnd = 0;
  int waitPos = 0;
  int waitFrames = 0;
  int keyWaitPos = 0;
  uint8_t colorTableDirty = 1;
  std::vector<uint32_t> colorTable;
  int rubySize = 0;
  int nearestSampling = 0;
  int originMapEvent = -1, originCommonEvent = -1, originLine = -1;
  double defaultSpeed = 240.0;
  // Reports already made for this text ("glyph", "draw", "image:<name>"), so a fault drawn every frame is
  // reported once. Emptied when a new text is applied.
  std::vector<std::string> reported;

  // True the first time `key` is reported for this text.
  bool FirstReport(const std::string& key);

 private:
  friend class MeasuringScope;
  // Applies sourceText whose first speed code is at `speedCodeAt` (npos: none).
  void ApplyText(size_t speedCodeAt);

  TextLineMetrics* measuring_ = nullptr;
};

// Tests count the layouts of Measure: called at each (null in the runtime).
extern void (*gTextMeasureWatch)();

// The font size the font cache serves for a requested size, by screen scale and data version.
int ClampFontSize(int size);
