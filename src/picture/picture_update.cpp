// One frame of every picture: queued commands, effect counters, movies, the timed move and the erase fade;
// then the erased pictures with nothing left to do leave the list.

#include <cstdlib>

#include "picture/picture_effect.h"
#include "picture/picture_image_load.h"
#include "picture/picture_layout_share.h"
#include "picture/picture_list.h"
#include "picture/picture_math.h"
#include "picture/picture_queue.h"
#include "picture/picture_typewriter.h"
#include "platform/movie/movie.h"
#include "state/saturate.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

// A string picture reveals its text unless it waits (the picture never answers a key wait).
void UpdateTypewriter(Zere_Picture& p) {
  TextObject& t = *p.textObject;
  t.previousCounter = t.displayCounter;
  // The wait is tested before it is lowered, so the frame in which it runs out still reveals
  // nothing; typing resumes on the next one.
  if (t.keyWait == 0 && t.waitFrames < 1) t.displayCounter = AdvanceTypewriter(t.displayCounter, gFrameStep, t.speed);
  if (t.waitFrames > 0) t.waitFrames = SaturateToInt32(int64_t{t.waitFrames} - gFrameStep);
}

// One less, saturating: counters from a save may stand at the lowest int.
int32_t Decremented(int32_t& counter) { return counter = SaturateToInt32(int64_t{counter} - 1); }

void CountDown(int32_t& framesLeft) {
  if (framesLeft > 0) --framesLeft;
}

void UpdateShake(Zere_Picture& p) {
  if (p.shakeCount <= 0) return;
  if (Decremented(p.shakeCounter) >= 1) return;
  // Keeps a count this high from running out: 100000 becomes 100002 and then 100001, and the next
  // turn, being odd, goes back to 100000.
  if (p.shakeCount >= 100000 && p.shakeCount % 2 == 0)
    p.shakeCount = SaturateToInt32(int64_t{p.shakeCount} + 2);
  --p.shakeCount;
  p.shakeCounter = SaturateToInt32(2 * int64_t{p.shakeHalfPeriod});
}

void UpdatePeriodic(Zere_Picture& p) {
  // When the time is up the start takes the target, so a later change begins from the scale
  // reached.
  if (p.scaleFramesLeft > 0 && --p.scaleFramesLeft == 0) p.startScalePercent = p.scalePercent;
  if (p.autoFlashPeriod > 0 && (p.autoFlashMode == 0 || p.autoFlashMode == 1)) {
    // For a period of 10 the counter runs from 0 to 19 in mode 0 and from 0 to 9 in mode 1.
    const int64_t cycle = p.autoFlashMode == 0 ? 2 * int64_t{p.autoFlashPeriod} : p.autoFlashPeriod;
    p.autoFlashCounter = static_cast<int32_t>((int64_t{p.autoFlashCounter} + 1) % cycle);
  }
  // The counter goes on below zero for the pause. With period 5 and pause 3 it falls from 10 to -3
  // and is reloaded, a cycle of 13 frames.
  if (p.pulsePeriod > 0 && Decremented(p.pulseCounter) <= -int64_t{p.pulsePause}) {
    p.pulseCounter = SaturateToInt32(2 * int64_t{p.pulsePeriod});
  }
}

// A direction of 1 moves towards the last pattern and -1 towards the first, also when the last has
// the lower number. Equal ends give no movement.
void StepAnimation(Zere_Picture& p, int32_t direction) {
  const int64_t span = int64_t{p.animLastPattern} - p.animFirstPattern;
  const int64_t step = span == 0 ? 0 : (span > 0 ? 1 : -1);
  p.animPattern = SaturateToInt32(p.animPattern + direction * step);
}

void UpdateAnimation(Zere_Picture& p) {
  // An interval of 0 or less means no animation. The ends are found by equality, so the pattern
  // has to lie between first and last.
  if (p.animInterval <= 0 || Decremented(p.animCounter) > 0) return;
  const bool atLast = p.animPattern == p.animLastPattern;
  // The stop comes one interval after the last pattern was reached, so that pattern is held as
  // long as the others.
  if (p.animMode == 0 && atLast) {
    p.animInterval = 0;
    return;
  }
  p.animCounter = p.animInterval;
  switch (p.animMode) {
    case 0:  // only a run that stops leaves its pattern to the picture
      StepAnimation(p, 1);
      p.pattern = p.animPattern;
      break;
    case 1: atLast ? void(p.animPattern = p.animFirstPattern) : StepAnimation(p, 1); break;
    case 2:
      // The mode's sign holds the direction. Turning and stepping happen together, so an end is
      // not shown twice: 1, 2, 3, 2, 1, 2.
      if (atLast) p.animMode = -2;
      StepAnimation(p, atLast ? -1 : 1);
      break;
    case -2: {
      const bool atFirst = p.animPattern == p.animFirstPattern;
      if (atFirst) p.animMode = 2;
      StepAnimation(p, atFirst ? 1 : -1);
      break;
    }
    default: return;
  }
}

// A timed pair: remaining frames fall; at 0 the starts take the targets.
void SettlePair(int32_t& framesLeft, int32_t& startX, int32_t targetX, int32_t& startY, int32_t targetY) {
  if (framesLeft > 0 && --framesLeft == 0) startX = targetX, startY = targetY;
}

