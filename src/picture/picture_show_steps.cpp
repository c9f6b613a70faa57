/*
 * Holds the stages that image, corner and text shows run in sequence on one picture, and the walk
 * that applies a show to a range of numbers. A show resets the picture, checks the split, links
 * its points to the scroll position, loads the image, then sets targets and, for a first show, the
 * starts to fade from. The stages pass their results on through the picture's own fields, so their
 * order matters. A failed check or load returns false, and the caller then marks the picture
 * erased.
 */
#include "picture/picture_show_steps.h"

#include <algorithm>

#include "messages/format_text.h"
#include "messages/translate.h"
#include "picture/picture_context.h"
#include "picture/picture_cut_name.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"
#include "picture/picture_image_reload.h"
#include "picture/picture_list.h"
#include "picture/picture_math.h"
#include "picture/picture_move.h"
#include "picture/picture_show.h"
#include "platform/graphics/image.h"
#include "platform/quit_poll.h"
#include "state/error_report.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int64_t kMaxImagesInUse = 32000;

// A cut name gives the source rectangle; the name becomes the file after the ">".
void TakeCutName(Zere_Picture& p, std::string& name) {
  PictureCutName cut;
  // A name that is no cut leaves both the name and the picture untouched.
  if (!ParsePictureCutName(name, &cut)) return;
  p.sourceX = SaturateToInt32(cut.x1), p.sourceWidth = SaturateToInt32(cut.x2 - cut.x1);
  p.sourceY = SaturateToInt32(cut.y1), p.sourceHeight = SaturateToInt32(cut.y2 - cut.y1);
  p.sourceRectOn = 1;
  name = std::move(cut.file);
}

// The source rectangle kept inside the cell; a rectangle of no width or height stays empty (draws nothing).
void LimitSourceRect(Zere_Picture& p) {
  // With a cell 100 wide and a cut from 80 to 130, the left edge stays 80, the width falls from 50
  // to 20 and the cell becomes 20 wide. The cell shrinks last because the limits above it are
  // taken from its full size.
  p.sourceX = std::clamp(p.sourceX, 0, std::max(0, p.cellWidth - 1));
  p.sourceY = std::clamp(p.sourceY, 0, std::max(0, p.cellHeight - 1));
  p.sourceWidth = std::min(p.sourceWidth, std::max(1, p.cellWidth - p.sourceX));
  p.sourceHeight = std::min(p.sourceHeight, std::max(1, p.cellHeight - p.sourceY));
  p.cellWidth = std::min(p.cellWidth, p.sourceWidth);
  p.cellHeight = std::min(p.cellHeight, p.sourceHeight);
}

}  // namespace

void ResetForShow(Zere_Picture& p) {
  // Runs before the image is loaded, since loading may set the snapshot source and the source
  // rectangle again.
  p.erasing = p.erased = p.notShown = 0;
  p.snapshotSource = -1;
  p.sourceRectOn = 0;
  p.DropFilterCopy();
  p.nearestSampling = gSystem.newPictureValue;
}

bool CheckSplit(Zere_Picture& p, int32_t& sx, int32_t& sy) {
  // This only reports. Whether the show goes on is decided by the two tests below.
  if ((sx < 1 || sy < 1) && gTestPlay) {
    ShowRuntimeError(true,
                     FormatText(TranslateText(u"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d"),
                                p.number, sx, sy),
                     TranslateText(u"ディレイを使用していた場合は↓と位置が変わることがあります"), CurrentEventLocation());
  }
  if (!PictureSplitAllowed(p, sx, sy)) return false;
  // Reaching the limit already fails: with 31990 handles, 3 x 3 cells give 31999 and pass, 4 x 3
  // give 32002 and do not. The 64-bit product keeps a huge split from overflowing.
  if (platform::ImageHandleCount() + int64_t{sx} * sy < kMaxImagesInUse) return true;
  ShowRuntimeError(true,
                   TranslateText(u"総スプライト数が32000を超えました！　これ以上は正常に表示されません。"
                                 u"表示中のピクチャや、ピクチャの分割数を減らしてください"),
                   CurrentEventLocation(), "");
  return false;
}

void LinkShownPoints(Zere_Picture& p, const PictureShowArgs& a, double* xs, double* ys, int count) {
  int32_t ox = 0, oy = 0;
  CurrentDisplayOrigin(ox, oy);
  double sign = 0;
  if (a.options & 0x100) {
    // The old link state must be read before it is overwritten: a relative show of a linked
    // picture starts from a point that already contains the origin, and adding it again would
    // shift the picture twice.
    if (!(a.relative && p.scrollLinked)) sign = 1;
    p.scrollLinked = 1;
  } else if (p.scrollLinked) {
    p.scrollLinked = 0;
    if (a.relative) sign = -1;
  }
  // The integer division drops the fraction, so an origin of 10 moves the points by 2.
  for (int k = 0; k < count; ++k) xs[k] += sign * (ox / 4), ys[k] += sign * (oy / 4);
}

