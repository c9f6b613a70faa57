/*
 * Keeps the window title up to date and measures the drawn frame rate, counting each call of
 * UpdateWindowInfo as one drawn frame. A running magnification notice comes first and can end the
 * call; otherwise the rate sample, replay clock, title and debug overlay follow in that order.
 * gInfo holds what was last shown, and comparing it with the scene controller's overlayMode tells
 * whether a title has to be written again.
 */
#include "runtime/window_info.h"

#include <algorithm>
#include <array>

#include "data/basic_data.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/clock.h"
#include "platform/graphics/image.h"
#include "platform/input/mouse.h"
#include "platform/display/display.h"
#include "platform/window.h"
#include "runtime/modal_loop.h"
#include "runtime/play_scene.h"
#include "runtime/replay_record.h"
#include "runtime/window_info_overlay.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"

namespace {

// The defaults are also the state after a reset. lastShownMode starts at -1, a mode WriteTitle
// does not test for, so the first call sees a change of mode.
struct InfoState {
  int32_t drawnFrameCount = 0;
  bool sampleStarted = false;
  int32_t drawnSampleStartMs = 0;
  int32_t drawnFps = 0;
  double lastMagnification = 1.0;
  bool noticeLive = false;  // noticeEndMs is meaningful (compared by difference, so the clock may wrap)
  int32_t noticeEndMs = 0;
  int32_t noticeSeconds = 0;
  int32_t lastShownMode = -1;
  int32_t lastTitleDrawnFps = 60;
  int32_t lastTitleInnerFps = 60;
  int32_t lastTitleSkipMode = -1;
  std::array<int32_t, 5> stepCountRing{};
  int stepCountIndex = 0;
};

InfoState gInfo;

int32_t NowMs() { return int32_t(platform::GetNowMs()); }
// Unsigned subtraction stays right across a wrap of the clock; the result is negative when `to`
// lies before `from`.
int32_t MsBetween(int32_t from, int32_t to) { return int32_t(uint32_t(to) - uint32_t(from)); }

std::string BasicText(int index) {
  // A negative index becomes a huge size_t and so gives the empty string too.
  return size_t(index) < gBasicData.strings.size() ? gBasicData.String(index) : std::string();
}

const char* SkipModeName(int32_t mode) {
  if (mode == 0) return TranslateText(u"高スペック用/なめらか");
  return mode == 1 ? TranslateText(u"中スペック用/ノーマル") : TranslateText(u"低スペック用/ガクガク");
}

// Step 2: true when the notice's seconds are in the title and the call ends.
bool ShowMagnificationNotice(int32_t now) {
  InfoState& s = gInfo;
  const double m = platform::GetWindowMagnification();
  if (m != s.lastMagnification) {
    // 3500 ms make the title count 3, 2, 1. Once less than 1000 ms are left, the function returns
    // false and the usual title comes back.
    s.noticeEndMs = int32_t(uint32_t(now) + 3500u);
    s.noticeLive = true;
    s.lastMagnification = m;
  }
  const int32_t left = MsBetween(now, s.noticeEndMs);
  if (s.noticeLive && left > 0 && m != 1.0) {
    if (gSceneController.overlayMode != s.lastShownMode) {
      // A change of the title mode cancels the notice. The -1 makes the next call run the clean-up
      // at the end of this function, which has the title written anew.
      s.noticeEndMs = now, s.noticeSeconds = -1, s.noticeLive = false;
      return false;
    }
    const int32_t seconds = left / 1000;
    if (seconds != s.noticeSeconds) {
      s.noticeSeconds = seconds;
      platform::SetWindowTitle(FormatText(
          TranslateText(u"画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押してプレイを続けてください。[消去まで %d 秒]"),
          seconds));
    }
    // True makes UpdateWindowInfo return early, so the usual title cannot overwrite the notice.
    if (s.noticeSeconds >= 1) return true;
    // Forgetting the shown mode makes WriteTitle replace the notice in this same call.
    if (s.noticeSeconds == 0) s.lastShownMode = -1;
    return false;
  }
  s.noticeLive = false;
  if (s.noticeSeconds != 0) s.noticeSeconds = 0, s.lastShownMode = -1;
  return false;
}

void DrawReplayClock() {
  const int32_t f = gReplay.playedFrames;
  // Counts 60 frames to the second, 3600 to the minute and 216000 to the hour: 223990 frames show
  // as 01:02:13.
  DrawToolText(530, 460, 0xEBEBFF, FormatText("%.2i:%.2i:%.2i", f / 216000, (f % 216000) / 3600, (f % 3600) / 60));
}

std::string TestPlayLine(int mouseX, int mouseY) {
  const SceneController& scene = gSceneController;
  int64_t u = std::max<int64_t>(0, scene.frameTime);
  for (int64_t t : scene.frameTimeHistory) u = std::max(u, t);
  InfoState& s = gInfo;
  // The ring keeps the step counts of the last five calls and the title shows the largest, so a
  // short peak stays readable. WriteTitle calls this only about every fifth drawn frame, so the
  // ring spans more than five frames.
  s.stepCountRing[size_t(s.stepCountIndex)] = gCommandSteps;
  s.stepCountIndex = (s.stepCountIndex + 1) % 5;
  const int32_t c = std::max(0, *std::max_element(s.stepCountRing.begin(), s.stepCountRing.end()));
  const int32_t mode = gSystem.frameSkipMode;
  const char* skip = mode == 0 ? "NoSkip" : mode == 1 ? "Skipx2" : "Skipx3";
  const int q = gScreenScale >= 2 ? gScreenScale : 1;
  const int32_t inner = CountFrameRate(false);
  return FormatText(
      TranslateText(u"FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s"), s.drawnFps,
      int64_t{scene.drawTime / 1000}, int64_t{(scene.drawTime % 1000) / 100}, skip, inner, mouseX / q, mouseY / q,
      platform::ImageHandleCount(), c / 1000, (c % 1000) / 100, FrameTimeBar(u).c_str());
}

void WriteNormalTitle() {
  const std::string title = BasicText(STRING_TITLE), addition = BasicText(STRING_TITLE_ADDITION);
  const char* soft = gSoftModeFlag >= 1 ? TranslateText(u"【ソフトウェアモード】") : "";
  platform::SetWindowTitle(FormatText(TranslateText(u"%s%s 　%s　 F4:画面変更 / F8:情報変更"), title.c_str(),
                                      addition.c_str(), soft));
  // Turns a request of -10 into the settled mode 0. UpdateWindowInfo then records 0 as shown, and
  // the title is not written again on each frame.
  gSceneController.overlayMode = 0;
}

// Outside test play the rates are written only when one of them changed.
void WriteRateTitle() {
  InfoState& s = gInfo;
  const int32_t inner = CountFrameRate(false);
  const int32_t mode = gSystem.frameSkipMode;
  // A mode that differs from the last shown one also forces a write, because another title may be
  // in the window.
  if (gSceneController.overlayMode == s.lastShownMode && s.drawnFps == s.lastTitleDrawnFps &&
      inner == s.lastTitleInnerFps && mode == s.lastTitleSkipMode) {
    return;
  }
  // The size check lets a record too short for this switch count as switched off.
  const bool f5 = size_t(BYTE_ENABLE_F5) < gBasicData.bytes.size() && gBasicData.Byte(BYTE_ENABLE_F5) >= 1;
  platform::SetWindowTitle(FormatText(TranslateText(u"[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更"), s.drawnFps,
                                      inner, SkipModeName(mode), f5 ? TranslateText(u"(F5で変更)") : ""));
  s.lastTitleDrawnFps = s.drawnFps, s.lastTitleInnerFps = inner, s.lastTitleSkipMode = mode;
}

void WriteTitle(int mouseX, int mouseY) {
  // A reference, so the assignment below changes the scene controller's mode itself.
  int32_t& mode = gSceneController.overlayMode;
  if ((mode == 0 && gInfo.lastShownMode != 0) || mode == -10) return WriteNormalTitle();
  if (mode != 1 && mode != -11) return;
  if (gTestPlay == 0) return WriteRateTitle();
  mode = 1;
  // The count returns to 0 when a rate sample ends, so the new rate appears in the title in that
  // same call.
  if (gInfo.drawnFrameCount % 5 == 0) platform::SetWindowTitle(TestPlayLine(mouseX, mouseY));
}

}  // namespace

