#pragma once
// The choice window: shows the choices that the choice command leaves in the scene controller (one per
// line), lets the player pick one with the keys or the mouse, and writes the result into the waiting
// interpreter's result slot. Draws a nine-cell window skin round the text and a nine-cell cursor over the
// selected row that is animated and blinks. A member of the play scene.

#include <cstdint>
#include <vector>

#include "text/choice_geometry.h"
#include "text/text_object.h"

class Zere_ChoiceWindow {
 public:
  Zere_ChoiceWindow() = default;
  ~Zere_ChoiceWindow();
  Zere_ChoiceWindow(const Zere_ChoiceWindow&) = delete;
  Zere_ChoiceWindow& operator=(const Zere_ChoiceWindow&) = delete;

  // Loads the skin (system database type 10, entry 1) and the cursor (entry 2: file, frame count).
  void LoadImages();
  void FreeImages();
  // Takes the pending choices; false when they closed at once (no lines: the cancel result).
  bool Open();
  // Once per frame, before the message window.
  void Update();
  // Writes selection + 2 into the waiter's slot, releases it and clears the hand-over.
  void Close();
  void Draw();

  // A row can be selected: it has a line of non-zero height.
  bool RowEnabled(int32_t row) const;
  // The number of rows: the choice count, at least 1.
  int32_t RowCount() const;

  TextObject textObject;
  int32_t fadeIn = 0;
  uint8_t open = 0;
  std::vector<int> skinCells;    // whole image, then 3 x 3 cells
  std::vector<int> cursorCells;  // whole image, then 3 columns x (3 x cursorFrames) rows
  int32_t skinCornerWidth = 0, cursorCornerWidth = 0;
  int32_t skinCornerHeight = 0, cursorCornerHeight = 0;
  int64_t cursorFrames = 1;
  int64_t cursorCounter = 0;  // 0 .. 5 x cursorFrames - 1
  int32_t cursorImage = -1;
  int32_t opacity = 0;
  int32_t blinkCounter = 0;  // 0..139
  int32_t blinkAlpha = 255;  // 185..255
  int32_t selection = 0;
  int32_t positioned = 0;
  ChoiceGeometry geometry;  // window position and content size
  int32_t openDelay = 0;
  int32_t fadeTimer = 0;
  uint8_t skinLoaded = 0, cursorLoaded = 0;

 private:
  void Place();
  void MoveSelection(int32_t step);
  void CloseWith(int32_t result, int32_t se);
  void ReadKeys();
  void ReadMouse();
  ChoiceRect RowCursor(int32_t row) const;
  void LoadCursor();
};

extern Zere_ChoiceWindow* gChoiceWindow;