bool LoadShownImage(Zere_Picture& p, std::string& name, int32_t sx, int32_t sy) {
  TakeCutName(p, name);
  // Matches by prefix. In this branch the result of the load is not looked at, so the show goes on
  // either way.
  if (name.rfind(kFullSnapshotName, 0) == 0) {
    p.snapshotSource = 2;
    gSystem.fullSnapshotRequested = 1;
    if (gPictureSnapshotTaker && gPictureSnapshotTaker(2) == 1) ReloadPictureImageFile(name);
    LoadPictureImage(p, sx, sy, name);
  } else if (!LoadPictureImage(p, sx, sy, name)) {
    return false;
  }
  // The limits come from the cell size, so this has to follow the load.
  if (p.sourceRectOn) LimitSourceRect(p);
  return true;
}

void TakeShownName(Zere_Picture& p, const std::string& name) {
  // The old name is noted before it is overwritten, and the new one leaves the candidates last, so
  // a file that is in use again is not listed for release.
  if (!p.loadedFileName.empty()) NotePictureImageReleased(p.loadedFileName, p.number);
  p.fileName = p.loadedFileName = name;
  if (!name.empty()) gPictureImageCache.releaseCandidates.erase(name);
}

void SetShowTargets(Zere_Picture& p, const PictureShowArgs& a, bool zoomAndAngle) {
  if (a.pattern != kPictureKeep) p.pattern = a.pattern;
  if (a.opacity != kPictureKeep) p.opacity = a.opacity;
  if (zoomAndAngle) {
    if (a.zoomX != kPictureKeep) p.zoomX = a.zoomX;
    if (a.zoomY != kPictureKeep) p.zoomY = a.zoomY;
    if (a.angle != kPictureKeep) p.angle = a.angle;
  }
  if ((a.options & 0xF) != kKeepBlend) p.blend = a.options & 0xF;
  // Clamped before the cast, so 40000 becomes 32767 instead of wrapping to a negative anchor.
  p.anchor = int16_t(std::clamp(a.anchor, -32768, 32767));
  SetTintFromColor(p, a.color);
}

void StartAsFirstShow(Zere_Picture& p, const PictureShowArgs& a) {
  // Copies the targets, so SetShowTargets must have run first. With starts equal to targets,
  // opacity is what changes during the fade.
  p.startAngle = p.angle;
  p.startCellWidth = p.cellWidth, p.startCellHeight = p.cellHeight;
  p.startOpacity = 0;
  p.startZoomX = p.zoomX, p.startZoomY = p.zoomY;
  p.startAnchor = p.anchor;
  if (!(a.color & kKeepTintBit)) p.startTintR = p.tintR, p.startTintG = p.tintG, p.startTintB = p.tintB;
}

void ShowOverRange(int32_t first, int32_t last, const std::function<void(Zere_Picture&)>& show) {
  const int64_t span = int64_t{last} - first;
  // A span of 9999 is 10,000 numbers and passes without a report. The 64-bit difference cannot
  // overflow.
  if (span > 9999 || span < -9999) {
    ShowRuntimeError(true,
                     TranslateText(u"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　"
                                   u"クラッシュの危険性があります！"),
                     std::to_string(first) + " - " + std::to_string(last), CurrentEventLocation());
  }
  int32_t start = 0;
  FindPictureIndex(first, start);
  auto& pictures = gPictures.pictures;
  // Each run of missing numbers goes in at once, cut to what the cap still allows; a number missing once the
  // cap is used up ends the walk.
  int64_t allowance = kMaxNewPicturesPerShow;
  size_t at = static_cast<size_t>(start);
  // The 64-bit counter can step past the highest int, so the loop also ends when `last` is that
  // value.
  for (int64_t number = first; number <= last; ++number, ++at) {
    if (platform::QuitSignal()) break;  // the run ends: the pictures not shown yet stay as they are
    // With pictures 1 and 5 present and a range of 1 to 6, number 2 finds a run of three and
    // inserts 2 to 4 together; 3 and 4 then exist when the walk reaches them.
    if (const int64_t missing = MissingPictureRun(at, number, last)) {
      if (allowance == 0) break;
      const int64_t run = std::min(missing, allowance);
      InsertNewPictures(at, number, run);
      allowance -= run;
    }
    gPictures.count = static_cast<int32_t>(pictures.size());
    // Taken after the insertion, which may move the records in memory. It is used again after the
    // show, so a show must not add or remove pictures.
    Zere_Picture& p = pictures[at];
    show(p);
    const PictureExecutionPoint point = CurrentPictureExecutionPoint();
    p.showMap = point.map, p.showMapEvent = point.mapEvent, p.showCommonEvent = point.commonEvent;
    p.showLine = point.line;
  }
  // The early exits above also arrive here, so records inserted before them are indexed too.
  gPictures.Reindex();
}
