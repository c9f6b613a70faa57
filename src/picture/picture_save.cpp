// The picture's save record and the pictures section of a save: what a picture shows and how it is changing.
// Real-valued positions, zooms and corners are stored truncated to whole numbers.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "files/save_buffer.h"
#include "files/save_fields.h"
#include "picture/picture_cut_name.h"
#include "picture/picture_filter.h"
#include "picture/picture_image_load.h"
#include "picture/picture_list.h"
#include "platform/log.h"
#include "state/zere_system.h"
#include "text/compiled_text_cut.h"
#include "text/compiled_text_upgrade.h"

namespace {

// Save versions from which each group of fields is stored.
constexpr int16_t kEffects = 105, kScrollLink = 107, kCorners = 114, kAutoFlash = 115, kPulse = 116,
                  kAnimation = 117, kShape = 118, kOffsets = 129, kMovie = 135, kFilters = 137;

int32_t Truncated(double v) {
  if (!(v == v)) return 0;
  return int32_t(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
}

template <class P>
auto TimedInts(P& p) {
  return std::array{&p.pattern, &p.opacity, &p.blend, &p.framesLeft, &p.totalFrames};
}
template <class P>
auto Tints(P& p) {
  return std::array{&p.angle, &p.tintR, &p.tintG, &p.tintB, &p.startTintR, &p.startTintG, &p.startTintB};
}
template <class P>
auto Effects(P& p) {
  return std::array{&p.colorChangeTarget, &p.colorChangeStart,  &p.colorChangeFramesLeft,
                    &p.colorChangeFrames, &p.offsetTargetX,     &p.offsetTargetY,
                    &p.offsetStartX,      &p.offsetStartY,      &p.offsetFramesLeft,
                    &p.offsetFrames,      &p.scaleCentreX,      &p.startScaleCentreX,
                    &p.scaleCentreY,      &p.startScaleCentreY, &p.scaleFramesLeft,
                    &p.scaleFrames,       &p.scalePercent,      &p.startScalePercent};
}
template <class P>
auto AutoFlash(P& p) {
  return std::array{&p.autoFlashColor, &p.autoFlashPeriod, &p.autoFlashCounter, &p.autoFlashMode};
}
template <class P>
auto Pulse(P& p) {
  return std::array{&p.pulseZoomX, &p.pulseZoomY, &p.pulseCounter, &p.pulsePeriod, &p.pulsePause};
}
template <class P>
auto AnimationAndOrigins(P& p) {
  return std::array{&p.animFirstPattern, &p.animLastPattern, &p.animCounter,     &p.animInterval,
                    &p.animMode,         &p.animPattern,     &p.showMapEvent,    &p.showCommonEvent,
                    &p.showLine,         &p.moveMapEvent,    &p.moveCommonEvent, &p.moveLine};
}
template <class P>
auto Shape(P& p) {
  return std::array{&p.shapeKind, &p.shapeParam, &p.shapeFill};
}
template <class P>
auto Offsets(P& p) {
  return std::array{&p.rotatedOffsetTargetX,  &p.rotatedOffsetStartX, &p.rotatedOffsetTargetY,
                    &p.rotatedOffsetStartY,   &p.rotatedOffsetFrames, &p.rotatedOffsetFramesLeft,
                    &p.zoomFactorTargetX,     &p.zoomFactorStartX,    &p.zoomFactorTargetY,
                    &p.zoomFactorStartY,      &p.zoomFactorFrames,    &p.zoomFactorFramesLeft,
                    &p.angleOffsetTarget,     &p.angleOffsetStart,    &p.angleOffsetFrames,
                    &p.angleOffsetFramesLeft, &p.nearestSampling,     &p.opacityOffsetTarget,
                    &p.opacityOffsetStart,    &p.opacityOffsetFrames, &p.opacityOffsetFramesLeft};
}
template <class P>
auto Movie(P& p) {
  return std::array{&p.movieSeek, &p.moviePlaying, &p.movieLoops, &p.movieVolume, &p.movieSpeed};
}
template <class P>
auto MaskAndSource(P& p) {
  return std::array{&p.useMask,     &p.snapshotSource, &p.sourceRectOn, &p.sourceX,
                    &p.sourceWidth, &p.sourceY,        &p.sourceHeight};
}

template <size_t N>
void WriteGroup(SaveBuffer& b, const std::array<const int32_t*, N>& fields) {
  for (const int32_t* f : fields) b.WriteInt(*f);
}
template <size_t N>
bool ReadGroup(SaveBuffer& b, const std::array<int32_t*, N>& fields) {
  for (int32_t* f : fields) {
    if (!b.ReadInt(*f)) return false;
  }
  return true;
}
bool ReadReal(SaveBuffer& b, double& out) {
  int32_t v = 0;
  if (!b.ReadInt(v)) return false;
  out = v;
  return true;
}
bool ReadReals(SaveBuffer& b, std::array<double, 4>& out) {
  return std::all_of(out.begin(), out.end(), [&](double& v) { return ReadReal(b, v); });
}

// The stored text: a string picture's compiled text (cut to what the count holds, between characters and
// control sequences) or the file name.
void WriteText(SaveBuffer& b, const Zere_Picture& p) {
  const std::string& text = p.isString ? p.text.str() : p.fileName;
  const size_t kept = CompiledTextCutLength(text, size_t(TEXT16_MAX_BYTES));
  if (kept != text.size() && !b.measureOnly) {
    platform::LogLine("Zere_Picture::Save: the text of picture " + std::to_string(p.number) +
                      " was cut from " + std::to_string(text.size()) + " to " + std::to_string(kept) +
                      " bytes");
  }
  b.WriteText16(std::string_view(text).substr(0, kept));
}

bool ReadText(SaveBuffer& b, Zere_Picture& p) {
  std::string text;
  if (!b.ReadText16(text)) return false;
  if (!p.isString) {
    // Older saves stored an image picture's cut name whole; the rectangle has fields of its own.
    PictureCutName cut;
    if (!p.windowKind && ParsePictureCutName(text, &cut)) text = std::move(cut.file);
    p.fileName = std::move(text);
  } else {
    p.text = b.saveVersion < SAVE_VERSION_COMPILED_TEXT ? UpgradeCompiledText(text) : std::move(text);
  }
  return true;
}

// A live load gives the picture its image (or a string picture its place) once its split is known.
void LoadImageAfterSplit(Zere_Picture& p) {
  if (p.isString) {
    p.notShown = 0;
    p.textObject->sourceText = p.text;
    p.textObject->speed = gSystem.textSpeedDefault;
    int w = 0, h = 0;
    p.textObject->Measure(&w, &h);
    p.cellWidth = p.startCellWidth = w, p.cellHeight = p.startCellHeight = h;
    return;
  }
  if (p.fileName.empty()) return;
  if (p.windowKind) {
    const int32_t width = p.splitX, height = p.splitY;  // a window keeps its size in the split fields
    if (p.fileName[0] == '<' || LoadPictureImage(p, 3, 3, p.fileName)) p.notShown = 0;
    p.splitX = width, p.splitY = height;
    return;
  }
  if (LoadPictureImage(p, p.splitX, p.splitY, p.fileName)) {
    p.notShown = 0;
    p.startCellWidth = p.imageWidth / std::max(1, p.splitX);
    p.startCellHeight = p.imageHeight / std::max(1, p.splitY);
  }
}

bool LoadFilters(SaveBuffer& b, Zere_Picture& p) {
  int32_t count = 0;
  if (!ReadSaveCount(b, count, 4)) return false;
  p.filters.resize(size_t(count));
  for (std::vector<int32_t>& entry : p.filters) {
    if (!ReadSaveIntList(b, entry)) return false;
  }
  return true;
}

// Groups A: what every version holds.
bool LoadBase(SaveBuffer& b, Zere_Picture& p, bool loadImages) {
  if (!b.ReadInt(p.number) || !b.ReadByte(p.erasing) || !b.ReadByte(p.erased) || !b.ReadShort(p.anchor) ||
      !b.ReadByte(p.isString) || !b.ReadByte(p.windowKind) || !ReadText(b, p) || !ReadReal(b, p.x) ||
      !ReadReal(b, p.y) || !b.ReadInt(p.splitX) || !b.ReadInt(p.splitY)) {
    return false;
  }
  if (loadImages) LoadImageAfterSplit(p);
  return ReadGroup(b, TimedInts(p)) && ReadReal(b, p.zoomX) && ReadReal(b, p.zoomY) && ReadGroup(b, Tints(p));
}

// Groups B to K, each when the file's version holds it.
bool LoadLater(SaveBuffer& b, Zere_Picture& p) {
  const int16_t v = b.saveVersion;
  if (v >= kEffects && !ReadGroup(b, Effects(p))) return false;
  if (v >= kScrollLink && !b.ReadByte(p.scrollLinked)) return false;
  if (v >= kCorners && !(b.ReadByte(p.windowTiling) && b.ReadByte(p.fourCorner) && ReadReals(b, p.cornerX) &&
                         ReadReals(b, p.cornerY))) {
    return false;
  }
  if ((v >= kAutoFlash && !ReadGroup(b, AutoFlash(p))) || (v >= kPulse && !ReadGroup(b, Pulse(p))) ||
      (v >= kAnimation && !ReadGroup(b, AnimationAndOrigins(p))) ||
      (v >= kShape && !ReadGroup(b, Shape(p))) || (v >= kOffsets && !ReadGroup(b, Offsets(p)))) {
    return false;
  }
  if (v >= kMovie) {
    if (!ReadGroup(b, Movie(p))) return false;
    p.movieRestore = 1;  // the next update applies them
  }
  return v < kFilters || (LoadFilters(b, p) && ReadGroup(b, MaskAndSource(p)));
}

// What follows a complete record: the source rectangle bounds the cell, pictures that cannot come back (no
// file, or a screenshot) are erased, and a live load shows the others filtered again. The filters are applied
// once the whole record is read, so that the work copy's cells follow the stored source rectangle.
void FinishLoad(Zere_Picture& p, bool loadImages) {
  if (p.sourceRectOn) {
    BoundCellBySourceRect(p);
    p.startCellWidth = p.cellWidth, p.startCellHeight = p.cellHeight;
  }
  p.startAnchor = p.anchor;
  if ((!p.isString && p.fileName.empty()) || p.snapshotSource >= 1) {
    // A snapshot read holds no images and leaves the live cache's release notes alone.
    if (loadImages) p.EraseNow();
    p.erased = 1;
    return;
  }
  if (loadImages) ReapplyPictureFilters(p);
}

}  // namespace

bool Zere_Picture::Save(SaveBuffer& b) const {
  b.WriteInt(number), b.WriteByte(erasing), b.WriteByte(erased), b.WriteShort(anchor);
  b.WriteByte(isString), b.WriteByte(windowKind);
  WriteText(b, *this);
  b.WriteInt(Truncated(x)), b.WriteInt(Truncated(y)), b.WriteInt(splitX), b.WriteInt(splitY);
  WriteGroup(b, TimedInts(*this));
  b.WriteInt(Truncated(zoomX)), b.WriteInt(Truncated(zoomY));
  WriteGroup(b, Tints(*this));
  WriteGroup(b, Effects(*this));
  b.WriteByte(scrollLinked), b.WriteByte(windowTiling), b.WriteByte(fourCorner);
  for (double v : cornerX) b.WriteInt(Truncated(v));
  for (double v : cornerY) b.WriteInt(Truncated(v));
  WriteGroup(b, AutoFlash(*this)), WriteGroup(b, Pulse(*this)), WriteGroup(b, AnimationAndOrigins(*this));
  WriteGroup(b, Shape(*this)), WriteGroup(b, Offsets(*this)), WriteGroup(b, Movie(*this));
  b.WriteInt(int32_t(filters.size()));
  for (const std::vector<int32_t>& entry : filters) WriteSaveIntList(b, entry);
  WriteGroup(b, MaskAndSource(*this));
  return true;
}

bool Zere_Picture::Load(SaveBuffer& b, bool loadImages) {
  if (!LoadBase(b, *this, loadImages) || !LoadLater(b, *this)) return false;
  FinishLoad(*this, loadImages);
  return true;
}
