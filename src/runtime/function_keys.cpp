/*
 * Turns the key edges of gInput into actions on the window, the graphics and the running game.
 * HandleFunctionKeys tests the keys in one fixed order and calls a helper for each, most of them
 * gated by test play or by a byte of the basic data. The reload and the reset replace the state
 * that running events work on, so both pass through RunOrAsk: it runs them at once, or inside a
 * modal wait only leaves a mark in gSceneController. RunAsked, at the end of a pass outside such a
 * wait, carries out what was marked.
 */
#include "runtime/function_keys.h"

#include <utility>

#include "data/basic_data.h"
#include "files/image_cache.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/event_data_reload.h"
#include "messages/translate.h"
#include "net/net_download.h"
#include "picture/picture_list.h"
#include "platform/font/font.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/screen.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/display/display.h"
#include "platform/window.h"
#include "runtime/clipboard_copy.h"
#include "runtime/debug_log.h"
#include "runtime/graphics_recreation.h"
#include "runtime/modal_loop.h"
#include "runtime/picture_list_viewer.h"
#include "runtime/screenshot.h"
#include "runtime/variable_list_viewer.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/font_cache.h"
#include "text/icon_set.h"

int32_t gWinKeyRebuildPending = 0;

namespace {

ClientSizeQuery gClientSizeQuery = nullptr;

// The number of ModalKeyWaitScope objects alive. It is a count and not a flag, so the end of a
// nested wait does not make the outer one look finished.
int gModalKeyWaits = 0;

// An index beyond the loaded bytes counts as off, and a negative one does too, since the cast
// turns it into a huge size.
bool Enabled(int byte) { return size_t(byte) < gBasicData.bytes.size() && gBasicData.Byte(byte) != 0; }

// Only the top edge is corrected: a negative y becomes 0 and x stays as it was.
void KeepWindowOnScreen() {
  int x = 0, y = 0;
  platform::GetWindowPosition(&x, &y);
  if (y < 0) platform::SetWindowPosition(x, 0);
}

// Set twice, through a slightly different size, so that the window system takes the new size.
void SetMagnificationTwice(double v) {
  platform::SetWindowStyle(platform::WINDOW_STYLE_FRAMED);
  platform::SetWindowMagnification(v + 0.001);
  platform::SetWindowStyle(platform::WINDOW_STYLE_FRAMED);
  platform::SetWindowMagnification(v);
}

void ShowCursorAsSet() { platform::SetCursorVisible(gSystem.cursorVisible != 0); }

void RestoreToMagnification(double v) {
  platform::RestoreWindow();
  SetMagnificationTwice(v);
  platform::ApplyWindowIcon();
}

void MaximizeBorderless() {
  platform::SetWindowStyle(platform::WINDOW_STYLE_BORDERLESS);
  platform::MaximizeWindow();
}

// In window mode 1 each call moves on to the size NextWindowSize picks; in the other modes it only
// returns to 1x. Both branches end by confining the mouse again, because the window's size has
// changed.
void StepWindowSize() {
  if (gWindowMode != 1) {
    platform::SetWindowMagnification(1.0);
    KeepWindowOnScreen();
  } else {
    int fullWidth = 0, fullHeight = 0;
    (gClientSizeQuery ? gClientSizeQuery : platform::GetMaximizedClientSize)(&fullWidth, &fullHeight);
    const int next =
        NextWindowSize(platform::GetWindowMagnification(), fullWidth, fullHeight, gWindowMaximized == 1);
    if (next == 0) {
      MaximizeBorderless();
    } else {
      RestoreToMagnification(next);
      KeepWindowOnScreen();
    }
    ShowCursorAsSet();
  }
  gSceneController.ConfineMouse(-1);
}

// The first use switches the mode and makes the graphics anew; from then on gWindowMode stays 1
// and the key alternates between the borderless maximised window and a framed one at 1x.
void ToggleFullScreen() {
  if (gWindowMode <= 0) {
    platform::SetWindowMode(true);
    platform::SetDrawTarget(platform::BACK_BUFFER);
    RecreateGraphics();
    ShowCursorAsSet();
    SetMagnificationTwice(1.0);
    gWindowMode = 1;
    platform::ApplyWindowIcon();
  } else if (gWindowMaximized == 1) {
    RestoreToMagnification(1.0);
    gWindowMode = 1;
  } else {
    MaximizeBorderless();
    gWindowMode = 1;
  }
}

// F11 in test play: a notice over the screen while the event data are read again.
void ReloadWithNotice() {
  platform::SetBlendMode(platform::BLEND_ALPHA, 180);
  platform::SetDefaultFontSize(10);
  platform::DrawBox(0, 0, gScreenWidth, gScreenHeight, platform::MakeColor(0, 0, 0), true);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  static const struct {
    int y;
    const char16_t* text;
  } kLines[] = {
      {150, u"【注意】テストプレイ時はShiftを押しながらF11で全画面化になります（【非テストプレイ時】ならF11だけで全画面化です！）"},
      {168, u"・マップファイル"},
      {186, u"・タイルセット設定"},
      {204, u"・ユーザデータベース・システムデータベース"},
      {222, u"・コモンイベント"},
      {249, u"以上のファイルを最新版に更新しています。"},
      {294, u"※可変データベースは更新されませんのでご注意下さい。"},
  };
  for (const auto& line : kLines) DrawToolText(50, line.y, platform::MakeColor(200, 200, 255), TranslateText(line.text));
  // Flipped before the reload starts, so that the notice is visible while the files are read.
  platform::FlipScreen();
  ReloadEventData();
  // Makes the next UpdateFrame go through SetupAfterLoad, as it does after a load.
  gSceneController.stateReplaced = 1;
  gSceneController.clearScreenRequest = 1;
  platform::SetDefaultFontSize(gSystem.messageFontSize);
}

// Shows a black screen first, then stops the download and empties the caches and pictures before
// the scene changes to the title.
void ResetToTitle() {
  gTitleReturnCode = 1;
  platform::DrawBox(0, 0, gScreenWidth, gScreenHeight, platform::MakeColor(0, 0, 0), true);
  platform::FlipScreen();
  gNetDownload.Abort();
  gImageCache.Clear();
  gFontCache.Clear();
  gPictures.Clear(true);
  LoadIconSet();
  gSceneController.sceneState = SCENE_TITLE;
  gSceneController.stateReplaced = 1;
}

// The pending mark is tested before it is set, so a press is answered in a later pass at the
// earliest. It stays pending until the window is active and gWindowMode is 0.
void HandleSuperKey() {
  if (gWinKeyRebuildPending == 1 && platform::IsWindowActive() && gWindowMode == 0) {
    platform::SetWindowMagnification(1.0);
    RecreateGraphics();
    ShowCursorAsSet();
    gWinKeyRebuildPending = 0;
  }
  if (gInput.winKeyPressed) gWinKeyRebuildPending = 1;
}

bool ScreenshotRequested() {
  if (!platform::IsWindowActive() || gScreenShotFlag == 0 || !Enabled(BYTE_ENABLE_PRINT_SCREEN)) return false;
  return gInput.printKeyHeld || (platform::IsPrintScreenDown() && gInput.acceptKeys[183] == 1);
}

bool Quitting() { return gSceneController.sceneState == SCENE_QUIT; }

// Runs the action now, or, inside a modal wait, stops every running event the way a load does (the reports
// that follow are silent) and leaves the action to the play loop.
void RunOrAsk(void (*action)(), uint8_t& asked) {
  if (gModalKeyWaits == 0) return action();
  // While this mark is set, UpdateFrame returns before SetupAfterLoad, so stateReplaced and the
  // halt last until the action has run.
  asked = 1;
  gSceneController.stateReplaced = 1;
  gEventsHalted = 1;
}

// Each mark is cleared before its action runs, so a request made during the action is kept for
// later. With both marked, the reset comes last and the title scene stands.
void RunAsked() {
  SceneController& scene = gSceneController;
  if (std::exchange(scene.reloadAsked, uint8_t{0})) ReloadWithNotice();
  if (std::exchange(scene.resetAsked, uint8_t{0})) ResetToTitle();
}

}  // namespace

