// The party command (270): the player and the five followers as six places of character graphics, with
// insertion, removal by name, closing gaps, gathering, follow modes, opacity and a stored copy.

#include <algorithm>
#include <string>
#include <vector>

#include "files/text_utils.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/zere_system.h"
#include "text/restore_backslashes.h"

namespace {

// Changes who is in the party by moving graphic names between fixed characters; the characters
// themselves stay where they are, and an empty name means an empty place. CommandParty splits
// argument 1 into an operation and, for PARTY_MORE, a second one run by RunMoreOperation. Changes
// of graphic go through Place, GraphicOf and SetPlace, which read a follower the party lacks as
// empty and ignore writes to it, so loops can run over all six places.
constexpr int32_t kPlaces = 6;
constexpr int32_t kNameFromVariable = 0x100;
// When GetString answers with this text, PartyGraphicName takes the argument's value as the ID of
// the string instead.
constexpr const char* kNoStringSlot = "<<ERROR>>";

// The operation is the low four bits of argument 1. PARTY_MORE takes a PartyMore from the next
// four: 0x34 is PARTY_MORE with PARTY_TIGHT_ON.
enum PartyOperation { PARTY_CLEAR_PLACE = 0, PARTY_INSERT = 1, PARTY_SET = 2, PARTY_REMOVE_NAME = 3, PARTY_MORE = 4 };
enum PartyMore {
  PARTY_CLOSE_GAPS = 0,
  PARTY_CLEAR_ALL = 1,
  PARTY_GATHER = 2,
  PARTY_TIGHT_ON = 3,
  PARTY_TIGHT_OFF = 4,
  PARTY_HIDE = 5,
  PARTY_SHOW = 6,
  PARTY_STORE = 7,
  PARTY_RESTORE = 8,
  PARTY_FOLLOW_ON = 9,
  PARTY_FOLLOW_OFF = 10
};

// Place 1 is the player, places 2-6 the followers; null for a follower the party lacks.
Zere_Character* Place(int32_t n) {
  if (n == 1) return &gPlayer;
  // Place 4 is followers[2]. A number below 1 turns into a huge index and so gives null as well.
  const size_t k = size_t(n - 2);
  return k < gPlayer.followers.size() ? &gPlayer.followers[k] : nullptr;
}

std::string GraphicOf(int32_t n) {
  const Zere_Character* c = Place(n);
  return c ? c->graphic : std::string();
}

void SetPlace(int32_t n, const std::string& graphic) {
  if (Zere_Character* c = Place(n)) c->SetGraphic(graphic);
}

// A name cleaned as a save-file name: compiled backslashes become plain ones, runs of them one.
std::string CleanName(const std::string& name) { return CollapseRuns(RestoreBackslashes(name), '\\'); }

void CloseGaps() {
  // The names are gathered before any place is written: "A", "", "B" becomes "A", "B", "". The
  // resize pads the list with empty names, which clears the places left over at the end.
  std::vector<std::string> names;
  for (int32_t n = 1; n <= kPlaces; ++n) {
    if (!GraphicOf(n).empty()) names.push_back(GraphicOf(n));
  }
  if (names.empty()) return;
  names.resize(kPlaces);
  for (int32_t n = 1; n <= kPlaces; ++n) SetPlace(n, names[size_t(n - 1)]);
}

void SetPartyOpacity(int16_t opacity) {
  gPlayer.opacity = opacity;
  for (Zere_Character& f : gPlayer.followers) f.opacity = opacity;
}

void RunMoreOperation(int32_t sub) {
  switch (sub) {
    case PARTY_CLOSE_GAPS: return CloseGaps();
    case PARTY_CLEAR_ALL:
      for (int32_t n = 1; n <= kPlaces; ++n) SetPlace(n, "");
      return;
    case PARTY_GATHER: return gPlayer.GatherFollowers();
    case PARTY_TIGHT_ON:
    case PARTY_TIGHT_OFF:
      gPlayer.tightFollow = sub == PARTY_TIGHT_ON ? 1 : 0;
      gPlayer.latestStep = 0;
      return;
    case PARTY_HIDE: return SetPartyOpacity(0);
    case PARTY_SHOW: return SetPartyOpacity(255);
    case PARTY_STORE:
      // Six names are stored even when the party has fewer followers; the lacking ones are stored
      // as empty.
      gSystem.stringList.assign(kPlaces, "");
      for (int32_t n = 1; n <= kPlaces; ++n) gSystem.stringList[size_t(n - 1)] = GraphicOf(n);
      return;
    case PARTY_RESTORE:
      for (int32_t n = 1; n <= kPlaces; ++n) {
        const size_t k = size_t(n - 1);
        // Places beyond the end of a shorter list are cleared, not left as they are.
        SetPlace(n, k < gSystem.stringList.size() ? gSystem.stringList[k] : std::string());
      }
      return;
    case PARTY_FOLLOW_ON:
    case PARTY_FOLLOW_OFF:
      gSystem.moveRouteFlag = sub == PARTY_FOLLOW_ON ? 1 : 0;
      return;
    default: return;
  }
}

// False, with the report, for a place outside 1-6.
bool CheckPlace(int32_t n) {
  if (n < 1) {
    ShowRuntimeError(true, TranslateText(u"キャラ操作エラー：「0」人目以下の値が指定されました"),
                     TranslateText(u"この指定は「1」人目以上でなければなりません"), FormatEventLocation());
    return false;
  }
  if (n > kPlaces) {
    ShowRuntimeError(true, TranslateText(u"キャラ操作エラー：「7」人目以上の値が指定されました"),
                     TranslateText(u"この指定は「6」人目以下でなければなりません"), FormatEventLocation());
    return false;
  }
  return true;
}

// The graphic name of operations 1-3: the command's text, or a string variable named by argument 3 (or by
// the value of argument 3).
std::string PartyGraphicName(Zere_Interpreter& in) {
  const EventCommand& c = *in.currentCommand;
  if (!(c.Arg(1) & kNameFromVariable)) return CleanName(c.texts.empty() ? std::string() : c.texts[0]);
  std::string name = in.GetString(c.Arg(3));
  if (name == kNoStringSlot) name = in.GetString(in.GetValue(c.Arg(3)));
  return CleanName(name);
}

}  // namespace

