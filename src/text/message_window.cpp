/*
 * Runs the message window from the opening of a text to its close. Update takes the pending text
 * from gSceneController, waits out the opening delay, advances the typewriter and closes the
 * window on an answer or a request. Draw shows the text and the next-page cursor from the state
 * Update leaves. LoadCursorImage sets the cell count on which the cursor's animation depends, and
 * also puts the window back to closed.
 */
#include "text/message_window.h"

#include <algorithm>
#include <string>

#include "files/image_cache.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/image.h"
#include "state/data_version.h"
#include "state/input_state.h"
#include "state/saturate.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/window_hooks.h"
#include "text/window_images.h"
#include "text/window_typewriter.h"

Zere_MessageWindow* gMessageWindow = nullptr;

namespace {

constexpr int32_t kCursorFramesPerCell = 5;  // frames each cursor cell stays
// From this data version on, the opening delay comes from the scene's value instead of the system
// setting.
constexpr int32_t kPerMessageDelayVersion = 315;

// Confirm, cancel, or in mouse mode 1 a left click.
bool PlayerAnswered() {
  return gInput.actionPressed[ACTION_CONFIRM] || gInput.actionPressed[ACTION_CANCEL] ||
         (gSystem.mouseMode == 1 && gInput.mousePressed[MOUSE_LEFT]);
}

// A setting in game pixels on the screen, kept inside the int range.
int32_t Scaled(int32_t setting) {
  // Widened before multiplying: 2000000000 at scale 2 is 4000000000, which an int32_t cannot hold.
  return SaturateToInt32(int64_t{setting} * gScreenScale);
}

}  // namespace

Zere_MessageWindow::~Zere_MessageWindow() {
  if (cursorImage != -1) platform::DeleteImage(cursorImage);
}

void Zere_MessageWindow::LoadCursorImage() {
  // The window owns this image, so a repeated load frees the former one first; -1 means none.
  if (cursorImage != -1) platform::DeleteImage(cursorImage);
  showing = showCursor = 0;
  positioned = windowY = openDelay = 0;
  const int64_t frames = WindowImageCount(WINDOW_IMAGE_NEXT_PAGE_CURSOR);
  cursorImage = LoadImageFile(1, 1, nullptr, false, WindowImageName(WINDOW_IMAGE_NEXT_PAGE_CURSOR));
  cursorLoaded = cursorImage != -1;
  cursorWidth = cursorHeight = 0;
  if (cursorLoaded) platform::GetImageSize(cursorImage, &cursorWidth, &cursorHeight);
  // Each cell needs a pixel row at least; the count comes from the database unchecked.
  cursorFrames = std::min<int64_t>(frames, std::max(1, cursorHeight));
  textObject.colorTableDirty = 1;
  // Restarted because the old count may lie beyond the new number of cells.
  cursorCounter = 0;
}

// Each frame ends at the first step that applies: delay, opening, close request, key wait, typing,
// then the finished text. messageComplete is therefore set only in frames that reach the last
// step.
void Zere_MessageWindow::Update() {
  SceneController& scene = gSceneController;
  scene.messageComplete = 0;
  scene.messageShowing = showing;
  // With 3 cells the counter runs from 0 to 14.
  cursorCounter = (cursorCounter + 1) % (cursorFrames * kCursorFramesPerCell);
  if (openDelay >= 1) {
    // The window is placed again when the delay ends, so position settings changed meanwhile
    // count. The typewriter waits for the next frame.
    if (--openDelay == 0) Place();
    return;
  }
  AdvanceWindowTypewriter(textObject);
  if (!showing) {
    if (!scene.pendingMessageText.empty()) {
      Open();
    } else if (positioned == 1) {
      // Reset only in an idle frame after the close; when another text is already pending, Open
      // runs instead and the window stays positioned.
      positioned = 0;
      scene.windowOpen = 0;
    }
    return;
  }
  // A request closes the text even while it is typing or waiting for a key, but not when choices
  // follow.
  if (!scene.choicesFollowMessage && scene.messageCloseRequest) return Close();
  if (textObject.keyWait) {
    showCursor = 1;
    // The answer only ends the wait; returning here keeps the same press from also closing the
    // message.
    if (PlayerAnswered()) textObject.keyWait = 0;
    return;
  }
  if (!TextFullyShown(textObject)) return;
  scene.messageComplete = 1;
  showCursor = 1;
  if (scene.choicesFollowMessage) {
    // With choices the player's answer is not read here; the text stays until
    // closeMessageAfterChoices is set.
    showCursor = 0;
    if (scene.closeMessageAfterChoices) Close();
  } else if (PlayerAnswered() || textObject.closeAtEnd) {
    Close();
  }
}

