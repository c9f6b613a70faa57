/*
 * Answers reads of the system values tied to the window, screen, mouse and pad, and carries out
 * what a write to some of them does to the real window. The callers also offer indexes that belong
 * to other sources, so one without a case returns false on a read and does nothing on a write.
 * Screen mode and mouse position live both in globals and in the platform layer, and the writers
 * here change the two together.
 */
#include "runtime/system_value_window.h"

#include <algorithm>

#include "data/basic_data.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "platform/input/mouse.h"
#include "platform/input/pad.h"
#include "runtime/graphics_recreation.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"

namespace {

constexpr int32_t kMaxMsIntoSecond = 1999;
constexpr int32_t kMinZoomPercent = 25;

// 0 for 320 x 240, 1 for 640 x 480, 2 for 800 x 600, -1 for any other stored size.
int32_t StoredScreenSizeCode() {
  // A record too short to hold the height gives -1, the same answer as an unlisted size.
  if (gBasicData.shorts.size() <= size_t(SHORT_SCREEN_HEIGHT)) return -1;
  const int32_t w = gBasicData.Short(SHORT_SCREEN_WIDTH), h = gBasicData.Short(SHORT_SCREEN_HEIGHT);
  if (w == 320 && h == 240) return 0;
  if (w == 640 && h == 480) return 1;
  if (w == 800 && h == 600) return 2;
  return -1;
}

int32_t MsIntoPlaySecond() {
  // Subtracting as unsigned keeps the difference right when the clock wraps; a start later than
  // now comes out negative and reads 0.
  const int32_t ms = int32_t(uint32_t(platform::GetNowMs()) - uint32_t(gSceneController.playSecondStartMs));
  return std::clamp(ms, 0, kMaxMsIntoSecond);
}

// The cursor is shown while it is above the window or the window is inactive, else as the game set it.
void ApplyCursorDisplay(bool shownByGame) {
  const bool show = gInput.mousePrevY < 0 || !platform::IsWindowActive() || shownByGame;
  platform::SetCursorVisible(show);
}

void SetZoom(double rate) {
  // Two different rates go out in a row, 1.01 and then 1.0 for a zoom of 1.0, so the last call is
  // a change even when the window already had that rate.
  platform::SetWindowStyle(platform::WINDOW_STYLE_FRAMED);
  platform::SetWindowMagnification(rate + 0.01);
  platform::SetWindowStyle(platform::WINDOW_STYLE_FRAMED);
  platform::SetWindowMagnification(rate);
}

void WriteZoom(int32_t percent) {
  int desktopW = 0, desktopH = 0, x = 0, y = 0;
  platform::GetDisplayBounds(0, &x, &y, &desktopW, &desktopH);
  const int32_t maxX = desktopW * 100 / std::max(1, gScreenWidth),
                maxY = desktopH * 100 / std::max(1, gScreenHeight);
  // The desktop limits come after the minimum and win over it. A 640 x 480 game on a 1920 x 1080
  // desktop has the limits 300 and 225, so a write of 400 gives 225 and a write of 10 gives 25.
  const int32_t z = std::min({std::max(percent, kMinZoomPercent), maxY, maxX});
  platform::RestoreWindow();
  SetZoom(z / 100.0);
}

// Screen mode 138: 0 window, 1 maximised window, 2 full screen; the graphics are made again when the
// full screen is left or entered.
void WriteScreenMode(int32_t mode) {
  // gWindowMode is 0 in full screen and 1 in both window modes, unlike the written value. Both
  // flags must be read before a branch overwrites gWindowMode.
  const bool wasFull = gWindowMode == 0, wasMaximized = gWindowMaximized != 0;
  const bool shownByGame = gSystem.cursorVisible != 0;
  if (mode == 0) {
    gWindowMode = 1;
    double rate = platform::GetWindowMagnification();
    // Only a plain window keeps its magnification; coming from full screen or a maximised window
    // starts again at 1.0.
    if (rate <= 0.01 || wasFull || wasMaximized) rate = 1.0;
    platform::SetWindowMode(true);
    platform::RestoreWindow();
    ApplyCursorDisplay(shownByGame);
    if (wasFull) RecreateGraphics();
    SetZoom(rate);
    int x = 0, y = 0;
    platform::GetWindowPosition(&x, &y);
    // A window whose top lies above the screen is moved down, so its title bar can be reached.
    if (y < 0) platform::SetWindowPosition(x, 0);
  } else if (mode == 1) {
    gWindowMode = 1;
    platform::SetWindowMode(true);
    platform::SetWindowStyle(platform::WINDOW_STYLE_BORDERLESS);
    platform::MaximizeWindow();
    ApplyCursorDisplay(shownByGame);
    if (wasFull) RecreateGraphics();
  } else if (mode == 2) {
    gWindowMode = 0;
    platform::SetWindowMode(false);
    RecreateGraphics();
    ApplyCursorDisplay(shownByGame);
  }
}

// Mouse position 71 (X) and 72 (Y) in game pixels: the cursor moves, and the input state follows at once.
void WriteMouse(bool xAxis, int32_t value) {
  // The axis not written keeps its value from gInput. Current and previous position then take the
  // same value, so the jump does not look like a movement of the mouse.
  const int32_t x = xAxis ? value : gInput.mouseX, y = xAxis ? gInput.mouseY : value;
  platform::SetMousePosition(x * gScreenScale, y * gScreenScale);
  (xAxis ? gInput.mouseX : gInput.mouseY) = value;
  (xAxis ? gInput.mousePrevX : gInput.mousePrevY) = value;
}

}  // namespace

