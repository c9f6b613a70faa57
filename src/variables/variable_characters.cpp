// Fields of map events (9,100,000 + event x 10 + field) and of the party (9,180,000 + member x 10 + field).

#include <algorithm>

#include "variables/character_fields.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

using namespace varid;

// Hooks through which the store reaches the characters. Exists refuses every character while
// `exists` is unset; once it is set, read, write, readGraphic and writeGraphic are called
// unchecked, so they must be set with it.
CharacterFieldAccess gCharacterFields;

namespace {

constexpr int32_t kFollowers = 5;
constexpr size_t kFollowerShadowValues = 5;  // Zere_System valueList entries 0-4

// 9,100,123 is map event 12 and 9,180,023 is party member 2; the last digit, 3 in both, is the
// field.
CharacterRef RefOf(int32_t id) {
  if (id >= kPartyFields) return {true, (id - kPartyFields) / 10};
  return {false, (id - kEventFields) / 10};
}

// Party numbers 0 to 5 pass: the leader and five followers.
bool Exists(CharacterRef who) {
  if (who.party && who.number > kFollowers) return false;
  return gCharacterFields.exists && gCharacterFields.exists(who);
}

}  // namespace

// 5 becomes 2 even on an eight-direction sheet. Otherwise odd values are folded: to 2 for a map
// event, else 7 and 9 to 8 and the rest to 2.
int32_t NormalizeDirection(int32_t value, bool mapEvent, bool eightDirectionSheet) {
  if (value == 5) return 2;
  if (eightDirectionSheet || value % 2 == 0) return value;
  if (mapEvent) return 2;
  return value >= 7 ? 8 : 2;
}

int32_t Zere_Variables::ReadCharacterField(int32_t id) {
  const CharacterRef who = RefOf(id);
  const int32_t field = id % 10;
  if (!Exists(who)) return who.party ? -1 : 0;
  if (field == FIELD_GRAPHIC) return 0;
  // The tile fields are derived from field + 2, which counts in half tiles: 7 there reads as tile
  // 3.
  if (field == FIELD_TILE_X || field == FIELD_TILE_Y) return gCharacterFields.read(who, field + 2) / 2;
  return gCharacterFields.read(who, field);
}

void Zere_Variables::WriteCharacterField(int32_t id, int32_t value) {
  const CharacterRef who = RefOf(id);
  int32_t field = id % 10;
  if (field == FIELD_GRAPHIC || !Exists(who)) return;
  if (field == FIELD_TILE_X || field == FIELD_TILE_Y) {
    field += 2;
    value = int32_t(uint32_t(value) * 2u);  // far values from variables wrap instead of overflowing
  } else if (field == FIELD_DIRECTION) {
    value = std::clamp(value, 1, 9);
  } else if (field == FIELD_SHADOW) {
    if (who.party && owner) {
      // The leader's value is kept in 16 bits; followers 1-5 use list entries 0-4.
      if (who.number == 0) {
        owner->partySharedValue = int16_t(value);
      } else {
        if (owner->valueList.size() < kFollowerShadowValues) owner->valueList.resize(kFollowerShadowValues);
        owner->valueList[size_t(who.number - 1)] = value;
      }
    }
    // Masked after the owner's copy is made: for a follower, 300 stays 300 in valueList while the
    // character gets 44.
    value &= 0xFF;
  }
  gCharacterFields.write(who, field, value);
}

// Callers pass either `read` or `write` and null for the other. False means another field or a
// missing character, which GetString turns into its error text.
bool Zere_Variables::CharacterGraphic(int32_t id, std::string* read, const std::string* write) {
  const CharacterRef who = RefOf(id);
  if (id % 10 != FIELD_GRAPHIC || !Exists(who)) return false;
  if (read) *read = gCharacterFields.readGraphic(who);
  if (write) {
    gCharacterFields.writeGraphic(who, *write);
    gSceneController.characterGraphicsDirty = 1;
  }
  return true;
}
