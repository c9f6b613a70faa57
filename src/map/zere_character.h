#pragma once
// One character of the map: the player, a party follower or a map event. Logical positions are in
// half-tiles, drawn positions in quarter pixels; directions as on a numeric keypad (2 down, 4 left, 6 right,
// 8 up, 1 3 7 9 the diagonals). Ids: -2 the player, -3..-7 the followers, 0 and above a map event.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/move_route.h"
#include "platform/made_in_main.h"

class CharacterSprite;
class SaveBuffer;

// Bytes of the shortest character record a save file can hold (the fields every version has, empty texts,
// lists and routes); counts of records are checked against it.
constexpr int64_t CHARACTER_RECORD_MIN_BYTES = 73;

class Zere_Character {
 public:
  Zere_Character();
  explicit Zere_Character(platform::EmptyAtStart) : optionBytes() {}
  virtual ~Zere_Character() = default;
  Zere_Character(const Zere_Character&) = default;
  Zere_Character& operator=(const Zere_Character&) = default;
  Zere_Character(Zere_Character&&) noexcept = default;
  Zere_Character& operator=(Zere_Character&&) noexcept = default;

  // A map event chooses its page again (keepCurrentPage: settle the page in force before a change).
  virtual void Refresh(int32_t keepCurrentPage) { (void)keepCurrentPage; }

  // Takes over the game-wide settings: collision box, step size, base and idle patterns.
  void ApplyZereSettings();

  // Drawn position (character_screen.cpp). IsMoving also stores its answer in `moving`.
  bool IsMoving();
  int32_t GetScreenX(bool wrap) const;
  int32_t GetScreenY(bool wrap) const;
  int32_t GetScreenBaseY() const;

  // Passability of a step of the step size from (x, y) in direction d (0 or 10: the cell itself).
  bool CanPass(int32_t x, int32_t y, int32_t d) const;
  // Places the character on the cell (unitIsHalfTile 0: tiles); positions beyond the map's far edges are
  // reported and clamped, negative ones stay.
  void MoveTo(int32_t x, int32_t y, int32_t unitIsHalfTile);

  // One step; `turn` faces the direction even when the step is blocked.
  void MoveDown(bool turn) { MoveStraight(2, turn); }
  void MoveLeft(bool turn) { MoveStraight(4, turn); }
  void MoveRight(bool turn) { MoveStraight(6, turn); }
  void MoveUp(bool turn) { MoveStraight(8, turn); }
  void MoveDownLeft(bool turn) { MoveDiagonal(1, turn); }
  void MoveDownRight(bool turn) { MoveDiagonal(3, turn); }
  void MoveUpLeft(bool turn) { MoveDiagonal(7, turn); }
  void MoveUpRight(bool turn) { MoveDiagonal(9, turn); }
  // The step of any of the eight directions; other values do nothing.
  void MoveInDirection(int32_t d, bool turn);

  // Per frame: jump, slide, animation, effects, route wait, history (character_update.cpp).
  void Update();
  void UpdateSlide();

  void SetGraphic(const std::string& file);
  void SetLayeredGraphic(const std::string& file, int32_t slot);

  // Composite moves (character_moves.cpp, character_turns.cpp, character_pixels.cpp).
  void MoveRandom();
  void MoveTowardPlayer();
  void MoveAwayFromPlayer();
  bool MoveToward(bool byCharacter, int32_t a, int32_t b);
  void MoveBackward();
  void Jump(int32_t dx, int32_t dy);
  void TurnClockwise();
  void TurnCounterClockwise();
  void TurnTowardPlayer();
  void TurnAwayFromPlayer();
  void FaceVector(int32_t dx, int32_t dy);
  void ShiftPixels(int32_t dx, int32_t dy);

  // Faces d unless the direction is fixed; a change restarts the frames since the last step.
  void Face(int32_t d);
  // Faces diagonal d (1, 3, 7, 9); a four-direction sheet shows the side it faces or the vertical part.
  void FaceDiagonal(int32_t d);