bool ReadWindowValue(int32_t n, int32_t& out) {
  switch (n) {
    case 30:
      out = MsIntoPlaySecond();
      return true;
    case 84:
      out = StoredScreenSizeCode();
      return true;
    case 85:
      out = gSoftModeFlag != 0 ? 1 : 0;
      return true;
    case 111:
      out = platform::IsWindowActive() ? 1 : 0;
      return true;
    case 118:
      out = gBasicData.bytes.empty() ? 0 : gBasicData.Byte(BYTE_TILE_SIZE);
      return true;
    case 137:
      // The small addition keeps the cut to an integer from losing a percent: 1.15 * 100 is just
      // under 115 in a double and would read 114.
      out = int32_t((platform::GetWindowMagnification() + 0.001) * 100);
      return true;
    default:
      return false;
  }
}

void WriteWindowValue(int32_t n, int32_t value, const Zere_System* owner) {
  switch (n) {
    case 71:
    case 72:
      return WriteMouse(n == 71, value);
    case 74:
      // For the live store the new value is used directly, whether or not its field has been
      // stored yet. A write to another store leaves the live setting in charge.
      return ApplyCursorDisplay(owner == &gSystem ? value != 0 : gSystem.cursorVisible != 0);
    case 137:
      return WriteZoom(value);
    case 138:
      return WriteScreenMode(value);
    default:
      return;
  }
}

bool ReadPadString(int32_t n, std::string& out) {
  if (n != 70 && n != 71) return false;
  const int type = platform::GetPadType();
  if (type < 0) {
    out.clear();
    return true;
  }
  static const char* const kTypes[] = {
      "UNKNOWN",       "XBOX_360",         "XBOX_ONE",         "PS_DUAL_SHOCK_3", "PS_DUAL_SHOCK_4",
      "PS_DUAL_SENSE", "SWITCH_JOY_CON_L", "SWITCH_JOY_CON_R", "SWITCH_PRO_CON",  "SWITCH_HORI_PAD"};
  // The limit 9 is the last index of kTypes and has to change with the table.
  out = n == 70 ? platform::GetPadName() : type <= 9 ? kTypes[type] : "?????";
  return true;
}