bool Zere_Interpreter::CommandParty() {
  const EventCommand& c = *currentCommand;
  for (Zere_Character& f : gPlayer.followers) {
    // This runs before every operation, even one that is then refused. The first byte must exist
    // before it is written, hence the resize.
    if (f.optionBytes.empty()) f.optionBytes.resize(1);
    f.optionBytes[0] = uint8_t(gSystem.partySharedValue);
  }
  const int32_t operation = c.Arg(1) & 0xF;
  if (operation == PARTY_MORE) {
    RunMoreOperation((c.Arg(1) >> 4) & 0xF);
    return true;
  }
  if (operation == PARTY_REMOVE_NAME) {
    const std::string name = PartyGraphicName(*this);
    for (int32_t n = 1; n <= kPlaces; ++n) {
      // Every place with this name is emptied, not just the first, and the gaps stay until
      // PARTY_CLOSE_GAPS is run.
      if (GraphicOf(n) == name) SetPlace(n, "");
    }
    return true;
  }
  if (operation > PARTY_SET) return true;
  const int32_t n = ArgValue(2);
  if (!CheckPlace(n)) return true;
  if (operation == PARTY_CLEAR_PLACE) {
    SetPlace(n, "");
    return true;
  }
  if (operation == PARTY_INSERT) {
    // Runs from the last place down so that each graphic is copied before it is overwritten. For n
    // = 2, place 6 takes 5, 5 takes 4, 4 takes 3 and 3 takes 2; the old graphic of place 6 is
    // lost.
    for (int32_t k = kPlaces; k > n; --k) SetPlace(k, GraphicOf(k - 1));
  }
  SetPlace(n, PartyGraphicName(*this));
  return true;
}