  // Route executor (move_route_runner.cpp). Runs the current route for this frame.
  void RunForcedMoveRoute();
  // Reports misused arguments of the current route; installs nothing.
  void ValidateMoveRoute();
  // Installs a prepared route as a forced route, keeping the route in force to come back to, and runs it
  // once at once (twice with the route no-wait setting).
  void StartForcedMoveRoute(MoveRoute prepared);
  // The save record (character_save.cpp), written the same in both passes. Load keeps the fields an older
  // file lacks and stops with false at the first field past the end (the buffer's overrun flag set).
  bool Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer);

  bool IsPartyMember() const { return isPlayer || isFollower; }
  bool IsVisible() const { return !graphic.empty() || tile >= 0; }
  // Tells the live map that the logical position changed (its event index follows map events).
  void NotePositionChange() const;

  std::string graphic;  // character sheet; empty: none
  int32_t id = -2;
  int32_t x = 0, y = 0;            // half-tiles
  int32_t drawnX = 0, drawnY = 0;  // quarter pixels
  int32_t tile = -1;               // tile drawn instead of a sheet; -1 none
  int16_t opacity = 255;
  int16_t blendMode = 0;
  int16_t direction = 2;
  int16_t pattern = 1;
  int16_t idlePattern = 0;
  int16_t pageDirection = 2;
  int16_t graphicKind = 0;  // 1 "T.png", 2 "TX.png", -1 "$.png", else 0
  uint8_t forcedRoute = 0;  // a route of the move-route command runs
  uint8_t passThrough = 0;
  uint8_t isPlayer = 0;
  uint8_t eightDirectionSheet = 0;
  int16_t moveType = 0;  // 0 none, 1 custom route, 2 random, 3 toward the player
  int16_t speed = 3;
  int16_t animationSpeed = 2;
  int16_t frequency = 6;
  int16_t animationPhase = 0;
  int16_t basePattern = 0;
  int32_t framesSinceStep = 0;
  int32_t jumpRemaining = 0;
  int32_t jumpHalf = 0;
  int32_t wait = 0;
  int32_t savedDirection = 0;  // the facing before an event start turned it toward the player
  MoveRoute route;
  MoveRoute savedRoute;
  int16_t routeIndex = 0;
  int16_t savedRouteIndex = 0;
  uint8_t walkingAnimation = 1;
  uint8_t steppingAnimation = 0;
  uint8_t directionFixed = 0;
  uint8_t drawnAbove = 0;
  uint8_t turnedTowardPlayer = 0;  // the main interpreter runs this map event
  int32_t stepSize = 1;            // half-tiles per step
  uint8_t collisionUp = 0;         // the collision box also covers the half-row above
  uint8_t slideAlongWalls = 0;
  uint8_t slideRequest = 0;
  int16_t shadowLoaded = -1;
  uint8_t erased = 0;
  uint8_t isFollower = 0;
  uint8_t stepRecorded = 0;
  uint8_t moving = 0;
  uint8_t movingBefore = 0;
  int32_t height = 0;  // pixels drawn higher
  std::vector<int32_t> reservedList;
  int32_t cellWidth = 0, cellHeight = 0;
  std::array<int32_t, 3> colourTone{0, 1, 0};  // packed colour, total ticks, ticks left
  // amplitude x, amplitude y, count, half period, counter, offset x, offset y
  std::array<int32_t, 7> vibration{0, 0, 0, 1, 0, 0, 0};
  std::array<int32_t, 4> flash{};  // packed colour, period, counter, mode
  int32_t lastStepDirection = 0;
  uint8_t movingTwoBefore = 0;
  std::vector<uint8_t> optionBytes{0};     // byte 0: shadow number (255 none)
  std::vector<int32_t> stepHistory;        // player only, newest first
  std::array<int32_t, 4> opacityChange{};  // target, start, ticks left, total
  std::vector<std::string> layeredGraphics;
  int32_t forcedCell = 0;
  int32_t walkingInPlace = 0;
  int32_t layersChanged = 0;
  uint8_t maskMode = 0;
  CharacterSprite* sprite = nullptr;  // back link, not owned
  int32_t shiftX = 0, shiftY = 0;     // pixels within the cell, 0..T/2-1
  int32_t pixelMoved = 0;
  int32_t halfTileCrossed = 0;
  int32_t pixelTotalX = 0, pixelTotalY = 0;
  int32_t drawnDeltaX = 0, drawnDeltaY = 0;  // pixels
  std::array<int32_t, 4> drawnDeltaHistory{};
  std::vector<int32_t> pixelHistoryX, pixelHistoryY;
  uint8_t pixelHistoryChanged = 0;
  double animationCounter = 0.0;

 protected:
  void MoveStraight(int32_t d, bool turn);
  void MoveDiagonal(int32_t d, bool turn);
  // The player keeps its steps for the followers; other characters keep nothing.
  virtual void RecordStep(int32_t d) { (void)d; }
  // The route executor; `pageRoute`: a map event's own route (its steps 0-7 and codes 16, 17 and 19 test
  // touches; other argument conversions).
  void RunRoute(bool pageRoute);
  // Executes one route step with its converted arguments; false when the step ends the frame.
  bool ExecuteRouteStep(uint8_t code, const std::vector<int32_t>& args);
  // Called before each step while `touchOnSteps` is set (map events test their touches here).
  virtual void TouchBeforeStep(int32_t d) { (void)d; }
  uint8_t touchOnSteps = 0;
  // The display origin follows the player's drawn move from (oldDrawnX, oldDrawnY) past the camera's
  // centre lines.
  void FollowWithCamera(int32_t oldDrawnX, int32_t oldDrawnY);

 private:
  bool CanPassOnce(int32_t x, int32_t y, int32_t d) const;
  void StepBy(int32_t dx, int32_t dy);
  void UpdateJump();
  void UpdateVibration();
  void UpdateAnimation();
  void ShiftAxis(bool horizontal, int32_t delta);
};

// Whether no visible, solid map event covers the half-tile cell.
bool IsCellFreeOfEvents(int32_t x, int32_t y);

// Step offsets of direction d for step size s (0 for 0, 5 and 10).
int32_t StepDx(int32_t d, int32_t s);
int32_t StepDy(int32_t d, int32_t s);
// A half-tile position moved by `step`, saturating at the ends of the int range: on a looping map a position
// grows with every step, and a saved one may lie anywhere.
int32_t MovedPosition(int32_t position, int32_t step);
