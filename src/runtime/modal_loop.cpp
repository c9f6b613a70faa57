/*
 * Serves loops that run inside one pass of play. ModalPump and ModalWait report a closing window
 * alike: Closing sets SCENE_QUIT and yields false, so the caller need only leave its loop. For the
 * drawing, CopyDrawTarget must come before anything is drawn over the screen, and SetToolFont
 * before DrawToolText, which uses the default font.
 */
#include "runtime/modal_loop.h"

#include "messages/translate.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

// The short circuit in its callers reaches this only after a pump or wait has failed.
bool Closing() {
  gSceneController.sceneState = SCENE_QUIT;
  return false;
}

}  // namespace

bool ModalPump() {
  if (platform::GetHooks().modalWaitPass) return true;  // the scripted wait reports the closing
  return platform::ProcessMessages() || Closing();
}

bool ModalWait() {
  if (auto pass = platform::GetHooks().modalWaitPass) return pass() >= 0 || Closing();
  return platform::WaitMs(16) || Closing();
}

void SetToolFont() {
  platform::SetDefaultFontFace(TranslateText(u"Meiryo"));
  platform::SetDefaultFontSize(11);
  platform::SetDefaultFontType(platform::FONT_TYPE_ANTIALIASING);
  platform::SetDefaultFontThickness(5);
}

int CopyDrawTarget() {
  const int copy = platform::MakeScreen(gScreenWidth, gScreenHeight, false);
  if (copy != -1) platform::CaptureDrawTarget(0, 0, gScreenWidth, gScreenHeight, copy);
  return copy;
}

void DrawDimmedCopy(int copy, int alpha) {
  // Without a copy the black box darkens whatever the target already holds.
  if (copy != -1) platform::DrawImage(0, 0, copy, false);
  platform::SetBlendMode(platform::BLEND_ALPHA, alpha);
  platform::DrawBox(0, 0, gScreenWidth, gScreenHeight, platform::MakeColor(0, 0, 0), true);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
}

void DrawToolText(int x, int y, uint32_t color, const std::string& text) {
  platform::DrawStringToHandle(x, y, text, color, platform::GetDefaultFontHandle());
}
