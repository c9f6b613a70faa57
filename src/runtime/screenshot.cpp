/*
 * Saves the current draw target as a PNG in the game folder, then shows the outcome and waits for
 * the player. TakeScreenshot runs the steps in order: it names the file from the clock, captures
 * and writes the image, draws the confirmation over the frame and enters a modal wait. That wait
 * ends by a key or click, by handing over to the function keys, or by ending the game. gWaiting is
 * true only during the wait, which lets other code ask about it through ScreenshotWaiting.
 */
#include "runtime/screenshot.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/contained_path.h"
#include "files/replace_file.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/clock.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/frame_time_guard.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/log.h"
#include "platform/display/display.h"
#include "platform/window.h"
#include "runtime/function_keys.h"
#include "runtime/modal_loop.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

bool gWaiting = false;
// While null, file names take the system time.
WallClock gClock = nullptr;

void DrawCentred(int font, const std::string& text, int y) {
  const int s = std::max(1, gScreenScale);
  // The middle is found in unscaled pixels and then scaled up: a width of 645 at scale 2 gives
  // 322, and a text 100 wide starts at 272.
  const int x = ((gScreenWidth / s) / 2) * s - platform::GetStringWidth(font, text) / 2;
  platform::DrawStringToHandle(x, y, text, platform::MakeColor(255, 255, 255), font);
}

void DrawConfirmation(bool saved, const std::string& fileName) {
  const int font = platform::CreateFontHandle(platform::GetDefaultFontFace(), 12, -1, platform::FONT_TYPE_NORMAL);
  const int s = std::max(1, gScreenScale), h = gScreenHeight / s;
  platform::SetBlendMode(platform::BLEND_ALPHA, 180);
  platform::DrawBox(0, int(h * 0.4 * s), gScreenWidth, int(h * 0.6 * s), platform::MakeColor(0, 90, 0), true);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  const int d = gTileSize == 16 ? (s == 1 ? -10 : s == 2 ? -20 : 0) : 0;
  const char* text1 = saved ? TranslateText(u"スクリーンショットを撮影しました")
                            : TranslateText(u"スクリーンショットの保存に失敗しました.");
  // Rounded before scaling, so both rows sit on whole unscaled pixels: with h 240 and scale 2 they
  // are at 228 and 252, plus d.
  DrawCentred(font, text1, d + int(h / 2.1) * s);
  DrawCentred(font, fileName, d + int(h / 1.9) * s);
  platform::DeleteFontHandle(font);
  platform::FlipScreen();
}

// Until a key or a click; F11 or F12 held hands over to the function keys once.
void WaitForDismissal() {
  ModalKeyWaitScope keyWait;
  platform::PlayerWaitScope playerWait;  // not counted as the frame's time
  gWaiting = true;
  // The first pass pumps without waiting; later ones wait and then pump. The loop runs out only
  // when one of these calls returns false, and the game is then ended below.
  for (bool open = ModalPump(); open; open = ModalWait() && ModalPump()) {
    InputState::Update();
    if (gInput.f12Held || gInput.f11Held) {
      HandleFunctionKeys();
      gWaiting = false;
      return;
    }
    if (gInput.actionPressed[ACTION_CONFIRM] || gInput.escapePressed || gInput.mousePressed[MOUSE_LEFT] ||
        gInput.mousePressed[MOUSE_RIGHT]) {
      // Set only on this way out; a hand-over to the function keys leaves overlayMode to them.
      gSceneController.overlayMode = gTestPlay ? -11 : -10;
      gWaiting = false;
      return;
    }
  }
  gWaiting = false;
  EndTheGame();
}

}  // namespace

// Names have a resolution of one second, so two screenshots within the same second share a name.
std::string ScreenshotFileName(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  return FormatText("ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

// Written in the game folder held open, through a temporary file made fresh beside the target: no name
// planted there (a link, or a second name of a file outside) receives the image. A file the system refused
// (a full disk, a folder that may not be written) is told on standard error with its reason.
bool SaveScreenshot(const std::string& fileName) {
  const int image = platform::MakeScreen(gScreenWidth, gScreenHeight, false);
  if (image == -1) return false;
  platform::CaptureDrawTarget(0, 0, gScreenWidth, gScreenHeight, image);
  std::vector<uint8_t> png;
  const int encoded = platform::EncodeImagePng(image, 0, 0, gScreenWidth, gScreenHeight, 6, &png);
  // Released before the result is checked, so a failed encoding does not leak the image.
  platform::DeleteImage(image);
  if (encoded != 1) return false;
  // Cleared so that a target that fails without a system error leaves 0, which the message reports
  // as EIO instead of a stale reason.
  errno = 0;
  const ContainedTarget target(gZereFolder, fileName);
  int error = target ? 0 : errno;
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (target && ReplaceFileAt(target.Folder(), target.Name(), bytes, &error)) return true;
  platform::LogNotice("zere: the screenshot " + gZereFolder + fileName +
                      " could not be saved: " + std::strerror(error != 0 ? error : EIO));
  return false;
}

void TakeScreenshot() {
  platform::SetWindowTitle(TranslateText(u"スクリーンショット撮影中です、しばらくお待ち下さい"));
  const std::string fileName = ScreenshotFileName(gClock ? gClock() : std::time(nullptr));
  // The save is an argument and so finishes before the confirmation is drawn, which keeps the
  // message out of the picture.
  DrawConfirmation(SaveScreenshot(fileName), fileName);
  WaitForDismissal();
}

bool ScreenshotWaiting() { return gWaiting; }
// Null goes back to the system time.
void SetScreenshotClock(WallClock clock) { gClock = clock; }
