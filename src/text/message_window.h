#pragma once
// The message window: shows the message text that the show-message command leaves in the scene controller,
// reveals it with the typewriter, stops at its waits, shows the animated next-page cursor while it waits for
// the player, and closes on confirm, cancel, a click in mouse mode, at the end of a text that asks for it,
// with the choices shown together with it, or on a close request. A member of the play scene.

#include <cstdint>

#include "text/text_object.h"

class Zere_MessageWindow {
 public:
  Zere_MessageWindow() = default;
  ~Zere_MessageWindow();
  Zere_MessageWindow(const Zere_MessageWindow&) = delete;
  Zere_MessageWindow& operator=(const Zere_MessageWindow&) = delete;

  // Loads the next-page cursor (system database type 10, entry 0: file, cell count) and clears the window's
  // state, so a message still pending opens again from its start.
  void LoadCursorImage();
  // Once per frame, after the choice window.
  void Update();
  // Once per drawn frame: the cursor while it waits for the player, the text once the opening delay is over.
  void Draw();
  // Closes the message and releases the waiting interpreter.
  void Close();

  TextObject textObject;
  uint8_t showing = 0;
  uint8_t showCursor = 0;
  int32_t cursorImage = -1;
  int32_t positioned = 0;
  int32_t windowY = 0;  // screen pixels
  int32_t openDelay = 0;
  int64_t cursorCounter = 0;  // 0 .. 5 x cursorFrames - 1
  int64_t cursorFrames = 1;   // cells stacked vertically, 1 .. the image height
  int32_t cursorWidth = 0, cursorHeight = 0;
  uint8_t cursorLoaded = 0;

 private:
  void Open();
  void Place();
  void DrawCursor() const;
};

extern Zere_MessageWindow* gMessageWindow;
