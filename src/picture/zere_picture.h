#pragma once
// One live picture: an image, window, shape or string shown by number. Kit image handles are plain integers
// that the record does not own: copying copies the numbers, destroying deletes no image.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/out_of_line.h"
#include "picture/picture_queue_tally.h"
#include "text/text_object.h"

class SaveBuffer;
struct PictureShowArgs;

// Bytes of the shortest picture record a save file can hold (the fields of every version, an empty text).
constexpr int64_t PICTURE_RECORD_MIN_BYTES = 85;

struct Zere_Picture {
  Zere_Picture();
  Zere_Picture(const Zere_Picture&) = default;
  Zere_Picture& operator=(const Zere_Picture&) = default;
  Zere_Picture(Zere_Picture&&) noexcept = default;
  Zere_Picture& operator=(Zere_Picture&&) noexcept = default;
  ~Zere_Picture() = default;

  // Every scalar field back to its initial value; text, cells, names, queue and filters stay.
  void Reset();

  // Shows an image (kind 0) or a window or shape (kind 4) by position, an image by its four corners, or a
  // compiled text (picture_show.cpp, picture_show_other.cpp); a delay of 1 or more queues the show.
  void Show(const PictureShowArgs& a, int32_t kind, const std::string& name);
  void ShowByCorners(const PictureShowArgs& a, const std::string& name);
  // A range show passes `layout`: its first picture measures the text into it, the others take that layout.
  // Without it, a show while a PictureLayoutShare is open (queued shows) takes the layout the share keeps.
  void ShowString(const PictureShowArgs& a, const SharedText& compiledText,
                  std::shared_ptr<const TextLayout>* layout = nullptr);
  // Moves toward new targets over `frames` (picture_move.cpp); -1000000 keeps a value, blend 15 the blend,
  // colour bit 0x1000000 the tint. A delay of 1 or more queues the move instead.
  void Move(int32_t x, int32_t y, int32_t pattern, int32_t opacity, int32_t blend, int32_t frames, int32_t zoomX,
            int32_t zoomY, int32_t angle, int32_t color, int32_t delay, int32_t relative);
  // The same for the four corners (x1, y1 .. x4, y4); the picture becomes a four-corner picture.
  void MoveCorners(const std::array<int32_t, 8>& corners, int32_t pattern, int32_t opacity, int32_t blend,
                   int32_t frames, int32_t zoomX, int32_t zoomY, int32_t angle, int32_t color, int32_t delay,
                   int32_t relative);
  // Computes this frame's geometry into the drawn fields and, with draw flag 1, draws the picture
  // (picture_draw.cpp).
  void Draw(int drawFlag);
  // One frame: queued commands, effect counters, movie, the timed move or the erase fade (picture_update.cpp).
  void Update();
  // Fades out over `frames` (0 or less: gone at once), or queues the erase (picture_erase.cpp).
  void Erase(int32_t frames, int32_t delay, int32_t color);
  void EraseNow();
  // The watch text of a queued command (0 "New", 1 "Move", 2 "Delete"), empty unless this number is watched.
  std::string AppendWatchText(int32_t operation) const;
  // The filters' work copy (picture_filter.cpp).
  void MakeFilterCopy();
  void DropFilterCopy();
  void ApplyFilter(const std::vector<int32_t>& entry);
  // Property 0-22 for the event commands (picture_property.cpp); -1 for any other.
  int32_t GetProperty(int32_t property);

  // Images and names
  int32_t imageHandle;
  int32_t previousImageHandle;
  SharedText text;  // compiled text of a string picture (shared with the pictures and entries showing it)
  OutOfLine<TextObject> textObject;  // a string picture's layout and typewriter (kept out of the hot record)
  std::vector<int32_t> cellHandles;
  std::string loadedFileName;
  std::string fileName;

  // Timed state (target, then start)
  double x, startX;
  double y, startY;
  int32_t pattern;
  int32_t opacity, startOpacity;
  int32_t blend;
  int32_t framesLeft;
  int32_t totalFrames;
  int32_t angle, startAngle;
  int32_t cellWidth, startCellWidth;
  int32_t cellHeight, startCellHeight;
  double zoomX, startZoomX;
  double zoomY, startZoomY;
  int32_t tintR, tintG, tintB;
  int32_t startTintR, startTintG, startTintB;
  int32_t wrapTotalX, wrapTotalY;
  std::array<double, 4> cornerX, startCornerX, cornerY, startCornerY;
  uint8_t fourCorner;

