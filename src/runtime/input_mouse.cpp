// The mouse step of the input update: position in game pixels, buttons with clicks, wheel, and the cursor
// hidden over the game screen when the game asks for it.

#include <algorithm>

#include "platform/input/mouse.h"
#include "runtime/input_update.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace input_steps {
namespace {

struct MouseRead {
  int32_t x = 0, y = 0;
  bool readX = false, readY = false;  // read from the kit or overridden, in screen pixels
};

MouseRead ReadPosition(const InputState& in, bool kitRead) {
  MouseRead m{in.mouseX, in.mouseY};
  if (kitRead) {
    platform::GetMousePosition(&m.x, &m.y);
    m.readX = m.readY = true;
  }
  if (in.virtualMouseX != VIRTUAL_NONE) m.x = in.virtualMouseX, m.readX = true;
  if (in.virtualMouseY != VIRTUAL_NONE) m.y = in.virtualMouseY, m.readY = true;
  return m;
}

void UpdateButtons(InputState& in, bool kitRead, bool inWindow) {
  // Read even when not used: the read takes the clicks made since the last one, which must not reach the
  // game once the mouse is read again.
  const int read = platform::GetMouseButtons();
  const int bits = kitRead ? read : 0;
  const int kitBit[3] = {platform::MOUSE_BUTTON_LEFT, platform::MOUSE_BUTTON_RIGHT, platform::MOUSE_BUTTON_MIDDLE};
  const uint8_t virtualHeld[3] = {in.virtualMouseLeft, in.virtualMouseRight, in.virtualMouseMiddle};
  for (int b = 0; b < 3; ++b) {
    // A press that began inside the window goes on outside it; one that begins outside is ignored.
    const bool held = virtualHeld[b] || ((bits & kitBit[b]) && (inWindow || in.mousePrevHeld[b]));
    in.mouseHeld[b] = held;
    in.mousePressed[b] = held && !in.mousePrevHeld[b];
  }
  std::copy(in.mouseHeld, in.mouseHeld + 3, in.mousePrevHeld);
}

// Rotation of this update; 0 when nothing is read, and right after the window was inactive.
int32_t ReadWheel(const InputState& in, bool kitRead, const InputMemory& memory) {
  if (in.virtualWheelSet) return in.virtualWheel;
  if (!kitRead) return 0;
  int32_t wheel = platform::ReadMouseWheel();
  return memory.activeBefore[0] && memory.activeBefore[1] ? wheel : 0;
}

void ShowOrHideCursor(bool active, int32_t screenY) {
  if (gSystem.cursorVisible != 0) return;
  if (!active)
    platform::SetCursorVisible(true);
  else if (screenY < -1 && !platform::IsCursorVisible())
    platform::SetCursorVisible(true);
  else if (screenY >= 0 && platform::IsCursorVisible())
    platform::SetCursorVisible(false);
}

int32_t ToGamePixels(int32_t v, int32_t limit) {
  v = std::clamp(v, 0, std::max(0, limit));
  return gScreenScale >= 2 ? v / gScreenScale : v;
}

}  // namespace

void UpdateMouse(InputState& in, bool active, const InputMemory& memory) {
  const bool kitRead = active && in.acceptMouse;
  const MouseRead m = ReadPosition(in, kitRead);
  const bool inWindow = m.x >= 0 && m.x <= gScreenWidth && m.y >= 0 && m.y <= gScreenHeight;
  UpdateButtons(in, kitRead, inWindow);
  in.wheel = ReadWheel(in, kitRead, memory);
  in.mouseScreenX = m.x, in.mouseScreenY = m.y;
  ShowOrHideCursor(active, m.y);
  if (m.readX) in.mouseX = ToGamePixels(m.x, gScreenWidth);
  if (m.readY) in.mouseY = ToGamePixels(m.y, gScreenHeight);
  in.mouseDeltaX = in.mouseX - in.mousePrevX;
  in.mouseDeltaY = in.mouseY - in.mousePrevY;
  in.mousePrevX = in.mouseX, in.mousePrevY = in.mouseY;
}

}  // namespace input_steps
