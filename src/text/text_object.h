#pragma once
// One block of compiled text with its layout state: origin, pen, font and colour state, typewriter counter,
// wait positions, per-line measurements and the colour table.

#include <cstdint>
#include <string>
#include <vector>

class TextObject {
 public:
  TextObject();

  // Takes sourceText as the new text: clears the typewriter, the waits and the line measurements.
  void ApplyNewText();
  // The colour table's entry, or black outside it (the -1 of edge and shadow colours included).
  uint32_t LookupColor(int index) const;
  // Records the current line's width, top and height (layout pass only).
  void UpdateLineMetrics(int height);
  // Lays the text out (no drawing, zoom 1) and yields the widest line and the bottom of the lowest line, in
  // game pixels; 0 x 0 without lines.
  void Measure(int* width, int* height);
  // Takes the state that Measure left in `measured`, as if this object had measured the same text itself:
  // `measured` was given the same text, speed and instant flag and then measured. The origin, the colour
  // table (made now when this object has none yet, as a layout would), the default speed, the sampling flag
  // and the origin ids stay this object's own. The reports that measuring made count as made for this one.
  void AdoptLayout(const TextObject& measured);
  // Walks the text once: lays it out (draw 0) or lays it out and draws what the typewriter has revealed
  // (draw 1). The angle (radians) counts from data version 230.
  void LayoutAndDraw(int draw, double angle, double zoomX, double zoomY);

  std::string text;
  std::string sourceText;
  std::string appliedText;
  float originX = 0, originY = 0;
  int penX = 0, penY = 0;
  int line = 0;
  int readPos = 0;
  int colorIndex = 0;
  int fontSize = 24;
  int edgeSize = 0;
  double speed = 240.0;
  double displayCounter = 0.0;
  double previousCounter = 0.0;
  uint8_t instant = 0;
  std::vector<int> lineWidths;
  std::vector<int> lineTops;
  std::vector<int> lineHeights;
  std::vector<int> lineRawWidths;
  int fontSlot = 0;
  uint8_t keyWait = 0;
  uint8_t closeAtEnd = 0;
  int waitPos = 0;
  int waitFrames = 0;
  int keyWaitPos = 0;
  int maxLineWidth = 0;
  int maxLineRawWidth = 0;
  int codeBytes = 0;
  int scaleFactor = 1;
  uint8_t colorTableDirty = 1;
  int edgeColorIndex = -1;
  int shadowColorIndex = -1;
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
};

// Tests count the layouts of Measure: called at each (null in the runtime).
extern void (*gTextMeasureWatch)();

// The font size the font cache serves for a requested size, by screen scale and data version.
int ClampFontSize(int size);