  // Delayed-command queue: entry k of one belongs to entry k of the other. The queue operations
  // (picture_queue.h) change them and keep the tally of the total.
  std::vector<std::vector<SharedText>> queuedStrings;
  std::vector<std::vector<int32_t>> queuedInts;
  PictureQueueTally queueTally;

  // Kind and placement
  uint8_t isString;
  uint8_t windowKind;
  uint8_t scrollLinked;
  uint8_t windowTiling;
  int16_t anchor, startAnchor;
  int32_t number;
  int32_t splitX, splitY;
  uint8_t erasing;
  uint8_t erased;
  uint8_t notShown;

  // Geometry of the last drawing
  double drawnLeft, drawnRight;
  double drawnTop, drawnBottom;
  std::array<double, 4> drawnCornerX, drawnCornerY;

  // Effect state
  int32_t flashColor, flashFrames, flashFramesLeft;
  int32_t secondFlashColor, secondFlashFrames, secondFlashFramesLeft;
  int32_t colorChangeTarget, colorChangeStart, colorChangeFrames, colorChangeFramesLeft;
  int32_t offsetTargetX, offsetStartX, offsetTargetY, offsetStartY, offsetFrames, offsetFramesLeft;
  int32_t shakeX, shakeY, shakeCount, shakeHalfPeriod, shakeCounter;
  int32_t scaleCentreX, startScaleCentreX, scaleCentreY, startScaleCentreY;
  int32_t scalePercent, startScalePercent, scaleFrames, scaleFramesLeft;
  int32_t autoFlashColor, autoFlashPeriod, autoFlashCounter, autoFlashMode;
  int32_t pulseZoomX, pulseZoomY, pulseCounter, pulsePeriod, pulsePause;
  int32_t animFirstPattern, animLastPattern, animCounter, animInterval, animMode, animPattern;
  int32_t rotatedOffsetTargetX, rotatedOffsetStartX, rotatedOffsetTargetY, rotatedOffsetStartY;
  int32_t rotatedOffsetFrames, rotatedOffsetFramesLeft;
  int32_t zoomFactorTargetX, zoomFactorStartX, zoomFactorTargetY, zoomFactorStartY;
  int32_t zoomFactorFrames, zoomFactorFramesLeft;
  int32_t angleOffsetTarget, angleOffsetStart, angleOffsetFrames, angleOffsetFramesLeft;
  int32_t opacityOffsetTarget, opacityOffsetStart, opacityOffsetFrames, opacityOffsetFramesLeft;

  // Origins of the last show and move (execution points)
  int32_t showMap, showMapEvent, showCommonEvent, showLine;
  int32_t moveMap, moveMapEvent, moveCommonEvent, moveLine;

  // Shapes, sampling and movies
  int32_t shapeKind;
  int32_t shapeParam;
  int32_t shapeFill;
  int32_t nearestSampling;
  int32_t movieSeek;
  int32_t moviePlaying;
  int32_t movieLoops;
  int32_t movieVolume;
  int32_t movieSpeed;
  int32_t movieRestore;
  uint8_t zoomFactorActive;
  uint8_t angleOpacityOffsetActive;
  uint8_t rotatedOffsetActive;

  // Filters, mask and source rectangle
  std::vector<std::vector<int32_t>> filters;
  int32_t filterImage;
  int32_t unfilteredImage;
  std::vector<int32_t> unfilteredCellHandles;
  int32_t useMask;
  int32_t snapshotSource;
  int32_t sourceRectOn;
  int32_t sourceX, sourceWidth, sourceY, sourceHeight;
  int32_t imageWidth, imageHeight;
  int32_t isMovie;
  int32_t drawnOpacity;

  // The save record (picture_save.cpp). Load with `loadImages` (a live load) gives the picture its image;
  // false at the first field past the end. A picture without file or a screenshot comes back erased.
  bool Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer, bool loadImages);
};

// Every effect of the picture back to its neutral value (kind 25 of the effects); filters and movie state stay.
void ResetPictureEffects(Zere_Picture& p);

// The packed colour word of three percentages (100 neutral).
constexpr int32_t PackPictureColor(int32_t r, int32_t g, int32_t b) { return r * 65536 + g * 256 + b; }
