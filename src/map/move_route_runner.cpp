// The route executor: runs a character's current route step by step over successive frames, with the
// arguments made absolute for the executing character, and the checks of a route's arguments.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/basic_data.h"
#include "data/database.h"
#include "map/character_settings.h"
#include "map/map_frame_context.h"
#include "map/zere_character.h"
#include "map/zere_map.h"
#include "messages/translate.h"
#include "sound/sound_manager.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/random.h"
#include "state/startup_globals.h"
#include "variables/zere_variables.h"

namespace {

// Both bits are tested in route.options[5]: repeat once the index has left the route, skip when a
// movement step has been tried.
constexpr uint8_t ROUTE_REPEAT = 0x01;
constexpr uint8_t ROUTE_SKIP = 0x02;

bool InRange(int32_t a, int32_t low, int32_t high) { return a >= low && a <= high; }
bool IsSelfVariable(int32_t a) { return InRange(a, 1100000, 1199999); }
bool IsCommonSelfVariable(int32_t a) { return InRange(a, 1600000, 1699999); }

bool IsMovementCode(uint8_t code) {
  // After one of these codes RunRoute ends its call and may keep the index where it is, so the
  // same step is tried again.
  return code <= 7 || (code >= 16 && code <= 21) || code == 53 || code == 54;
}
bool IsTurnCode(uint8_t code) { return (code >= 8 && code <= 15) || (code >= 22 && code <= 27); }
// The codes of a page route that use the event's own steps, which test touches: the steps, the random
// step, the step toward the player and the forward step.
bool IsTouchingCode(uint8_t code) { return code <= 7 || code == 16 || code == 17 || code == 19; }

void ReportRouteMisuse(const char16_t* text) {
  ShowRuntimeError(true, TranslateText(text), "", CurrentEventLocation());
}

constexpr const char16_t* kCommonSelfText = u"[動作指定]ではコモンセルフ変数を利用できません。";

// Argument `a` made absolute for the character with id `id`; a page route converts only self and common
// self variables and reports the latter.
int32_t ConvertArgument(int32_t a, int32_t id, bool pageRoute) {
  // The last digit picks the variable and the id picks its owner: for id 12, 1100003 becomes
  // 1000000 + 120 + 3 = 1000123. A negative id gives 0.
  if (IsSelfVariable(a)) return id < 0 ? 0 : int32_t(1000000 + 10 * int64_t{id} + a % 10);
  if (!pageRoute && InRange(a, 9190000, 9199999)) return int32_t(9100000 + 10 * int64_t{id} + a % 10);
  if (IsCommonSelfVariable(a)) {
    // A forced route has this reported by ValidateMoveRoute at its start, so only a page route
    // reports here; both go on with 0.
    if (pageRoute) ReportRouteMisuse(kCommonSelfText);
    return 0;
  }
  return a;
}

// A missing argument reads as 0, so a step with too few arguments never indexes past the list.
int32_t Arg(const std::vector<int32_t>& args, size_t k) { return k < args.size() ? args[k] : 0; }
int32_t Value(const std::vector<int32_t>& args, size_t k) { return gVariables.GetValue(Arg(args, k)); }
// Used as written, without a variable lookup, and cut to its low 16 bits: 65537 gives 1.
int16_t Literal16(const std::vector<int32_t>& args, size_t k) { return int16_t(Arg(args, k)); }

// The facing of code 25: r mod 8 or r mod 4 indexes this list.
constexpr int32_t kRandomFacings[8] = {8, 6, 4, 2, 1, 3, 7, 9};

}  // namespace

void Zere_Character::RunForcedMoveRoute() { RunRoute(false); }

