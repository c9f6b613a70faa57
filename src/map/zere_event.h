#pragma once
// A map event on the live map: a character made from the map file's event. Its current page (the highest
// whose start conditions hold) decides its look, movement settings, route, start kind and program; a
// parallel page runs in the event's own interpreter, which the interpreter layer makes and runs through
// gMapEventInterpreters.

#include <cstdint>
#include <vector>

#include "data/event_command.h"
#include "data/map_data.h"
#include "map/zere_character.h"
#include "state/opaque_owner.h"

class Zere_Interpreter;
class Zere_Event;

// What map events need of the interpreter layer, installed by it (runtime/layer_hooks.cpp). Without them
// the main interpreter counts as idle and parallel pages do not run.
struct MapEventInterpreters {
  bool (*mainRunsEvent)() = nullptr;                                     // the main interpreter runs an event
  void (*makeParallel)(OpaqueOwner<Zere_Interpreter>& owner) = nullptr;  // a fresh, cleared parallel one
  void (*runParallel)(Zere_Event& event) = nullptr;  // restarts an idle page program, then one update
  // Checks the event's route with the execution point set to the event (no common event, no line, no
  // current interpreter) and restores the point after, so that its reports name the event.
  void (*validateRouteAtEvent)(Zere_Event& event) = nullptr;
};
extern MapEventInterpreters gMapEventInterpreters;
bool MainInterpreterRunsEvent();

class Zere_Event : public Zere_Character {
 public:
  Zere_Event() = default;
  // Event `data` of map `mapId`, placed on its tile (half a tile up or left as its page asks), with the page
  // whose conditions hold applied.
  Zere_Event(const MapEventData& data, int32_t mapId);

  // Chooses the page again and applies it (keepCurrentPage: the page in force stays current).
  void Refresh(int32_t keepCurrentPage) override;
  // Per frame: erase fade, the character update, automatic movement, touches, the loop wrap and the
  // parallel page.
  void Update();
  // Invisible or pass-through, on a passable cell: the player may stand on it; else the event is solid.
  bool CanBeEntered() const;
  // The event-touch test for a step toward (x, y).
  void CheckEventTouch(int32_t toX, int32_t toY);
  // The per-frame touch test of the player standing in range, and the automatic start request.
  void CheckTouchHere();
  // The event's own steps: the character's, each preceded by the touch test.
  void MoveDown(bool turn) { StepWithTouch(2, turn); }
  void MoveLeft(bool turn) { StepWithTouch(4, turn); }
  void MoveRight(bool turn) { StepWithTouch(6, turn); }
  void MoveUp(bool turn) { StepWithTouch(8, turn); }
  void MoveDownLeft(bool turn) { StepWithTouch(1, turn); }
  void MoveDownRight(bool turn) { StepWithTouch(3, turn); }
  void MoveUpLeft(bool turn) { StepWithTouch(7, turn); }
  void MoveUpRight(bool turn) { StepWithTouch(9, turn); }
  void MoveRandom();
  void MoveTowardPlayer();
  // A step without turn in the facing direction (nothing for facings outside 1-9 or 5).
  void MoveForward();
  // Runs the page's own route (move type 1) for this frame; its steps 0-7 and codes 16, 17 and 19 test
  // touches.
  void RunCustomRoute() { RunRoute(true); }

  MapEventData data;  // the event as the map file holds it
  int32_t mapId = -1;
  OpaqueOwner<Zere_Interpreter> parallel;  // held while the current page's start kind is parallel
  int32_t currentPage = -1;
  int32_t appliedPage = -1;
  EventPage page;         // copy of the current page
  int32_t startKind = 0;  // 0 confirm key, 1 automatic, 2 parallel, 3 player touch, 4 event touch
  uint8_t startRequest = 0;
  std::vector<EventCommand> commands;  // the current page's program
  int32_t eraseTicks = -1;             // ticks left of the erase fade; -1: no erase runs
  int32_t eraseLength = -1;
  int32_t eraseOpacity = 255;

  bool IsBeingErased() const { return eraseLength != -1 || erased; }
  // Touch range of the current page in half-tiles (extra option bytes 1 and 2); 0 without a page or bytes.
  int32_t TouchRangeX() const { return TouchRangeByte(1); }
  int32_t TouchRangeY() const { return TouchRangeByte(2); }
  // Asks the main interpreter to start the event, unless an erase runs or the page has no program.
  void RequestStart() {
    if (eraseLength == -1 && !commands.empty()) startRequest = 1;
  }

 protected:
  void TouchBeforeStep(int32_t d) override;

 private:
  void StepWithTouch(int32_t d, bool turn);
  int32_t ChoosePage() const;
  void ApplyPage(int32_t n);
  void ApplyPageLook(const EventPage& p);
  void TakePageProgram();
  void UpdateErase();
  void MoveAutomatically();
  void CheckPixelTouch();
  void WrapAroundLoops();
  bool PlayerInTouchRange(int32_t cx, int32_t cy, int32_t belowReach) const;
  int32_t TouchRangeByte(size_t k) const {
    return currentPage >= 0 && optionBytes.size() >= 3 ? optionBytes[k] : 0;
  }
};