std::string FrameTimeBar(int64_t u) {
  u = std::max<int64_t>(0, u);
  std::string bar = std::to_string(u / 1000) + "." + std::to_string((u % 1000) / 100) + "ms";
  int appended = 0;
  // Each k is one whole millisecond: the first ten give a bar each, 10 to 25 a square at multiples
  // of 3, later ones a star at multiples of 5. 16700 gives "16.7ms", ten bars and two squares (12
  // and 15). The limit of 21 marks is reached at k = 55, so longer times look the same and a huge
  // value does not keep the loop running.
  for (int64_t k = 0; k < u / 1000 && appended < 21; ++k) {
    if (k < 10) {
      bar += "|";
    } else if (k <= 25) {
      if (k % 3 != 0) continue;
      bar += TranslateText(u"■");
    } else {
      if (k % 5 != 0) continue;
      bar += TranslateText(u"★");
    }
    ++appended;
  }
  return bar;
}

void UpdateWindowInfo() {
  InfoState& s = gInfo;
  const int32_t now = NowMs();
  if (!s.sampleStarted) s.drawnSampleStartMs = now, s.sampleStarted = true;
  ++s.drawnFrameCount;
  if (ShowMagnificationNotice(now)) return;
  // The count stands for a sample of at least 1000 ms and is not scaled to its exact length.
  if (MsBetween(s.drawnSampleStartMs, now) >= 1000) {
    s.drawnFps = s.drawnFrameCount;
    s.drawnFrameCount = 0;
    s.drawnSampleStartMs = now;
  }
  if (gReplayMode) DrawReplayClock();
  int mouseX = 0, mouseY = 0;
  platform::GetMousePosition(&mouseX, &mouseY);
  WriteTitle(mouseX, mouseY);
  if (gTestPlay && gInput.f8Held) DrawDebugOverlay();
  // Recorded after WriteTitle, which may itself change the mode; otherwise the next call would see
  // a change that is already shown.
  s.lastShownMode = gSceneController.overlayMode;
  gSystem.drawnFramesPerSecond = s.drawnFps;
}

void ResetWindowInfo() { gInfo = InfoState(); }
