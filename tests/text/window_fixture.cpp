/*
 * Connects a message window and a choice window to the game's globals, feeds them scripted input
 * and runs them one frame at a time. The Pend functions only fill the shared scene controller and
 * the waiter, so nothing is updated or drawn until a later Frame call. The free functions prepare
 * what the windows read: image files with their database entries, and row text.
 */
#include "window_fixture.h"

#include <vector>

#include "authoring/database_writers.h"
#include "authoring/png_writer.h"
#include "data/database.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "text/control_codes.h"
#include "text_fixture.h"

namespace test {

void WindowTest::SetUp() {
  // The base set-up runs first, so the path saved next is the one it leaves; a test may redirect
  // gDataPath after that.
  TextLayoutTest::SetUp();
  savedDataPath_ = gDataPath;
  gMessageWindow = &message;
  gChoiceWindow = &choices;
}

void WindowTest::TearDown() {
  // The windows are members of the test and die with it, so the globals must not keep pointing at
  // them.
  gMessageWindow = nullptr;
  gChoiceWindow = nullptr;
  gDataPath = savedDataPath_;
  TextLayoutTest::TearDown();
}

void WindowTest::Frame(const FrameInput& input) {
  // Every scripted field is overwritten on each call, so a press lasts one frame: a plain Frame()
  // afterwards releases it and puts the mouse back at -1, -1.
  InputState& in = gInput;
  in.actionPressed[ACTION_CONFIRM] = input.confirm;
  in.actionPressed[ACTION_CANCEL] = input.cancel;
  in.actionPressed[ACTION_SUB] = input.sub;
  in.actionPressed[ACTION_BUTTON11] = input.button11;
  in.mousePressed[MOUSE_LEFT] = input.leftClick;
  in.mousePressed[MOUSE_RIGHT] = input.rightClick;
  in.direction4Repeat = input.menuDirection;
  in.mouseX = input.mouseX;
  in.mouseY = input.mouseY;
  choices.Update();
  message.Update();
  message.Draw();
  choices.Draw();
}

void WindowTest::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void WindowTest::PendMessage(const std::string& text) {
  SceneController& scene = gSceneController;
  scene.pendingMessageText = text;
  scene.messageInterpreter = &waiter;
  scene.messageRequest = 1;
  waiter.waitingForWindow = 1;
}

void WindowTest::PendChoices(const std::string& lines, int32_t count, int32_t cancelResult, int32_t options,
                             int32_t slot) {
  SceneController& scene = gSceneController;
  scene.pendingChoicesText = lines;
  scene.choiceCount = count;
  scene.choiceCancelCase = cancelResult;
  scene.choiceFlags = options;
  scene.choiceInterpreter = &waiter;
  scene.choiceResultSlot = slot;
  waiter.waitingForWindow = 1;
}

void WriteWindowImages(const TempGameFolder& game, const WindowImage& messageCursor, const WindowImage& skin,
                       const WindowImage& choiceCursor) {
  gDataPath = game.PathOf("Data/");
  // Index 10 needs 11 elements; a larger database keeps its size, and only type 10 is replaced.
  if (gSystemDatabase.types.size() <= 10) gSystemDatabase.types.resize(11);
  if (gSystemDatabase.definitions.size() <= 10) gSystemDatabase.definitions.resize(11);
  gSystemDatabase.types[10] = MakeDatabaseType({2000, 1000}, 3);
  gSystemDatabase.definitions[10] = MakeDatabaseTypeDef("Window images", {"file", "cells"}, {"a", "b", "c"});
  const WindowImage* images[] = {&messageCursor, &skin, &choiceCursor};
  for (int e = 0; e < 3; ++e) {
    const WindowImage& w = *images[e];
    // Written before the width check, so an image that is left out still gets its count.
    gSystemDatabase.WriteInt(10, e, 1, w.count);
    if (w.width == 0) continue;
    std::vector<uint8_t> rgba;
    // Four bytes a pixel with alpha 255, so a 4 x 4 image makes 64 bytes.
    for (int i = 0; i < w.width * w.height; ++i) rgba.insert(rgba.end(), {w.red, w.green, w.blue, 255});
    const std::string name = "Window" + std::to_string(e) + ".png";
    game.WriteFile("Data/" + name, EncodePng(rgba, w.width, w.height, PngLayout::kRgba));
    gSystemDatabase.WriteString(10, e, 0, name);
  }
}

std::string ChoiceLines(std::initializer_list<std::string> rows) {
  // A line of height 0: the line height 0, then a pen move that records it.
  const std::string disabled = Seq(CODE_LINE_HEIGHT, Digits2(0) + "\x01") + Seq(CODE_MOVE_X, Digits2(5000) + "\x01");
  std::string text;
  for (const std::string& row : rows) text += (row.empty() ? disabled : row) + "\n";
  return text;
}

}  // namespace test
