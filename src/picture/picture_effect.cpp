/*
 * Starts effects by writing targets, start values and frame counters into the picture; the values
 * in between are worked out when a frame is computed. A timed effect that replaces a running one
 * starts from the value shown at that moment, so the picture does not jump. Movie kinds act on the
 * platform at once and note the setting in the picture, and filter kinds are handed to the filter
 * functions.
 */
#include "picture/picture_effect.h"

#include <algorithm>

#include "picture/picture_filter.h"
#include "picture/picture_math.h"
#include "platform/movie/movie.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// The value of a timed effect shown now: target - remaining x (target - start) / max(1, total).
int32_t ShownNow(int32_t target, int32_t start, int32_t remaining, int32_t total) {
  return TimedInt(target, start, remaining, total);
}

int32_t Channel(int32_t packed, int shift) { return (packed >> shift) & 0xFF; }

int32_t EffectColor(int32_t a1, int32_t a2, int32_t a3) {
  return PackPictureColor(EffectColorChannel(a1), EffectColorChannel(a2), EffectColorChannel(a3));
}

int32_t ColorShownNow(const Zere_Picture& p) {
  int32_t rgb[3];
  for (int c = 0; c < 3; ++c) {
    // The shifts 16, 8 and 0 visit the channels from high to low, so each is interpolated by
    // itself and cannot borrow from its neighbour.
    const int shift = 16 - 8 * c;
    rgb[c] = std::clamp(ShownNow(Channel(p.colorChangeTarget, shift), Channel(p.colorChangeStart, shift),
                                 p.colorChangeFramesLeft, p.colorChangeFrames),
                        0, 200);
  }
  return PackPictureColor(rgb[0], rgb[1], rgb[2]);
}

// A timed pair (offsets, zoom factors): the start becomes the value shown now, the target (a1, a2).
void StartPair(int32_t& targetX, int32_t& startX, int32_t& targetY, int32_t& startY, int32_t& total,
               int32_t& remaining, int32_t a1, int32_t a2, int32_t frames) {
  // The starts are computed before the targets and counters are overwritten, because they depend
  // on the old ones. With target 100, start 0 and 5 of 10 frames left, the new move starts at 50.
  startX = ShownNow(targetX, startX, remaining, total);
  startY = ShownNow(targetY, startY, remaining, total);
  targetX = a1, targetY = a2;
  total = remaining = frames;
}

void StartSingle(int32_t& target, int32_t& start, int32_t& total, int32_t& remaining, int32_t a1, int32_t frames) {
  start = ShownNow(target, start, remaining, total);
  target = a1;
  total = remaining = frames;
}

void StartScale(Zere_Picture& p, int32_t a1, int32_t a2, int32_t a3, int32_t frames) {
  const int32_t percent = ShownNow(p.scalePercent, p.startScalePercent, p.scaleFramesLeft, p.scaleFrames);
  // At 100 percent the centre has no visible influence, so the new one applies at once. At any
  // other size it has to glide from the centre shown now, or the picture would jump.
  if (percent == 100) {
    p.startScaleCentreX = a1, p.startScaleCentreY = a2;
  } else {
    p.startScaleCentreX = ShownNow(p.scaleCentreX, p.startScaleCentreX, p.scaleFramesLeft, p.scaleFrames);
    p.startScaleCentreY = ShownNow(p.scaleCentreY, p.startScaleCentreY, p.scaleFramesLeft, p.scaleFrames);
  }
  p.startScalePercent = percent;
  p.scaleCentreX = a1, p.scaleCentreY = a2, p.scalePercent = a3;
  p.scaleFrames = p.scaleFramesLeft = frames;
}

void StartAnimation(Zere_Picture& p, int32_t a1, int32_t a2, int32_t frames, int32_t mode) {
  p.animFirstPattern = a1, p.animLastPattern = a2, p.animPattern = a1;
  // The counter starts with a full interval, so the first pattern gets its whole time.
  p.animInterval = p.animCounter = frames;
  p.animMode = mode;
}

void PlayOrPause(Zere_Picture& p, int32_t speed) {
  if (speed > 0) {
    // The speed is a percentage: 150 plays at rate 1.5. Zero or less pauses and is stored as 0.
    platform::SetMovieImagePlayRate(p.imageHandle, speed * 0.01);
    platform::PlayMovieImage(p.imageHandle);
    p.movieSpeed = speed, p.moviePlaying = 1;
  } else {
    platform::PauseMovieImage(p.imageHandle);
    p.movieSpeed = 0, p.moviePlaying = 0;
  }
}

}  // namespace

