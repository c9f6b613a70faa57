/*
 * Runs the player's choice from pending text to written result. Each Update advances the blink and
 * cursor counters, waits out a message and the open delay, then lets Open lay out the text and
 * Place position it. Later frames read keys and mouse until Close hands selection + 2 to the
 * waiting interpreter. The scene controller carries the request in and the result out, so Close
 * must clear it before new choices are taken. Draw works from the state Update left, turning the
 * geometry's game pixels into screen pixels.
 */
#include "text/choice_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "files/image_cache.h"
#include "messages/translate.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/image.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "text/nine_cells.h"
#include "text/window_hooks.h"
#include "text/window_images.h"
#include "text/window_typewriter.h"

Zere_ChoiceWindow* gChoiceWindow = nullptr;

namespace {

constexpr int32_t kCursorFramesPerCell = 5;
// The counter moves by 3 and 140 is no multiple of 3, so successive rounds hit different values:
// 138 is followed by 1.
constexpr int32_t kBlinkPeriod = 140;
constexpr int32_t kOpenDelay = 4;
constexpr int32_t kFadeInStep = 64, kFadeOutStep = 60;
constexpr int32_t kContentPaddingBefore230 = 26;
// Selections that are no row. Close adds 2, so the interpreter receives 100, 101 or 102.
constexpr int32_t kExtraKey1 = 98, kExtraKey2 = 99, kForcedClose = 100;
constexpr int32_t kOptionExtraKey1 = 1, kOptionExtraKey2 = 2, kOptionForcedClose = 4;
constexpr int32_t kCancelDisabled = -1;

// The second remainder brings negative values into range: Wrap(-1, 4) goes -1, 3, 3. The count
// must not be 0.
int64_t Wrap(int64_t value, int64_t count) { return ((value % count) + count) % count; }

}  // namespace

Zere_ChoiceWindow::~Zere_ChoiceWindow() { FreeImages(); }

void Zere_ChoiceWindow::FreeImages() {
  for (std::vector<int>* cells : {&skinCells, &cursorCells}) {
    for (int handle : *cells) platform::DeleteImage(handle);
    cells->clear();
  }
  // Only the number is reset here, since LoadCursor put the handle itself in cursorCells.
  cursorImage = -1;
  skinLoaded = cursorLoaded = 0;
}

void Zere_ChoiceWindow::LoadImages() {
  FreeImages();
  const int skin = LoadImageFile(3, 3, &skinCells, false, WindowImageName(WINDOW_IMAGE_CHOICE_SKIN));
  // A skin that came back without cells is stored alone so that FreeImages still deletes it; with
  // one entry instead of ten it does not count as loaded.
  if (skin != -1 && skinCells.empty()) skinCells.push_back(skin);
  skinLoaded = skinCells.size() == 10;
  int width = 0, height = 0;
  if (skin != -1) platform::GetImageSize(skin, &width, &height);
  skinCornerWidth = width / 3;
  skinCornerHeight = height / 3;
  LoadCursor();
}