// Runs steps until one ends the call: a movement or turn step, a step that leaves a wait above 0,
// or the end of the route. Other steps follow one another within the same call.
void Zere_Character::RunRoute(bool pageRoute) {
  const bool mayRun = jumpRemaining < 1 && !IsMoving();
  // A page route never runs on during a jump or a move; a forced route does while routeNoWait is
  // set.
  if (!mayRun && (pageRoute || !gMapFrame.routeNoWait)) return;
  std::vector<int32_t> args;
  while (wait <= 0) {
    if (routeIndex < 0 || size_t(routeIndex) >= route.steps.size()) {
      // The return below also applies to a repeating route, which starts over at the next call.
      // Without it, a repeating route with no steps would loop here forever.
      if (route.options[5] & ROUTE_REPEAT) {
        routeIndex = 0;
      } else if (forcedRoute) {
        forcedRoute = 0;
        route = savedRoute;
        routeIndex = savedRouteIndex;
        // An empty savedRoute marks the slot as free; StartForcedMoveRoute tests this before
        // saving.
        savedRoute.steps.clear();
      }
      framesSinceStep = 0;
      return;
    }
    const MoveCommand& step = route.steps[size_t(routeIndex)];
    const uint8_t code = step.code;
    // Conversion works on a copy, so the stored route keeps its relative arguments and they are
    // converted anew on every pass.
    args.assign(step.args.begin(), step.args.end());
    for (int32_t& a : args) a = ConvertArgument(a, id, pageRoute);
    // Set only around this one step and cleared right after it, so that moves made elsewhere do
    // not inherit it.
    touchOnSteps = pageRoute && IsTouchingCode(code) ? 1 : 0;
    const bool handled = ExecuteRouteStep(code, args);
    touchOnSteps = 0;
    if (IsMovementCode(code)) {
      // The index moves on when there was nothing to step toward, when blocked steps are skipped,
      // or when a jump or move has begun. Otherwise the step was blocked and the next call tries
      // it again.
      if (!handled || (route.options[5] & ROUTE_SKIP) || jumpRemaining >= 1) {
        ++routeIndex;
      } else if (IsMoving()) {
        ++routeIndex;
        moving = 1;
      }
      return;
    }
    ++routeIndex;
    if (IsTurnCode(code)) return;
  }
}

// Answers false only when a step toward a character or tile found nothing to step toward.
bool Zere_Character::ExecuteRouteStep(uint8_t code, const std::vector<int32_t>& args) {
  // Straight directions come first, then diagonals. Codes 8 to 15 reuse the list less 8: code 9
  // faces 4, code 12 faces 1.
  static constexpr int32_t kStepDirections[8] = {2, 4, 6, 8, 1, 3, 7, 9};
  if (code <= 7) {
    MoveInDirection(kStepDirections[code], true);
  } else if (code <= 11) {
    Face(kStepDirections[code - 8]);
  } else if (code <= 15) {
    FaceDiagonal(kStepDirections[code - 8]);
  } else {
    switch (code) {
      case 16:
        MoveRandom();
        break;
      case 17:
        MoveTowardPlayer();
        break;
      case 18:
        MoveAwayFromPlayer();
        break;
      case 19:
        // With a direction outside 1-4 and 6-9 no step is tried, and RunRoute treats this like a
        // blocked step.
        if (direction >= 1 && direction <= 9 && direction != 5) MoveInDirection(direction, false);
        break;
      case 20:
        MoveBackward();
        break;
      case 21:
        Jump(Value(args, 0), Value(args, 1));
        break;
      case 22:
        TurnClockwise();
        break;
      case 23:
        TurnCounterClockwise();
        break;
      case 24:
        if (NextRandom(RANDOM_NEXT, 0) % 2 == 0) {
          TurnClockwise();
        } else {
          TurnCounterClockwise();
        }
        break;
      case 25: {
        // The first four entries of kRandomFacings are the straight ones, so a count of 4 never
        // yields a diagonal.
        const int32_t count = CharacterByte(BYTE_MOVE_DIRECTIONS) == 8 ? 8 : 4;
        const int32_t d = kRandomFacings[NextRandom(RANDOM_NEXT, 0) % count];
        if (d == 2 || d == 4 || d == 6 || d == 8) {
          Face(d);
        } else {
          FaceDiagonal(d);
        }
        break;
      }
      case 26:
        TurnTowardPlayer();
        break;
      case 27:
        TurnAwayFromPlayer();
        break;
      case 28:
        // The first argument is the target variable's own number; only the second is looked up for
        // its value.
        gVariables.SetValue(Arg(args, 0), Value(args, 1));
        // Zere_Map::Update acts on this request at the start of its run, before the events'
        // updates.
        gMap.eventRefreshRequest = 1;
        break;
      case 29:
        speed = Literal16(args, 0);
        break;
      case 30:
        frequency = Literal16(args, 0);
        break;
      case 31:
        animationSpeed = Literal16(args, 0);
        break;
      case 32:
      case 33:
        steppingAnimation = code == 32;
        break;
      case 34:
      case 35:
        walkingAnimation = code == 34;
        break;
      case 36:
      case 37:
        directionFixed = code == 36;
        break;
      case 38:
      case 39:
        passThrough = code == 38;
        break;
      case 40:
      case 41:
        drawnAbove = code == 40;
        break;
      case 44:
        SetGraphic(gSystemDatabase.ReadString(8, Value(args, 0), 0));
        break;
      case 45: {
        const int32_t v = Value(args, 0);
        opacity = int16_t(v >= 256 ? 255 : (v < 0 ? 0 : v));
        break;
      }
      case 46:
        gSoundManager.Play(SOUND_SE, Value(args, 0), 1, 0, -1);
        break;
      case 47:
        wait = Value(args, 0);
        break;
      case 48:
      case 49:
        stepSize = code == 48 ? 1 : 2;
        break;
      case 50:
      case 51:
      case 52:
      case 56:
      case 57: {
        // Codes 50, 51 and 52 give patterns 0, 1 and 2; codes 56 and 57 give 3 and 4.
        idlePattern = int16_t(code <= 52 ? code - 50 : code - 53);
        if (gDataVersion >= 306) pattern = idlePattern;
        break;
      }
      case 53:
        // A false result reaches RunRoute as not handled, which moves past the step instead of
        // retrying it.
        return MoveToward(true, Value(args, 0), 0);
      case 54:
        return MoveToward(false, Value(args, 0), Value(args, 1));
      case 55: {
        const int32_t v = Arg(args, 0);
        // Added as unsigned so that an overflow wraps: 2147483647 plus 1 becomes -2147483648,
        // where a signed sum would be undefined.
        gVariables.SetValue(v, int32_t(uint32_t(gVariables.GetValue(v)) + uint32_t(Value(args, 1))));
        gMap.eventRefreshRequest = 1;
        break;
      }
      case 58:
        height = Value(args, 0);
        break;
      default:
        break;
    }
  }
  return true;
}