// 100 is the neutral channel value: a command value of 0 gives 100, -50 gives 75, and 200 or more
// gives 200.
int32_t EffectColorChannel(int32_t value) { return std::clamp(value / 2 + 100, 0, 200); }

int32_t MovieKitVolume(int32_t volume, int32_t masterVolume) {
  // The percentage follows a cubic curve: volume 80 at master 50 is 40, and 10000 - 60 * 60 * 60 /
  // 100 gives 7840. At 0 the result is 0, at 100 it is 10000.
  const int64_t v = std::clamp<int64_t>(int64_t{volume} * masterVolume / 100, 0, 100);
  return static_cast<int32_t>(std::clamp<int64_t>(10000 - (100 - v) * (100 - v) * (100 - v) / 100, 0, 10000));
}

void ApplyPictureEffect(Zere_Picture& p, int32_t kind, int32_t a1, int32_t a2, int32_t a3, int32_t frames) {
  if (frames >= 2 && gFrameStep > 0) frames /= gFrameStep;
  switch (kind) {
    case 0: p.flashColor = EffectColor(a1, a2, a3), p.flashFrames = p.flashFramesLeft = frames; break;
    case 1:
      p.colorChangeStart = ColorShownNow(p);
      p.colorChangeTarget = EffectColor(a1, a2, a3);
      p.colorChangeFrames = p.colorChangeFramesLeft = frames;
      break;
    case 2:
      StartPair(p.offsetTargetX, p.offsetStartX, p.offsetTargetY, p.offsetStartY, p.offsetFrames,
                p.offsetFramesLeft, a1, a2, frames);
      break;
    case 3:
      p.shakeX = a1, p.shakeY = a2, p.shakeCount = a3;
      p.shakeHalfPeriod = std::max(1, frames);
      // A counter of two half periods is the point where the shake's wave is 0, so the shake
      // starts from rest. The half period is at least 1 because the wave divides by it.
      p.shakeCounter = SaturateToInt32(2 * int64_t{p.shakeHalfPeriod});
      break;
    case 4: StartScale(p, a1, a2, a3, frames); break;
    case 5:
    case 6:
      p.autoFlashColor = EffectColor(a1, a2, a3), p.autoFlashPeriod = frames;
      // Both modes have their strongest colour at counter 0, so the flash is visible at once.
      p.autoFlashCounter = 0, p.autoFlashMode = kind - 5;
      break;
    case 7:
      p.pulseZoomX = a1, p.pulseZoomY = a2, p.pulsePause = a3;
      // At twice the period the pulse adds no zoom, so it starts without a jump; a period of 0
      // turns it off.
      p.pulsePeriod = frames, p.pulseCounter = SaturateToInt32(2 * int64_t{frames});
      break;
    case 8:
    case 9:
    case 10: StartAnimation(p, a1, a2, frames, kind - 8); break;
    case 11:
      StartPair(p.rotatedOffsetTargetX, p.rotatedOffsetStartX, p.rotatedOffsetTargetY, p.rotatedOffsetStartY,
                p.rotatedOffsetFrames, p.rotatedOffsetFramesLeft, a1, a2, frames);
      break;
    case 12:
      StartPair(p.zoomFactorTargetX, p.zoomFactorStartX, p.zoomFactorTargetY, p.zoomFactorStartY,
                p.zoomFactorFrames, p.zoomFactorFramesLeft, a1, a2, frames);
      break;
    case 13:
      StartSingle(p.angleOffsetTarget, p.angleOffsetStart, p.angleOffsetFrames, p.angleOffsetFramesLeft, a1, frames);
      break;
    case 14:
      StartSingle(p.opacityOffsetTarget, p.opacityOffsetStart, p.opacityOffsetFrames, p.opacityOffsetFramesLeft, a1,
                  frames);
      break;
    case 17:
      p.secondFlashColor = EffectColor(a1, a2, a3), p.secondFlashFrames = p.secondFlashFramesLeft = frames;
      break;
    case 18: PlayOrPause(p, a1); break;
    case 19: platform::SeekMovieImage(p.imageHandle, a1), p.movieSeek = a1; break;
    case 20:
      platform::SetMovieImageVolume(p.imageHandle, MovieKitVolume(a1, gSystem.bgmMasterVolume));
      // The picture keeps the volume as given, before the master volume is applied.
      p.movieVolume = a1;
      break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 26: AddPictureFilter(p, kind, a1, a2, a3, frames); break;
    case 25: ResetPictureEffects(p); break;
    case 27: ClearPictureFilters(p); break;
    default: break;
  }
}
