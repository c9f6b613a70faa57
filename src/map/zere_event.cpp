// A map event's construction and its page choice: the page whose conditions hold is applied (look,
// movement settings, route) and its program and start kind are taken.

#include "map/zere_event.h"

#include <algorithm>

#include "data/basic_data.h"
#include "data/page_conditions.h"
#include "map/character_settings.h"
#include "map/map_frame_context.h"
#include "state/data_version.h"
#include "state/startup_globals.h"

MapEventInterpreters gMapEventInterpreters;

bool MainInterpreterRunsEvent() {
  return gMapEventInterpreters.mainRunsEvent && gMapEventInterpreters.mainRunsEvent();
}

namespace {

constexpr uint8_t BIT_STEPPING = 0x01, BIT_WALKING = 0x02, BIT_DIRECTION_FIX = 0x04, BIT_PASS_THROUGH = 0x08,
                  BIT_DRAWN_ABOVE = 0x10, BIT_COLLISION_UP = 0x20, BIT_HALF_UP = 0x40, BIT_HALF_LEFT = 0x80;

uint8_t Bit(uint8_t bits, uint8_t bit) { return (bits & bit) ? 1 : 0; }

}  // namespace

// If no page holds, Refresh returns at once, since both page numbers already stand at -1; the
// passThrough set here is then what leaves the event passable.
Zere_Event::Zere_Event(const MapEventData& source, int32_t map) : data(source), mapId(map) {
  id = data.id;
  isPlayer = 0;
  passThrough = 1;
  MoveTo(data.x, data.y, 0);
  if (!data.pages.empty()) {
    // Page 0 supplies the half-tile offset when no page's conditions hold, and Refresh does not
    // take the offset again. With data.y = 5 and BIT_HALF_UP, y becomes 2 * 5 - 1 = 9 half-tiles.
    const int32_t offsetPage = std::max(0, ChoosePage());
    const uint8_t bits = data.pages[size_t(offsetPage)].route.options[4];
    if (bits & BIT_HALF_UP) y = int32_t(2 * int64_t{data.y} - 1);
    if (bits & BIT_HALF_LEFT) x = int32_t(2 * int64_t{data.x} - 1);
    drawnX = int32_t(int64_t{x} * gTileSize * 2);
    drawnY = int32_t(int64_t{y} * gTileSize * 2);
    NotePositionChange();
  }
  Refresh(0);
}

// Tests from the last page down: if pages 0 and 1 of three hold, the result is 1. It is -1 when
// none holds or there are no pages.
int32_t Zere_Event::ChoosePage() const {
  for (size_t i = data.pages.size(); i-- > 0;) {
    if (TestPageConditions(data.pages[i].conditions, id)) return int32_t(i);
  }
  return -1;
}

void Zere_Event::Refresh(int32_t keepCurrentPage) {
  int32_t n = erased ? -1 : ChoosePage();
  // From data version 323 a fade keeps its page; its end (erased) leaves none.
  if (!erased && gDataVersion >= 323 && eraseTicks >= 0) n = currentPage;
  // Both numbers must match, because a refresh with keepCurrentPage can leave them apart, say
  // currentPage 0 and appliedPage 2. A later Refresh(0) that chooses 2 then takes the program
  // without applying the page again.
  if (n == currentPage && n == appliedPage) return;
  bool changed = false;
  if (!keepCurrentPage && n != currentPage) {
    // A request still pending from the old page must not start the new page's program.
    startRequest = 0;
    if (n < 0) {
      currentPage = appliedPage = -1;
      ApplyPage(-1);
      appliedPage = -1;
      startKind = 0;
      commands.clear();
      parallel.reset();
      return;
    }
    page = data.pages[size_t(n)];
    currentPage = n;
    changed = true;
  }
  if (n != appliedPage) ApplyPage(n);
  if (changed) TakePageProgram();
}

void Zere_Event::ApplyPage(int32_t n) {
  appliedPage = n;
  if (n < 0 || size_t(n) >= data.pages.size()) {
    tile = -1;
    SetGraphic("");
    layeredGraphics.clear();
    layersChanged = 1;
    passThrough = 1;
    moveType = 0;
    return;
  }
  const EventPage& p = data.pages[size_t(n)];
  tile = p.tileNumber;
  if (!gMapFrame.keepLoadedEvents) ApplyPageLook(p);
  // Applying a page ends a running fade. This comes before TakePageProgram, which lets an
  // automatic page ask to start only while eraseLength is -1.
  eraseTicks = eraseLength = -1;
  const uint8_t bits = p.route.options[4];
  collisionUp = Bit(bits, BIT_COLLISION_UP);
  directionFixed = Bit(bits, BIT_DIRECTION_FIX);
  passThrough = Bit(bits, BIT_PASS_THROUGH);
  drawnAbove = Bit(bits, BIT_DRAWN_ABOVE);
  optionBytes = p.options.empty() ? std::vector<uint8_t>{0} : p.options;
  stepSize = CharacterByte(BYTE_STEP_SIZE) == 1 ? 2 : 1;
}

// What a page sets that a loaded game keeps: look, movement settings, facing, pattern and route.
void Zere_Event::ApplyPageLook(const EventPage& p) {
  SetGraphic(p.graphicFile);
  const auto& o = p.route.options;
  steppingAnimation = Bit(o[4], BIT_STEPPING);
  walkingAnimation = Bit(o[4], BIT_WALKING);
  opacity = p.opacity;
  blendMode = p.blendMode;
  moveType = o[0];
  speed = o[2];
  frequency = o[3];
  animationSpeed = o[1];
  if (gDataVersion < 317) {
    // Before 317 the page's direction is compared with the last page's, not with the present
    // facing. An event turned from 2 to 4 keeps 4 when the new page also says 2; from 317 on it
    // turns back to 2.
    if (p.direction != pageDirection) {
      pageDirection = direction = p.direction;
      savedDirection = 0;
    }
    if (p.pattern != idlePattern) idlePattern = pattern = p.pattern;
  } else {
    if (p.direction != direction) {
      direction = p.direction;
      savedDirection = 0;
    }
    pageDirection = direction;
    pattern = p.pattern;
    idlePattern = pattern;
  }
  if (!forcedRoute) {
    route = p.route;
    routeIndex = 0;
    forcedRoute = 0;
    if (gMapEventInterpreters.validateRouteAtEvent) {
      gMapEventInterpreters.validateRouteAtEvent(*this);
    } else {
      ValidateMoveRoute();
    }
  } else {
    // A forced route goes on undisturbed; the new page's route waits in savedRoute, to begin at
    // its first step.
    savedRoute = p.route;
    savedRouteIndex = 0;
  }
}

void Zere_Event::TakePageProgram() {
  startKind = page.conditions.startKind;
  commands = page.commands;
  // Drops the interpreter of the page left behind, so that one is held only if the new start kind
  // is 2. The commands are already copied, as the automatic start below tests them.
  parallel.reset();
  if (startKind == 2 && gMapEventInterpreters.makeParallel) gMapEventInterpreters.makeParallel(parallel);
  if (startKind == 4 && !MainInterpreterRunsEvent()) CheckTouchHere();
  if (startKind == 1 && !commands.empty() && eraseLength == -1) startRequest = 1;
}
