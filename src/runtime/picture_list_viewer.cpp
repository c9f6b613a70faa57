/*
 * Shows the pictures of gPictures page by page in a loop of its own, over a dimmed copy of the
 * screen. ShowPictureList has OpenViewer fill one Viewer with the filter, the layout and the page
 * count, then draws a page and polls until ReadKeys or a closing window ends the loop. A page is
 * drawn once and stays until a key turns it, so ReadKeys calls DrawPage itself after changing the
 * page. The copy must be taken before the first DrawPage, which draws over the target.
 */
#include "runtime/picture_list_viewer.h"

#include <algorithm>
#include <string>

#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "picture/picture_list.h"
#include "picture/picture_math.h"
#include "picture/zere_picture.h"
#include "platform/font/font.h"
#include "platform/frame_time_guard.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "platform/window.h"
#include "runtime/modal_loop.h"
#include "runtime/text_cut.h"
#include "state/input_state.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/compiled_text_to_plain.h"
#include "text/decompile_text.h"
#include "text/find_in_compiled_text.h"

int32_t gPictureListPage = 0;

namespace {

// The count must exceed 12, so a held key turns the page on the 13th poll, about 0.2 s with 16 ms
// waits.
constexpr int kHoldPolls = 12;
const uint32_t kWhite = 0xFFFFFF, kGrey = 0xDCDCDC, kYellow = 0xFFFF6F;

struct Viewer {
  int copy = -1;
  bool underCursorOnly = false;
  int cursorX = 0, cursorY = 0;
  int lineHeight = 10;
  int perPage = 1;
  int listedCount = 0;
  int lastPage = 0;
  int page = 0;
  int miniScale = 1;
  int nextHold = 0, prevHold = 0;
};

// Whether the picture is listed; under the cursor as it stood at the opening.
bool Listed(const Viewer& v, Zere_Picture& p) {
  if (!v.underCursorOnly) return true;
  // The picture is asked with the opening's cursor position put into gInput, and the live position
  // is put back afterwards. The filter thus tests the same point however the mouse moves, which
  // keeps the pages in step with listedCount.
  const int32_t liveX = gInput.mouseX, liveY = gInput.mouseY;
  gInput.mouseX = v.cursorX, gInput.mouseY = v.cursorY;
  const bool over = p.GetProperty(8) == 1;
  gInput.mouseX = liveX, gInput.mouseY = liveY;
  return over;
}

// The timed values as the picture stands in this frame.
struct Moment {
  int32_t rem, total;
  int32_t Int(int32_t target, int32_t start) const { return TimedInt(target, start, rem, total); }
  int32_t Real(double target, double start) const { return TruncToInt(TimedDouble(target, start, rem, total)); }
};

const char* AnchorName(int anchor) {
  static const char16_t* const kNames[] = {u"左上", u"中心", u"左下", u"右上", u"右下", u"中央上", u"中央下"};
  return anchor >= 0 && anchor <= 6 ? TranslateText(kNames[anchor]) : "";
}

// A string picture's text on one row: plain, cut at 150 bytes, line feeds shown as "\n".
std::string StringPictureText(const Zere_Picture& p) {
  std::string text = CutAtCharacter(DecompileText(CompiledTextToPlain(p.textObject->sourceText.str())), 150);
  // The replacement is a backslash and the letter n, with no line feed in it, so searching again
  // from the same place moves on to the next one. It follows the cut, so the result can be longer
  // than 150 bytes.
  for (int32_t at = FindInCompiledText(text, "\n", 0); at >= 0; at = FindInCompiledText(text, "\n", at)) {
    text.replace(size_t(at), 1, "\\n");
  }
  return text;
}

std::string PartIf(bool present, const std::string& text) { return present ? text : std::string(); }

// " Map3 Ev5 Common7 / 12index ": what last showed (or moved) the picture; -1 ids leave their parts out.
std::string OriginText(int32_t map, int32_t event, int32_t common, int32_t line, const char* eventLabel) {
  const bool ev = event != -1, co = common != -1, li = line != -1;
  return FormatText("%s%s%s%s%s%s%s%s%s", ev ? " Map" : "", PartIf(ev, std::to_string(map)).c_str(),
                    ev ? eventLabel : "", PartIf(ev, std::to_string(event)).c_str(),
                    co ? TranslateText(u" コモン") : "", PartIf(co, std::to_string(common)).c_str(),
                    li ? " / " : "", PartIf(li, std::to_string(line)).c_str(), li ? TranslateText(u"行 ") : "");
}

void DrawFramedMiniature(const Viewer& v, const Zere_Picture& p, int y) {
  const int x0 = gScreenWidth > 800 ? 630 : 500;
  // The frame has the screen's shape at 30 pixels high: a 640 by 480 screen gives 30 * 640 / 480 =
  // 40 pixels across, plus a one-pixel border.
  platform::DrawBox(x0 - 1, y - 1, x0 + 30 * gScreenWidth / std::max(1, gScreenHeight) + 1, y + 31,
                    platform::MakeColor(155, 155, 155), false);
  const double s = v.miniScale;
  // The drawn edges may come in either order, so the smaller one is taken as left or top. At scale
  // 16 an edge at 320 lands 20 pixels into the frame.
  const double left = std::min(p.drawnLeft, p.drawnRight) / s, right = std::max(p.drawnLeft, p.drawnRight) / s;
  const double top = std::min(p.drawnTop, p.drawnBottom) / s, bottom = std::max(p.drawnTop, p.drawnBottom) / s;
  const int x1 = TruncToInt(x0 + left), y1 = TruncToInt(y + top);
  const int x2 = TruncToInt(x0 + 1 + right), y2 = TruncToInt(y + 1 + bottom);
  platform::SetBlendMode(platform::BLEND_ALPHA, 120);
  platform::DrawBox(x1, y1, x2, y2, platform::MakeColor(205, 105, 105), true);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::DrawBox(x1, y1, x2, y2, platform::MakeColor(255, 105, 105), false);
}

void DrawFramedRow(const Viewer& v, const Zere_Picture& p, const Moment& m, int y) {
  DrawFramedMiniature(v, p, y);
  // A scroll-linked picture is shifted by a quarter of the map's display position: a displayX of
  // 400 takes 100 off its X.
  const auto scrollOffset = [&](int32_t origin) { return p.scrollLinked ? origin / 4 : 0; };
  const int x = TruncToInt(TimedDouble(p.x, p.startX, m.rem, m.total) - scrollOffset(gMap.displayX) +
                           p.wrapTotalX);
  const int y2 = TruncToInt(TimedDouble(p.y, p.startY, m.rem, m.total) - scrollOffset(gMap.displayY) +
                            p.wrapTotalY);
  const bool window = p.windowKind != 0;
  const int width = window ? TruncToInt(p.splitX * p.zoomX / 100.0) : p.cellWidth;
  const int height = window ? TruncToInt(p.splitY * p.zoomY / 100.0) : p.cellHeight;
  const char* kind = p.isString ? TranslateText(u"文字列:") : window ? TranslateText(u"ウィンドウ:")
                                                                      : TranslateText(u"ファイル:");
  const std::string name = p.isString ? StringPictureText(p) : p.fileName;
  DrawToolText(0, y, kWhite,
               FormatText(TranslateText(u"■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s"), p.number, x, y2,
                          AnchorName(p.anchor), width, height, kind, name.c_str()));
}

void DrawCornerRow(const Viewer& v, const Zere_Picture& p, const Moment& m, int y) {
  // Corner order in this function: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  int cx[4], cy[4];
  for (int k = 0; k < 4; ++k) {
    cx[k] = m.Real(p.cornerX[size_t(k)], p.startCornerX[size_t(k)]);
    cy[k] = m.Real(p.cornerY[size_t(k)], p.startCornerY[size_t(k)]);
  }
  DrawToolText(0, y, kWhite,
               FormatText(TranslateText(u"■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s"),
                          p.number, cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3],
                          TranslateText(u"自由変形:"), p.fileName.c_str()));
  platform::DrawBox(549, y - 1, 591, y + 31, platform::MakeColor(155, 155, 155), false);
  int px[4], py[4];
  for (int k = 0; k < 4; ++k) px[k] = 550 + cx[k] / v.miniScale, py[k] = y + cy[k] / v.miniScale;
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  const uint32_t fill = platform::MakeColor(105, 55, 55), line = platform::MakeColor(255, 105, 105);
  // The two triangles share the diagonal between corners 1 and 2 and together fill the shape.
  platform::DrawTriangle(px[0], py[0], px[1], py[1], px[2], py[2], fill, true);
  platform::DrawTriangle(px[3], py[3], px[1], py[1], px[2], py[2], fill, true);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  // The outline goes 0, 1, 3, 2 and back to 0; following the index order would cross the middle.
  for (auto [a, b] : {std::pair{0, 1}, {1, 3}, {3, 2}, {2, 0}}) platform::DrawLine(px[a], py[a], px[b], py[b], line);
}

