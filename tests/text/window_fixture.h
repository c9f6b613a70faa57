#pragma once
// The message and choice windows of one test, run frame by frame as the play scene runs them (choices first,
// then the message; both drawn on the recording backend) with a scripted input per frame. A real interpreter
// stands in for the event command that waits for the windows.

#include <cstdint>
#include <string>

#include "authoring/temp_game_folder.h"
#include "interpreter/zere_interpreter.h"
#include "layout_fixture.h"
#include "text/choice_window.h"
#include "text/message_window.h"

namespace test {

// What the player does in one frame.
struct FrameInput {
  bool confirm = false, cancel = false, sub = false, button11 = false;
  bool leftClick = false, rightClick = false;
  int32_t menuDirection = 0;  // 8 up, 2 down
  int32_t mouseX = -1, mouseY = -1;  // game pixels
};

class WindowTest : public TextLayoutTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame: the input, the choice window's update, the message window's update, both drawn.
  void Frame(const FrameInput& input = {});
  void Frames(int count);

  // What the show-message command leaves: the text, this test's waiter with slot value 1.
  void PendMessage(const std::string& text);
  // What the choice command leaves: the texts joined line by line, the count, cancel result and option bits,
  // the waiter with result slot `slot`.
  void PendChoices(const std::string& lines, int32_t count, int32_t cancelResult = -1, int32_t options = 0,
                   int32_t slot = 0);

  Zere_MessageWindow message;
  Zere_ChoiceWindow choices;
  Zere_Interpreter waiter;

 private:
  std::string savedDataPath_;
};

// One window image: a solid colour of that size, divided as the window reads it.
struct WindowImage {
  int width = 0, height = 0;
  int32_t count = 1;  // cells of the next-page cursor, frames of the choice cursor
  uint8_t red = 0, green = 0, blue = 0;
};

// Writes the three window images as PNG files into the game's data folder (which becomes gDataPath) and names
// them in system database type 10: entry 0 the next-page cursor, entry 1 the choice skin, entry 2 the choice
// cursor. An image of width 0 is left out (no file name).
void WriteWindowImages(const TempGameFolder& game, const WindowImage& messageCursor, const WindowImage& skin,
                       const WindowImage& choiceCursor);

// The rows as choice text: each followed by a line break. A row given as "" is a disabled row (height 0).
std::string ChoiceLines(std::initializer_list<std::string> rows);

}  // namespace test