// The text opens in this frame; its typewriter starts in the next one.
void Zere_MessageWindow::Open() {
  SceneController& scene = gSceneController;
  showing = 1;
  scene.windowOpen = 1;
  textObject.speed = textObject.defaultSpeed = gSystem.messageSpeed;
  textObject.appliedText.clear();
  textObject.sourceText = scene.pendingMessageText;
  openDelay = gDataVersion >= kPerMessageDelayVersion ? scene.messageOpenDelay : gSystem.messageOpenDelay;
  textObject.LayoutAndDraw(0, 0.0, 1.0, 1.0);
  Place();
}

// A setting of -1 places that axis by the screen size: a 640 by 480 screen gives x 16 and y 304.
// Other settings are game pixels and are scaled.
void Zere_MessageWindow::Place() {
  const int32_t x = gSystem.messageWindowX == -1 ? gScreenWidth / 40 : Scaled(gSystem.messageWindowX);
  const int32_t y = gSystem.messageWindowY == -1 ? int32_t(gScreenHeight * 9.5 / 15) : Scaled(gSystem.messageWindowY);
  textObject.originX = float(x);
  textObject.originY = float(y);
  windowY = y;
  positioned = 1;
}

void Zere_MessageWindow::Close() {
  SceneController& scene = gSceneController;
  showCursor = 0;
  textObject.sourceText.clear();
  showing = 0;
  // Must come before messageRequest and messageInterpreter are reset below, since it needs both.
  if (scene.messageRequest == 1) ReleaseWindowWaiter(scene.messageInterpreter, -1, 0);
  scene.messageCloseRequest = 0;
  // Text left here would make the next Update open the same message again.
  scene.pendingMessageText.clear();
  scene.messageRequest = -1;
  scene.messageInterpreter = nullptr;
  scene.windowOpen = 0;
  scene.choicesFollowMessage = 0;
  scene.closeMessageAfterChoices = 0;
}

void Zere_MessageWindow::Draw() {
  if (cursorLoaded && showCursor && platform::IsImage(cursorImage)) DrawCursor();
  if (openDelay < 1) {
    // DrawCursor may have left alpha blending on, which must not reach the text.
    platform::SetBlendMode(platform::BLEND_NONE, 255);
    textObject.LayoutAndDraw(1, 0.0, 1.0, 1.0);
  }
}

// Cell (counter / 5) of the cursor image, centred on the cursor X setting.
void Zere_MessageWindow::DrawCursor() const {
  if (gSoftModeFlag) {
    platform::SetBlendMode(platform::BLEND_ALPHA, 254);
  } else {
    platform::SetBlendMode(platform::BLEND_NONE, 255);
  }
  // Rounded down: a 50 pixel image with 3 cells gives 16 rows each, so counter 12 shows cell 2
  // from row 32.
  const int64_t cellHeight = cursorHeight / cursorFrames;
  const int64_t cell = std::min(cursorCounter / kCursorFramesPerCell, cursorFrames - 1);
  // The window's width setting serves as the cursor's centre, and its height setting as the
  // distance below messageWindowY.
  const int32_t centreX = gSystem.messageWindowWidth;
  const bool automatic = gSystem.messageWindowY == -1;
  // Kept between the top edge and 14.5/15 of the screen height, 464 of 480.
  const int64_t setTop = std::max<int64_t>(
      0, std::min<int64_t>(int64_t(gScreenHeight * 14.5 / 15), int64_t{gSystem.messageWindowY} + gSystem.messageWindowHeight));
  const int64_t autoTop = int64_t(gScreenHeight * 14.2 / 15);
  const int srcY = int(cell * cellHeight);
  if (gScreenScale != 2) {
    const int64_t top = automatic ? autoTop : setTop;
    platform::DrawImageRect(centreX - cursorWidth / 2, int(top), 0, srcY, cursorWidth, int(cellHeight), cursorImage,
                            true);
    return;
  }
  // The cell becomes an image of its own for stretching and is deleted after drawing, or each
  // frame would leave one behind.
  const int sub = platform::DeriveImage(0, srcY, cursorWidth, int(cellHeight), cursorImage);
  const int64_t top = automatic ? autoTop : setTop * gScreenScale;
  const int left = (centreX - cursorWidth / 2) * gScreenScale;
  // Subtracting the halved width keeps odd widths whole: 15 spans from 7 left of the centre to 8
  // right of it.
  const int right = (centreX + cursorWidth - cursorWidth / 2) * gScreenScale;
  const int64_t bottom = top + int64_t{cursorHeight} * gScreenScale / cursorFrames;
  platform::DrawStretched(left, int(top), right, int(bottom), sub, true);
  platform::DeleteImage(sub);
}