void DrawBlock(const Viewer& v, const Zere_Picture& p, int y) {
  const Moment m{std::max(0, p.framesLeft), std::max(1, p.totalFrames)};
  if (p.fourCorner == 0) {
    DrawFramedRow(v, p, m, y);
  } else {
    DrawCornerRow(v, p, m, y);
  }
  // The delay is the first number of the first queued entry, or 0 when the queue or that entry is
  // empty.
  const int delay = p.queuedInts.empty() || p.queuedInts.front().empty() ? 0 : p.queuedInts.front().front();
  DrawToolText(0, y + v.lineHeight, kGrey,
               FormatText(TranslateText(u"　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)"),
                          m.Int(p.opacity, p.startOpacity), m.Int(p.angle, p.startAngle), m.Real(p.zoomX, p.startZoomX),
                          m.Real(p.zoomY, p.startZoomY), m.rem, delay));
  const std::string shown = OriginText(p.showMap, p.showMapEvent, p.showCommonEvent, p.showLine, " Ev");
  const std::string moved = OriginText(p.moveMap, p.moveMapEvent, p.moveCommonEvent, p.moveLine, " MapEv");
  DrawToolText(0, y + 2 * v.lineHeight, kGrey,
               FormatText(TranslateText(u"　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】"), shown.c_str(),
                          moved.c_str()));
  const int lineY = y + 3 * v.lineHeight + 4;
  platform::DrawLine(0, lineY, std::min(gScreenWidth - 30, 770), lineY, platform::MakeColor(127, 127, 255));
}