// The frame count comes from the database unchecked: after the report it is capped at what the image holds.
void Zere_ChoiceWindow::LoadCursor() {
  cursorFrames = WindowImageCount(WINDOW_IMAGE_CHOICE_CURSOR);
  cursorImage = LoadImageFile(1, 1, nullptr, false, WindowImageName(WINDOW_IMAGE_CHOICE_CURSOR));
  int width = 0, height = 0;
  if (cursorImage != -1) platform::GetImageSize(cursorImage, &width, &height);
  if (cursorImage != -1 && height / (3 * cursorFrames) == 0) {
    ShowRuntimeError(true, TranslateText(u"システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
                     TranslateText(u"選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
                     TranslateText(u"「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能性があります。"));
  }
  // With height 32 and a count of 12, 32 / 36 is 0, so the report appears and the count becomes
  // 10, giving corners 1 pixel high. The lower bound of 1 covers a missing image.
  cursorFrames = std::min<int64_t>(cursorFrames, std::max(1, height / 3));
  cursorCornerWidth = width / 3;
  cursorCornerHeight = int32_t(height / (3 * cursorFrames));
  cursorCounter = 0;
  if (cursorImage == -1) return;
  cursorCells.push_back(cursorImage);  // freed with the cells
  std::vector<int> cells;
  // On failure the whole image stays in cursorCells for freeing, and cursorLoaded keeps the 0 from
  // FreeImages, so Draw leaves the cursor out.
  if (!platform::SplitImageByCount(cursorImage, 3, int(3 * cursorFrames), &cells)) return;
  cursorCells.insert(cursorCells.end(), cells.begin(), cells.end());
  cursorLoaded = cursorCells.size() == size_t(1 + 9 * cursorFrames);
}

// The minimum of 1 keeps the remainders in Wrap and Open away from a division by 0.
int32_t Zere_ChoiceWindow::RowCount() const { return std::max(1, gSceneController.choiceCount); }

// The row count comes from the scene and the heights from the layout, so a row may have no line;
// it then counts as disabled.
bool Zere_ChoiceWindow::RowEnabled(int32_t row) const {
  const std::vector<int>& heights = textObject.Lines().lineHeights;
  return row >= 0 && size_t(row) < heights.size() && heights[size_t(row)] != 0;
}

void Zere_ChoiceWindow::Update() {
  SceneController& scene = gSceneController;
  blinkCounter = (blinkCounter + 3) % kBlinkPeriod;
  // Falls from 255 at counter 0 to 185 at 70, then rises again.
  blinkAlpha = 185 + std::abs(blinkCounter - 70);
  cursorCounter = (cursorCounter + 1) % (cursorFrames * kCursorFramesPerCell);
  // Stops at the smallest value, because decrementing it would overflow.
  if (fadeTimer > INT32_MIN) --fadeTimer;
  // Choices shown with a message wait until the message is fully shown.
  if (scene.choicesFollowMessage != scene.messageComplete) {
    // Any mismatch of the two flags ends up here, so choices without a message also wait while
    // messageComplete is set. The counters above keep running; fading and input stand still.
    scene.choiceCursor = -1;
    return;
  }
  if (openDelay > 0) {
    // A delay of 4 lasts four frames, or two at full opacity (4, 1, -2). Values below 0 are fine,
    // as the tests only ask for above 0 or below 1.
    openDelay -= opacity == 255 ? 3 : 1;
    return;
  }
  AdvanceWindowTypewriter(textObject);
  if (positioned && fadeIn) {
    // From 0 the skin is opaque after four frames: 64, 128, 192, 255.
    opacity = std::min(255, opacity + kFadeInStep);
  } else if (fadeTimer <= 0) {
    opacity = std::max(0, opacity - kFadeOutStep);
  }
  if (!open) {
    if (scene.pendingChoicesText.empty()) {
      if (positioned) positioned = 0, scene.windowOpen = 0;
      scene.choiceCursor = -1;
      return;
    }
    // These are set before Open, since Open may replace openDelay, or call Close, which must be
    // able to take the flags back.
    open = 1;
    scene.windowOpen = 1;
    positioned = 1;
    openDelay = kOpenDelay;
    if (!Open()) return;
    // Flag 0 keeps the skin at opacity 0 and shows the cursor at once; values other than 0 and 1
    // leave fadeIn as it was.
    if (gSystem.choiceWindowFlag == 0) fadeIn = 0, opacity = 0;
    if (gSystem.choiceWindowFlag == 1) fadeIn = 1;
    Place();
    return;
  }
  // Input and close requests both wait for the whole text.
  if (!TextFullyShown(textObject)) return;
  if (scene.closeChoicesRequest) {
    // Without this option a requested close returns the row selected at that moment.
    if (scene.choiceFlags & kOptionForcedClose) selection = kForcedClose;
    Close();
    return;
  }
  ReadKeys();
  scene.choiceCursor = selection;
}

// Each input that applies acts, in this order; several can act in one frame.
void Zere_ChoiceWindow::ReadKeys() {
  const SceneController& scene = gSceneController;
  const int32_t direction = gInput.direction4Repeat;
  for (int32_t step : {-1, 1}) {
    if (direction != (step < 0 ? 8 : 2)) continue;
    MoveSelection(step);
    PlayWindowSe(gSystem.choiceCursorSe);
  }
  // The first close sets the result slot to -1, so a second one in the same frame changes
  // selection and plays its sound but writes no further result.
  if (gInput.actionPressed[ACTION_CONFIRM]) CloseWith(selection, gSystem.choiceDecideSe);
  if (scene.choiceCancelCase != kCancelDisabled && gInput.actionPressed[ACTION_CANCEL]) {
    CloseWith(scene.choiceCancelCase, gSystem.choiceCancelSe);
  }
  if ((scene.choiceFlags & kOptionExtraKey1) && gInput.actionPressed[ACTION_SUB]) {
    CloseWith(kExtraKey1, gSystem.choiceCancelSe);
  }
  if ((scene.choiceFlags & kOptionExtraKey2) && gInput.actionPressed[ACTION_BUTTON11]) {
    CloseWith(kExtraKey2, gSystem.choiceCancelSe);
  }
  // The mouse comes last, so a pointer over an enabled row overrules the row the direction keys
  // just chose.
  if (gSystem.mouseMode == 1) ReadMouse();
}

// The mouse position and the cursor rectangles are both in game pixels.
void Zere_ChoiceWindow::ReadMouse() {
  const int32_t rows = RowCount();
  for (int32_t row = 0; row < rows; ++row) {
    if (!RowEnabled(row) || size_t(row) >= textObject.Lines().lineTops.size()) continue;
    const ChoiceRect r = RowCursor(row);
    if (gInput.mouseX > r.left && gInput.mouseX < r.right && gInput.mouseY > r.top && gInput.mouseY < r.bottom) {
      selection = row;
      break;
    }
  }
  // Takes the current selection, even when the pointer is over no row.
  if (gInput.mousePressed[MOUSE_LEFT]) CloseWith(selection, gSystem.choiceDecideSe);
  if (gInput.mousePressed[MOUSE_RIGHT] && gSceneController.choiceCancelCase != kCancelDisabled) {
    CloseWith(gSceneController.choiceCancelCase, gSystem.choiceCancelSe);
  }
}

// One row on (wrapping), then on past rows of height 0, at most a full round.
void Zere_ChoiceWindow::MoveSelection(int32_t step) {
  const int64_t count = RowCount();
  selection = int32_t(Wrap(int64_t{selection} + step, count));
  // With four rows and row 3 disabled, going up from row 0 reaches 3, then 2. If no row is
  // enabled, the full round ends where the first step landed.
  for (int64_t i = 0; i < count && !RowEnabled(selection); ++i) selection = int32_t(Wrap(int64_t{selection} + step, count));
}

void Zere_ChoiceWindow::CloseWith(int32_t result, int32_t se) {
  // Must precede Close, which reads selection for the result.
  selection = result;
  Close();
  PlayWindowSe(se);
}

bool Zere_ChoiceWindow::Open() {
  SceneController& scene = gSceneController;
  const int32_t rows = RowCount();
  selection = std::clamp(gSystem.choiceInitialCursor, 0, rows - 1);
  // The initial cursor serves one opening; the next starts at row 0 unless it is set again.
  gSystem.choiceInitialCursor = 0;
  if (scene.choicesFollowMessage) openDelay = gSystem.messageOpenDelay;
  textObject.appliedText.clear();
  textObject.sourceText = scene.pendingChoicesText;
  const uint8_t instant = textObject.instant;
  // Set only for this layout, whose line tables the rest of Open reads, and then restored.
  textObject.instant = 1;
  textObject.LayoutAndDraw(0, 0.0, 1.0, 1.0);
  textObject.instant = instant;
  if (textObject.Lines().lineTops.empty()) {
    // A disabled cancel goes in as -1, so the interpreter then receives 1.
    selection = scene.choiceCancelCase;
    Close();
    scene.choiceCursor = selection;
    return false;
  }
  // Searches forward from the initial row: starting at 2 of 4 it tries 2, 3, 0, 1. With none
  // enabled the initial row stays.
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t row = (selection + k) % rows;
    if (RowEnabled(row)) {
      selection = row;
      break;
    }
  }
  const std::vector<int>& widths = textObject.Lines().lineWidths;
  geometry.contentWidth = widths.empty() ? -1 : *std::max_element(widths.begin(), widths.end());
  const TextLineMetrics& lines = textObject.Lines();
  const size_t last = lines.lineTops.size() - 1;
  // A last top of 48 with height 24 gives 72, or 98 with the older padding. The check for empty
  // lineTops above keeps the index valid.
  geometry.contentHeight = lines.lineTops[last] + (last < lines.lineHeights.size() ? lines.lineHeights[last] : 0);
  if (gDataVersion < CHOICE_MARGIN_VERSION) {
    geometry.contentWidth += kContentPaddingBefore230;
    geometry.contentHeight += kContentPaddingBefore230;
  }
  return true;
}

// Copies the settings at each opening, so a new position or margin takes effect with the next one.
// It needs the content size that Open measured.
void Zere_ChoiceWindow::Place() {
  geometry.tileSize = gTileSize;
  geometry.screenScale = gScreenScale;
  geometry.dataVersion = gDataVersion;
  geometry.marginX = gSystem.choiceCursorValueA;
  geometry.marginY = gSystem.choiceCursorValueB;
  geometry.Place(gSystem.choiceWindowX, gSystem.choiceWindowY);
  int64_t x = 0, y = 0;
  geometry.TextOrigin(&x, &y);
  textObject.originX = float(x);
  textObject.originY = float(y);
}

void Zere_ChoiceWindow::Close() {
  SceneController& scene = gSceneController;
  textObject.sourceText.clear();
  open = 0;
  positioned = 0;
  // Row 0 is written as 2. This must run before the slot and interpreter are cleared below; a
  // negative slot means there is nothing to release.
  if (scene.choiceResultSlot >= 0) ReleaseWindowWaiter(scene.choiceInterpreter, scene.choiceResultSlot, selection + 2);
  scene.pendingChoicesText.clear();
  scene.choiceResultSlot = -1;
  scene.choiceInterpreter = nullptr;
  scene.choicesPending = 0;
  scene.windowOpen = 0;
  scene.closeChoicesRequest = 0;
  scene.messageCloseRequest = 0;
  fadeTimer = 0;
  opacity = 0;
  scene.closeMessageAfterChoices = scene.choicesFollowMessage ? 1 : 0;
}

ChoiceRect Zere_ChoiceWindow::RowCursor(int32_t row) const {
  // A row without a line yields 0 for its top and height instead of reading past the tables.
  const auto at = [row](const std::vector<int>& v) { return row >= 0 && size_t(row) < v.size() ? v[size_t(row)] : 0; };
  return geometry.Cursor(at(textObject.Lines().lineTops), at(textObject.Lines().lineHeights));
}

void Zere_ChoiceWindow::Draw() {
  if (!positioned) return;
  const int64_t scale = gScreenScale;
  if (opacity != 0 && skinLoaded) {
    platform::SetBlendMode(opacity == 255 ? platform::BLEND_NONE : platform::BLEND_ALPHA, opacity);
    const ChoiceRect r = geometry.Skin();
    DrawNineCells(&skinCells[1], r.left * scale, r.top * scale, r.right * scale, r.bottom * scale, skinCornerWidth,
                  skinCornerHeight);
  }
  // During a fade-in the cursor waits until the skin is opaque.
  if ((fadeIn == 0 || opacity == 255) && selection >= 0 && cursorLoaded) {
    const int64_t mode = int64_t{gSystem.choiceWindowValue} + 1;
    // A mode above 255, or one that SetBlendMode refuses, falls back to plain alpha.
    if (mode > 255 || !platform::SetBlendMode(int(mode), blinkAlpha)) platform::SetBlendMode(platform::BLEND_ALPHA, blinkAlpha);
    // With three frames, counter 14 gives frame 2, whose nine cells start at index 19, after the
    // whole image at 0.
    const int64_t frame = std::min(cursorCounter / kCursorFramesPerCell, cursorFrames - 1);
    const ChoiceRect r = RowCursor(selection);
    DrawNineCells(&cursorCells[size_t(1 + 9 * frame)], r.left * scale, r.top * scale, r.right * scale,
                  r.bottom * scale, cursorCornerWidth, cursorCornerHeight);
  }
  platform::SetBlendMode(platform::BLEND_NONE, 255);
  // The text waits for the open delay to run out.
  if (openDelay < 1) textObject.LayoutAndDraw(1, 0.0, 1.0, 1.0);
}
