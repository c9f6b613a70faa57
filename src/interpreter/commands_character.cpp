// The character commands: placing a character or transferring the player (130), a move route (201) and
// erasing a map event (173).

#include <algorithm>

#include "data/database.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_event.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "state/data_version.h"
#include "state/error_report.h"
#include "state/scene_controller.h"

namespace {

constexpr int32_t kStartPositionForm = -10001;
constexpr int32_t kTransferForm = -1;
constexpr int32_t kThisEventForm = -2;
constexpr int32_t kNoTarget = -1000;
constexpr int32_t kStartPositionType = 7;
constexpr uint8_t kRouteWaits = 0x04;
constexpr int32_t kDataVersionRouteCopy = 230;

// The transfer of the player to the start position `e` or to the command's map and position; false
// (repeat) while another transfer is pending or a transition runs.
bool TransferPlayer(Zere_Interpreter& in, bool startPosition, bool currentMap, int32_t options, int kind) {
  const EventCommand& c = *in.currentCommand;
  int64_t map = 0, x = 0, y = 0;
  if (startPosition) {
    const int32_t e = in.ArgValue(2);
    map = in.GetValue(gSystemDatabase.ReadInt(kStartPositionType, e, 0));
    x = 2 * int64_t{in.GetValue(gSystemDatabase.ReadInt(kStartPositionType, e, 1))};
    y = 2 * int64_t{in.GetValue(gSystemDatabase.ReadInt(kStartPositionType, e, 2))};
  } else {
    map = (currentMap || c.Arg(4) == -1) ? gMap.mapId : in.ArgValue(4);
    const int64_t unit = (options & 1) ? 1 : 2;
    x = unit * in.ArgValue(2);
    y = unit * in.ArgValue(3);
  }
  if (!gSceneController.RequestTransfer(int32_t(map), int32_t(x), int32_t(y), kind)) return false;
  gSceneController.transferDirection = gPlayer.direction;
  in.waitFrames = 1;
  return true;
}

// The fade of an erase over `t` frames; 0 erases at once.
void EraseWithFade(Zere_Event& event, int32_t t) {
  t = std::max(0, t);
  event.eraseOpacity = event.opacity;
  event.eraseTicks = event.eraseLength = t;
  if (t == 0) event.opacity = 0;
}

}  // namespace

bool Zere_Interpreter::CommandSetPosition() {
  const EventCommand& c = *currentCommand;
  const int32_t target = c.Arg(1);
  const bool hasOptions = c.args.size() >= 6;
  const int32_t options = hasOptions ? c.Arg(5) : 0;
  const int32_t transition = (options >> 4) & 0xF;
  const int kind = (transition == 1 || transition == 2) ? transition : 0;
  if (target == kStartPositionForm || target == kTransferForm) {
    return TransferPlayer(*this, target == kStartPositionForm, false, options, kind);
  }
  int32_t n = -1;  // stored -2: this event
  if (target != kThisEventForm) {
    n = GetValue(target);
    if (n <= kNoTarget) return true;
    if (n == -2) return TransferPlayer(*this, false, true, options, kind);
  }
  Zere_Character* character = CharacterById(n);
  if (!character) return true;
  character->MoveTo(ArgValue(2), ArgValue(3), options & 1);
  if (kind != 0) gSceneController.StartTransferTransition(kind);
  return true;
}

bool Zere_Interpreter::CommandMoveRoute() {
  const EventCommand& c = *currentCommand;
  Zere_Character* character = GetCharacter(c.Arg(1));
  if (!character || c.route.empty()) return true;
  if (!character->IsPartyMember()) character->Refresh(1);
  const MoveRoute& route = c.route.front();
  if (route.options[5] & kRouteWaits) waitCharacterId = c.Arg(1);
  if (gDataVersion >= kDataVersionRouteCopy) {
    character->StartForcedMoveRoute(route.CopyForCommand(*this, character->id));
  } else {
    character->StartForcedMoveRoute(route);
  }
  return true;
}

// Answers repeat: `line` is advanced here (or the program ended), so the next line runs in the next frame.
bool Zere_Interpreter::CommandEraseEvent() {
  const EventCommand& c = *currentCommand;
  if (c.Arg(1) >= 0) {
    const int32_t index = gMap.FindEvent(ArgValue(1));
    if (index >= 0) EraseWithFade(gMap.events[size_t(index)], ArgValue(2));
    ++line;
    return false;
  }
  if (eventId >= 0) {
    const bool here = startMapId == gMap.mapId;
    const int32_t index = here ? gMap.FindEvent(eventId) : -1;
    if (index >= 0) EraseWithFade(gMap.events[size_t(index)], ArgValue(2));
    EndEvent();
    if (here && isMain && depth == 0) StartNextEvent();
    return false;
  }
  if (commonEventId >= 0) {
    ShowRuntimeError(true,
                     TranslateText(u"【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。"),
                     FormatEventLocation(), "");
  }
  ++line;
  return false;
}