// The 0.01 added to the magnification absorbs rounding, so 1.995 counts as 2. With a 640x480
// screen and a 1920x1080 client area, 1x gives 2, as 1286.4x964.8 fits; 2x gives 0, as the height
// would need 1444.8.
int NextWindowSize(double magnification, int fullWidth, int fullHeight, bool maximized) {
  if (maximized) return 1;
  const int n = int(magnification + 0.01);
  const bool fits = fullWidth >= gScreenWidth * (n + 1.01) && fullHeight >= gScreenHeight * (n + 1.01);
  return fits ? n + 1 : 0;
}

void SetMaximizedClientSizeQuery(ClientSizeQuery query) { gClientSizeQuery = query; }

void HandleFunctionKeys() {
  const InputState& in = gInput;
  if (in.f2Pressed && gSelectedTextToClipBoardF2 == 1) CopyTextToClipboard();
  if (in.f3Pressed && gTestPlay) {
    if (gDebugWindowOpen == 0) {
      OpenDebugWindow();
    } else {
      CloseDebugWindow();
    }
  }
  if (in.f4Pressed && Enabled(BYTE_ENABLE_F4)) StepWindowSize();
  // Cycles 0, 1, 2, 0; the sum is made in 64 bits so that a mode at the top of the int32 range
  // cannot overflow.
  if (in.f5Pressed && Enabled(BYTE_ENABLE_F5)) SetFrameSkipMode(int32_t((int64_t{gSystem.frameSkipMode} + 1) % 3));
  if (in.f8Pressed && Enabled(BYTE_ENABLE_F8)) gSceneController.overlayMode = (gSceneController.overlayMode + 1) % 2;
  if (in.f7Pressed && gTestPlay) ShowPictureList();
  // Once the scene is SCENE_QUIT, the remaining keys of this pass are dropped.
  if (Quitting()) return;
  if (in.f9Pressed && gTestPlay) ShowVariableList(true);
  if (Quitting()) return;
  if (in.f11Pressed) {
    if (gTestPlay ? in.shiftHeld != 0 : Enabled(BYTE_ENABLE_F11)) {
      ToggleFullScreen();
    } else if (gTestPlay) {
      RunOrAsk(&ReloadWithNotice, gSceneController.reloadAsked);
    }
  }
  if (in.f12Pressed && gF12Reset != 0 && Enabled(BYTE_ENABLE_F12)) {
    RunOrAsk(&ResetToTitle, gSceneController.resetAsked);
  }
  HandleSuperKey();
  if (!ScreenshotWaiting() && ScreenshotRequested()) TakeScreenshot();
  // Comes last, so a reload or reset asked for in a wait opened earlier in this pass is carried
  // out in the same pass.
  if (gModalKeyWaits == 0) RunAsked();
}

ModalKeyWaitScope::ModalKeyWaitScope() { ++gModalKeyWaits; }
ModalKeyWaitScope::~ModalKeyWaitScope() { --gModalKeyWaits; }