void UpdateOffsets(Zere_Picture& p) {
  // Each group is taken as active, then switched off once its time is over and its target is
  // neutral: 0 for offsets, 100 for zoom factors. A move back to neutral thus stays active until
  // it has finished.
  p.rotatedOffsetActive = 1;
  SettlePair(p.rotatedOffsetFramesLeft, p.rotatedOffsetStartX, p.rotatedOffsetTargetX, p.rotatedOffsetStartY,
             p.rotatedOffsetTargetY);
  if (p.rotatedOffsetFramesLeft <= 0 && p.rotatedOffsetTargetX == 0 && p.rotatedOffsetTargetY == 0) {
    p.rotatedOffsetActive = 0;
  }
  p.zoomFactorActive = 1;
  SettlePair(p.zoomFactorFramesLeft, p.zoomFactorStartX, p.zoomFactorTargetX, p.zoomFactorStartY,
             p.zoomFactorTargetY);
  if (p.zoomFactorFramesLeft <= 0 && p.zoomFactorTargetX == 100 && p.zoomFactorTargetY == 100) {
    p.zoomFactorActive = 0;
  }
  p.angleOpacityOffsetActive = 1;
  if (p.angleOffsetFramesLeft > 0 && --p.angleOffsetFramesLeft == 0) p.angleOffsetStart = p.angleOffsetTarget;
  if (p.opacityOffsetFramesLeft > 0 && --p.opacityOffsetFramesLeft == 0) p.opacityOffsetStart = p.opacityOffsetTarget;
  if (p.angleOffsetFramesLeft <= 0 && p.opacityOffsetFramesLeft <= 0 && p.angleOffsetTarget == 0 &&
      p.opacityOffsetTarget == 0) {
    p.angleOpacityOffsetActive = 0;
  }
}

void UpdateMovie(Zere_Picture& p) {
  const int image = p.imageHandle;
  // Has to come before the position and state are read below, because it uses the stored values
  // that those reads replace.
  if (p.movieRestore == 1) {
    p.movieRestore = 0;
    platform::SeekMovieImage(image, p.movieSeek);
    platform::SetMovieImagePlayRate(image, p.movieSpeed * 0.01);
    platform::SetMovieImageVolume(image, MovieKitVolume(p.movieVolume, gSystem.bgmMasterVolume));
    p.moviePlaying == 1 ? platform::PlayMovieImage(image) : platform::PauseMovieImage(image);
  }
  if (!p.isMovie) return;
  const int32_t wasPlaying = p.moviePlaying;
  p.movieSeek = SaturateToInt32(platform::GetMovieImagePositionMs(image));
  p.moviePlaying = platform::GetMovieImageState(image) == 1 ? 1 : 0;
  // Playing in the last frame and stopped now is taken as the end of the movie. One that was
  // already stopped is not restarted.
  if (p.movieLoops == 1 && wasPlaying == 1 && p.moviePlaying == 0) {
    platform::SeekMovieImage(image, 0);
    platform::PlayMovieImage(image);
    p.movieSeek = 0, p.moviePlaying = 1;
  }
}

// An erased picture with queued commands is kept, since a delayed show among them can make it
// visible again.
bool Removable(const Zere_Picture& p) { return p.erased && p.queuedInts.empty(); }

}  // namespace

void Zere_Picture::Update() {
  // The queue comes first, so a show it starts has its frames reduced in this same update: 10
  // frames leave 9 at a step of 1.
  RunPictureQueue(*this);
  if (isString) UpdateTypewriter(*this);
  // These counters fall by one per update, whatever gFrameStep is, unlike the move time below.
  for (int32_t* left : {&flashFramesLeft, &secondFlashFramesLeft, &colorChangeFramesLeft, &offsetFramesLeft}) {
    CountDown(*left);
  }
  UpdateShake(*this);
  UpdatePeriodic(*this);
  UpdateAnimation(*this);
  UpdateOffsets(*this);
  UpdateMovie(*this);
  const int32_t r = SaturateToInt32(int64_t{framesLeft} - gFrameStep);
  if (!erasing) {
    // Overshoot is cut to -1: 1 frame left at a step of 2 gives -1, and 2 frames left give 0.
    framesLeft = r >= 0 ? r : -1;
  } else {
    framesLeft = r;
    // An erase ends as soon as less than one frame remains, so a fade of 0 frames erases in this
    // update.
    if (r < 1) EraseNow();
  }
}

void UpdatePictures() {
  // Every picture is updated once, in order; the removable ones are left out as the walk goes (one pass).
  // The queued string shows of the frame share their layouts.
  const PictureLayoutShare share;
  auto& pictures = gPictures.pictures;
  size_t kept = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    pictures[i].Update();
    if (Removable(pictures[i])) continue;
    // Survivors close the gaps in their old order; the test avoids moving a record onto itself.
    if (kept != i) pictures[kept] = std::move(pictures[i]);
    ++kept;
  }
  pictures.resize(kept);
  // The positions have changed, so the index is rebuilt after the resize. Images are released
  // last, when the removed pictures have left the list.
  gPictures.Reindex();
  ReleaseUnusedPictureImages();
}