// The bar's filled part runs over the listed pictures of this page; products in 64 bits.
void DrawScrollBar(int firstListed, int shown, int listedCount) {
  int x1, x2, bottom;
  if (gScreenWidth <= 640) {
    x1 = 620, x2 = 636, bottom = 475;
  } else if (gScreenWidth >= 800) {
    x1 = 780, x2 = 796, bottom = gScreenHeight - 5;
  } else {
    return;
  }
  // On a screen 640 wide the bar is 470 long. With 25 listed and 11 shown from index 11, the fill
  // runs from 5 + 11 * 470 / 25 = 211 to 5 + 22 * 470 / 25 = 418. An empty list divides by 1.
  const int64_t length = bottom - 5, m = std::max(listedCount, 1);
  platform::SetBlendMode(platform::BLEND_ALPHA, 190);
  platform::DrawBox(x1, 5, x2, bottom, platform::MakeColor(225, 225, 255), false);
  platform::DrawBox(x1, int(5 + firstListed * length / m), x2, int(5 + (int64_t{firstListed} + shown) * length / m),
                    platform::MakeColor(125, 125, 255), true);
}

void DrawPage(Viewer& v) {
  // The remembered page may lie past the end of a list that is shorter this time.
  v.page = std::min(v.page, v.lastPage);
  // Each drawn page restarts both hold counts, so a held key waits the full count before every
  // further turn.
  v.nextHold = v.prevHold = 0;
  DrawDimmedCopy(v.copy, 190);
  DrawToolText(0, 0, kYellow,
               TranslateText(u"■ピクチャ詳細一覧 (上下キー・ホイールでページ切り替え / キャンセル･Ctrlで抜ける）"));
  int y = 2 * v.lineHeight;
  const int firstListed = v.perPage * v.page;
  int skipped = 0, shown = 0;
  for (Zere_Picture& p : gPictures.pictures) {
    if (shown >= v.perPage) break;
    if (!Listed(v, p)) continue;
    // Only listed pictures count as skipped: page index 2 at 11 per page passes over the first 22
    // listed ones.
    if (skipped < firstListed) {
      ++skipped;
      continue;
    }
    DrawBlock(v, p, y);
    y += 4 * v.lineHeight;
    ++shown;
  }
  DrawToolText(0, y, kYellow,
               FormatText(TranslateText(u"■■■■  %d / %d ■■■■"),
                          int(std::min<int64_t>(int64_t{v.page + 1} * v.perPage, v.listedCount)), v.listedCount));
  DrawScrollBar(firstListed, shown, v.listedCount);
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  platform::FlipScreen();
}

