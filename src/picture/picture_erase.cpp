// Erasing a picture: a fade-out over frames (the update ends it), at once, or queued.

#include "picture/picture_image_load.h"
#include "picture/picture_move.h"
#include "picture/picture_queue.h"

void Zere_Picture::Erase(int32_t frames, int32_t delay, int32_t color) {
  if (delay > 0) {
    QueuePictureCommand(*this, {delay, 3, frames, color}, "", AppendWatchText(2));
    return;
  }
  if (erasing) return;  // a second erase does not restart the fade
  framesLeft = totalFrames = frames;
  startTintR = tintR, startTintG = tintG, startTintB = tintB;
  SetTintFromColor(*this, color);
  erasing = 1;
  if (frames > 0) return;
  DropFilterCopy();
  erased = 1;
  imageHandle = previousImageHandle = 0;
}

void Zere_Picture::EraseNow() {
  if (!fileName.empty()) NotePictureImageReleased(fileName, number);
  DropFilterCopy();
  erased = 1;
  notShown = 1;
  imageHandle = previousImageHandle = 0;
}
