/*
 * Puts a picture record into its blank starting state. The constructor and Reset share one path
 * through four helpers that write separate groups of fields, so their order does not matter.
 * ResetPictureEffects is also callable alone and leaves position, placement and image handles as
 * they are.
 */
#include "picture/zere_picture.h"

Zere_Picture::Zere_Picture() {
  // The scalar members have no initializers of their own, so a field added to the struct holds an
  // indeterminate value until one of the reset helpers sets it.
  Reset();
  number = -1;
}

namespace {

void ResetTimedState(Zere_Picture& p) {
  // Start and target get the same value, here and below, which leaves no distance to interpolate.
  p.x = p.startX = p.y = p.startY = 0.0;
  p.pattern = 1;
  p.opacity = p.startOpacity = 0;
  p.blend = 0;
  p.framesLeft = p.totalFrames = 0;
  p.angle = p.startAngle = 0;
  p.cellWidth = p.startCellWidth = p.cellHeight = p.startCellHeight = 0;
  p.zoomX = p.startZoomX = p.zoomY = p.startZoomY = 100.0;
  p.tintR = p.tintG = p.tintB = p.startTintR = p.startTintG = p.startTintB = 0;
  p.wrapTotalX = p.wrapTotalY = 0;
  p.cornerX = p.startCornerX = p.cornerY = p.startCornerY = {};
  p.fourCorner = 0;
}

void ResetPlacement(Zere_Picture& p) {
  p.isString = p.windowKind = p.scrollLinked = p.windowTiling = 0;
  p.anchor = p.startAnchor = 0;
  p.number = -1;
  p.splitX = p.splitY = 1;
  p.erasing = p.erased = 0;
  // A blank record is neither erasing nor erased; notShown alone marks that nothing has been shown
  // under it yet.
  p.notShown = 1;
  // Equal edges make the last drawn rectangle empty: its width is -100 - -100 = 0.
  p.drawnLeft = p.drawnRight = p.drawnTop = p.drawnBottom = -100.0;
  p.drawnCornerX = p.drawnCornerY = {};
}

}  // namespace

void ResetPictureEffects(Zere_Picture& p) {
  // Packs to 100 * 65536 + 100 * 256 + 100 = 6579300; a plain 0 would mean zero percent of each
  // colour, not "unchanged".
  constexpr int32_t kNeutral = PackPictureColor(100, 100, 100);
  p.flashColor = p.flashFrames = p.flashFramesLeft = 0;
  p.secondFlashColor = p.secondFlashFrames = p.secondFlashFramesLeft = 0;
  p.colorChangeTarget = p.colorChangeStart = kNeutral;
  p.colorChangeFrames = p.colorChangeFramesLeft = 0;
  p.offsetTargetX = p.offsetStartX = p.offsetTargetY = p.offsetStartY = 0;
  p.offsetFrames = p.offsetFramesLeft = 0;
  p.shakeX = p.shakeY = p.shakeCount = p.shakeHalfPeriod = p.shakeCounter = 0;
  p.scaleCentreX = p.startScaleCentreX = p.scaleCentreY = p.startScaleCentreY = 0;
  p.scalePercent = p.startScalePercent = 100;
  p.scaleFrames = p.scaleFramesLeft = 0;
  p.autoFlashColor = p.autoFlashPeriod = p.autoFlashCounter = p.autoFlashMode = 0;
  p.pulseZoomX = p.pulseZoomY = p.pulseCounter = p.pulsePeriod = p.pulsePause = 0;
  p.animFirstPattern = p.animLastPattern = p.animCounter = p.animInterval = p.animMode = p.animPattern = 0;
  p.rotatedOffsetTargetX = p.rotatedOffsetStartX = p.rotatedOffsetTargetY = p.rotatedOffsetStartY = 0;
  p.rotatedOffsetFrames = p.rotatedOffsetFramesLeft = 0;
  // Factors rest at 100, while the angle and opacity offsets below rest at 0.
  p.zoomFactorTargetX = p.zoomFactorStartX = p.zoomFactorTargetY = p.zoomFactorStartY = 100;
  p.zoomFactorFrames = p.zoomFactorFramesLeft = 0;
  p.angleOffsetTarget = p.angleOffsetStart = p.angleOffsetFrames = p.angleOffsetFramesLeft = 0;
  p.opacityOffsetTarget = p.opacityOffsetStart = p.opacityOffsetFrames = p.opacityOffsetFramesLeft = 0;
  p.zoomFactorActive = p.angleOpacityOffsetActive = p.rotatedOffsetActive = 0;
}

namespace {

void ResetOriginsAndMedia(Zere_Picture& p) {
  p.showMap = p.showMapEvent = p.showCommonEvent = p.showLine = -1;
  p.moveMap = p.moveMapEvent = p.moveCommonEvent = p.moveLine = -1;
  p.shapeKind = p.shapeParam = -1;
  p.shapeFill = 1;
  p.nearestSampling = 0;
  p.movieSeek = p.moviePlaying = -1;
  p.movieLoops = p.movieVolume = p.movieSpeed = p.movieRestore = 0;
  // Here -1 stands for no image, unlike the 0 that Reset gives imageHandle.
  p.filterImage = p.unfilteredImage = -1;
  p.useMask = p.snapshotSource = p.sourceRectOn = 0;
  p.sourceX = p.sourceWidth = p.sourceY = p.sourceHeight = 0;
  p.imageWidth = p.imageHeight = p.isMovie = 0;
  p.drawnOpacity = -1;
}

}  // namespace

void Zere_Picture::Reset() {
  // Only the numbers are cleared, so code that has to delete the images must take the handles
  // before calling this.
  imageHandle = previousImageHandle = 0;
  ResetTimedState(*this);
  ResetPlacement(*this);
  ResetPictureEffects(*this);
  ResetOriginsAndMedia(*this);
}