bool HasNextPage(const Viewer& v) { return v.listedCount > int64_t{v.page + 1} * v.perPage; }

enum class Poll { kGoOn, kRedrawn, kClose };

// Steps 4 to 8 of one poll; `closePage` receives the page to close with.
Poll ReadKeys(Viewer& v, int& closePage) {
  const InputState& in = gInput;
  const bool nextRequest = in.direction4Pressed == 2 || in.wheel <= -1;
  // On the last page the down key and the wheel stay put, while confirm and the left button close
  // the viewer, and the next opening then begins at page 0.
  const auto turnOrClose = [&](bool stay) {
    if (HasNextPage(v)) {
      ++v.page;
      DrawPage(v);
      return Poll::kRedrawn;
    }
    if (stay) return Poll::kGoOn;
    closePage = 0;
    return Poll::kClose;
  };
  if (in.actionPressed[ACTION_CONFIRM] || in.mousePressed[MOUSE_LEFT] || nextRequest) {
    const Poll p = turnOrClose(nextRequest);
    if (p != Poll::kGoOn) return p;
  }
  if (in.actionHeld[ACTION_CONFIRM] || in.mouseHeld[MOUSE_LEFT] || in.direction4 == 2) {
    if (++v.nextHold > kHoldPolls) {
      const Poll p = turnOrClose(in.direction4 == 2);
      if (p != Poll::kGoOn) return p;
    }
  } else {
    v.nextHold = 0;
  }
  const auto back = [&] {
    v.page = std::max(0, v.page - 1);
    DrawPage(v);
    return Poll::kRedrawn;
  };
  if (in.direction4Pressed == 8 || in.wheel >= 1) return back();
  if (in.direction4 == 8) {
    if (++v.prevHold > kHoldPolls) return back();
  } else {
    v.prevHold = 0;
  }
  if (in.ctrlPressed || in.actionHeld[ACTION_CANCEL] || in.mouseHeld[MOUSE_RIGHT]) {
    // Leaving this way keeps the current page for the next opening.
    closePage = v.page;
    return Poll::kClose;
  }
  return Poll::kGoOn;
}

void OpenViewer(Viewer& v) {
  v.underCursorOnly = gInput.shiftHeld || gInput.mouseHeld[MOUSE_MIDDLE];
  v.cursorX = gInput.mouseX, v.cursorY = gInput.mouseY;
  v.copy = CopyDrawTarget();
  platform::SetDrawBrightness(255, 255, 255);
  v.lineHeight = gTileSize == 16 && gScreenScale == 1 ? 9 : 10;
  SetToolFont();
  for (Zere_Picture& p : gPictures.pictures) v.listedCount += Listed(v, p) ? 1 : 0;
  // 28 pixels are kept free and a block takes four rows: (480 - 28) / 40 = 11 blocks at line
  // height 10.
  v.perPage = std::max(1, (gScreenHeight - 28) / (4 * v.lineHeight));
  // 25 listed at 11 per page give 24 / 11 = 2, the index of the third page.
  v.lastPage = (v.listedCount - 1) / v.perPage;
  v.page = gPictureListPage;
  // At height 480 and screen scale 1 this is 16, which shrinks the screen to the 30 pixels of the
  // miniature's frame.
  v.miniScale = std::max(1, (gScreenHeight / 30) / std::max(1, gScreenScale));
}

}  // namespace

void ShowPictureList() {
  if (gTestPlay == 0) return;
  platform::PlayerWaitScope playerWait;  // not counted as the frame's time
  Viewer v;
  OpenViewer(v);
  DrawPage(v);
  int closePage = 0;
  for (;;) {
    if (!ModalPump()) break;
    InputState::Update();
    const Poll poll = ReadKeys(v, closePage);
    if (poll == Poll::kClose) {
      // The page is stored and the message font size put back only when a key closes the viewer; a
      // closing window leaves the loop without either.
      gPictureListPage = closePage;
      platform::SetDefaultFontSize(gSystem.messageFontSize);
      break;
    }
    // A redrawn page goes straight to the next poll; the wait follows only a poll that neither
    // turned a page nor closed.
    if (poll == Poll::kGoOn && !ModalWait()) break;
  }
  platform::DeleteImage(v.copy);
}