// Reads the arguments before conversion, while their ranges still show which kind of variable was
// meant. It only reports; the route runs regardless.
void Zere_Character::ValidateMoveRoute() {
  // Shared by all characters, so the follower speed message appears once per program run.
  static bool followerSpeedReported = false;
  for (const MoveCommand& step : route.steps) {
    for (const int32_t a : step.args) {
      if (IsSelfVariable(a) && IsPartyMember()) {
        ReportRouteMisuse(u"[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。");
      } else if (IsCommonSelfVariable(a)) {
        ReportRouteMisuse(kCommonSelfText);
      }
    }
    if (gTestPlay && isFollower && step.code == 29 && gMapFrame.followersShown && !followerSpeedReported) {
      followerSpeedReported = true;
      ReportRouteMisuse(
          u"[動作指定]ﾃｽﾄ専用ｴﾗｰ(初回のみ): "
          u"隊列ON時に仲間に対して「移動速度の設定」はできません(主人公の速度が使われます)。");
    }
  }
}

void Zere_Character::StartForcedMoveRoute(MoveRoute prepared) {
  // When a forced route replaces another, a saved route that has steps is kept, so the character
  // returns to that one and not to the interrupted forced route.
  if (savedRoute.steps.empty()) {
    savedRoute = route;
    savedRouteIndex = routeIndex;
  }
  route = std::move(prepared);
  forcedRoute = 1;
  routeIndex = 0;
  savedDirection = 0;
  // A wait left by the previous route would keep RunRoute's loop from starting.
  wait = 0;
  ValidateMoveRoute();
  RunForcedMoveRoute();
  // The first call may have begun a move; with routeNoWait the second call runs on regardless, so
  // two movement steps can start at once.
  if (gMapFrame.routeNoWait) RunForcedMoveRoute();
}
