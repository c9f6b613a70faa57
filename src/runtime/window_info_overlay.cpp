/*
 * Paints the debug page over the screen: the screen is darkened, then each section writes its
 * heading and rows of tool text. The left column flows downward: DrawParallelCommons hands the y
 * of its last row to DrawCallChain, which hands its own to DrawLoadedFiles, so a longer section
 * pushes the next ones down. The cached images at x 320 and the picture numbers at y 322 have
 * fixed places outside that flow. The data is read from the globals at draw time, and nothing is
 * kept between frames.
 */
#include "runtime/window_info_overlay.h"

#include <charconv>
#include <string>

#include "data/database.h"
#include "files/image_cache.h"
#include "files/text_utils.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "runtime/modal_loop.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

const uint32_t kWhite = 0xFFFFFF, kHeading = 0xFF7878;

// Rows at or below the bottom of the screen cannot be seen.
bool Visible(int y) { return y < gScreenHeight; }

void Text(int x, int y, uint32_t color, const std::string& text) {
  if (Visible(y)) DrawToolText(x, y, color, text);
}

// Sound entries beyond the database or the sound manager's tables have no handle.
bool SoundLoaded(int kind, int entry) { return gSoundManager.HandleOf(kind, entry) != 0; }

// Kinds 0 to 2 of the sound manager are lists 1 to 3 of the system database. The count runs over
// whole lists, while DrawLoadedFiles stops at the spare entries.
int LoadedSoundCount() {
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    for (int32_t e = 0, n = gSystemDatabase.GetEntryCount(k + 1); e < n; ++e) count += SoundLoaded(k, e) ? 1 : 0;
  }
  return count;
}

void DrawCounts() {
  Text(0, 0, kWhite,
       FormatText(TranslateText(u"[デバッグデータ]　　[ピクチャ %d(画像数%d)] ｽﾌﾟﾗｲﾄ数 %d / [音声数 %d]/ 現在マップ %d"),
                  int(gPictures.pictures.size()), int(gPictureImageCache.names.size()), platform::ImageHandleCount(),
                  LoadedSoundCount(), gMap.mapId));
}

int DrawParallelCommons() {
  Text(0, 22, kHeading, TranslateText(u"[実行中並列コモン]"));
  int x = gLanguage != 0 ? 160 : 120, y = 22;
  for (const ParallelEventEntry& entry : gMap.parallelCommonEvents) {
    if (const Zere_Interpreter* in = entry.interpreter.Get()) {
      Text(x, y, kWhite, FormatText("%d(%d),", entry.commonEventIndex, in->line));
      x += 60;
    }
    // Wraps once fewer than 50 pixels are left. On a screen 320 wide with gLanguage 0, the first
    // row holds entries at x 120, 180 and 240; later rows start at 0 and hold five.
    if (x > gScreenWidth - 50) y += 12, x = 0;
  }
  return y;
}

std::string CallText(const Zere_Interpreter& in) {
  const bool ev = in.eventId != -1, co = in.commonEventId != -1;
  const std::string event = ev ? IntToText(in.eventId) : "", common = co ? IntToText(in.commonEventId) : "";
  return FormatText(TranslateText(u"<%s%s%s%s %d行>"), ev ? "Ev" : "", event.c_str(), co ? TranslateText(u" ｺﾓﾝ") : "",
                    common.c_str(), in.children.empty() ? in.line : in.line - 1);
}

int DrawCallChain(int y) {
  y += 15;
  Text(0, y, kHeading, TranslateText(u"[実行中イベント]"));
  const Zere_Interpreter* in = gSystem.mainInterpreter.Get();
  if (!in || !in->commands) return y;
  int x = 120, count = 0;
  std::string text;
  for (;;) {
    text += CallText(*in);
    if (in->children.empty()) break;
    text += " -> ";
    // After four calls the row is drawn with its trailing arrow, and the chain goes on at x 10, 12
    // pixels lower. A row is flushed only when a child follows, so the last draw has text.
    if (++count == 4) {
      Text(x, y, kWhite, text);
      x = 10, y += 12, count = 0;
      text.clear();
    }
    in = &in->children.front();
  }
  Text(x, y, kWhite, text);
  return y;
}

int DrawLoadedFiles(int y) {
  y += 22;
  Text(0, y, kHeading, TranslateText(u"[読込ピクチャ]"));
  y += 12;
  for (const std::string& name : gPictureImageCache.names) {
    if (!Visible(y)) break;
    Text(0, y, kWhite, name), y += 12;
  }
  y += 12;
  Text(0, y, kHeading, TranslateText(u"[読込サウンド]"));
  y += 12;
  for (int k = 0; k < 3 && Visible(y); ++k) {
    // The test in both loop conditions ends the handle queries once the rows leave the screen.
    for (int32_t e = 0; e < gSceneController.soundListSpareStart[size_t(k)] && Visible(y); ++e) {
      if (!SoundLoaded(k, e)) continue;
      const std::string* name = gSystemDatabase.GetStringCellPointer(k + 1, e, 0);
      // A loaded sound without a name cell still takes a row, left blank.
      Text(0, y, kWhite, name ? *name : std::string()), y += 12;
    }
  }
  for (const auto& cache : gSoundFileCache) {
    for (const auto& entry : cache) {
      if (!Visible(y)) break;
      Text(0, y, kWhite, entry.first), y += 12;
    }
  }
  return y;
}

void DrawCachedImages() {
  Text(320, 62, kHeading, TranslateText(u"[読込スプライト]"));
  int y = 76;
  for (const auto& entry : gImageCache.names) {
    if (!Visible(y)) break;
    Text(320, y, kWhite, entry.first), y += 12;
  }
}

// Eleven numbers on the first row, ten on each other.
void DrawPictureNumbers() {
  int x = 0, y = 322;
  char buffer[16];
  const auto& pictures = gPictures.pictures;
  for (size_t i = 0; i < pictures.size() && Visible(y); ++i) {
    // One char of the buffer is held back for the comma.
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, pictures[i].number).ptr;
    *end++ = ',';
    DrawToolText(x, y, kWhite, std::string(buffer, end));
    x += 60;
    // Index 0 is excepted because 0 % 10 is 0 and would end the row after one number.
    if (i != 0 && i % 10 == 0) y += 12, x = 0;
  }
}

}  // namespace

void DrawDebugOverlay() {
  platform::SetDrawBrightness(255, 255, 255);
  platform::SetBlendMode(platform::BLEND_ALPHA, 180);
  platform::DrawBox(0, 0, gScreenWidth, gScreenHeight, platform::MakeColor(0, 0, 0), true);
  // Blending is switched off again so that the text does not take on the box's transparency.
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  SetToolFont();
  DrawCounts();
  int y = DrawParallelCommons();
  y = DrawCallChain(y);
  DrawLoadedFiles(y);
  DrawCachedImages();
  // This weaker box comes after the lists and before the numbers: list rows from y 300 down are
  // dimmed, and the picture numbers stay bright on top.
  platform::SetBlendMode(platform::BLEND_ALPHA, 120);
  platform::DrawBox(0, 300, gScreenWidth, gScreenHeight, platform::MakeColor(0, 0, 0), true);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  DrawPictureNumbers();
}
