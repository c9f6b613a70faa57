/*
 * Works out the text that one substitution code leaves in a message. A kind and number, or the
 * numbers between a database code's colons, become a variable ID or a database lookup, and
 * gVariables or the database supplies the value. IDs are built in 64 bits and saturated only when
 * read, so a huge number in a message cannot wrap round onto another variable. An entry name or
 * string cell also sets passLimit in the shared compile state.
 */
#include "text/text_substitutions.h"

#include <charconv>

#include "data/database.h"
#include "state/saturate.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"
#include "text/picture_text_source.h"
#include "text/compile_token.h"
#include "text/control_codes.h"
#include "text/text_number.h"

namespace {

// The text GetString gives for a cell that holds no string; DatabaseText compares against it.
constexpr char kErrorText[] = "<<ERROR>>";

// Sixteen bytes are enough: the longest value, -2147483648, takes 11 characters, and to_chars
// writes no terminator.
std::string Decimal(int32_t value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Texts are inserted up to their first zero byte.
std::string UpToZero(std::string text) {
  if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

std::string IntegerOf(int64_t id) { return Decimal(gVariables.GetValue(SaturateToInt32(id))); }
std::string StringOf(int64_t id) { return UpToZero(gVariables.GetString(SaturateToInt32(id))); }

struct DatabaseOfKind {
  Database* database;
  int64_t idBase;  // the type part of a cell ID is (base + type) x 10,000
};

DatabaseOfKind DatabaseFor(int32_t kind) {
  switch (kind) {
    case TOKEN_USER_DB:
      return {&gUserDatabase, 1000};
    case TOKEN_CHANGEABLE_DB:
      return {&gChangeableDatabase, 1100};
    default:
      return {&gSystemDatabase, 1300};
  }
}

}  // namespace

std::string SubstitutionText(int32_t kind, int32_t number, TextCompileState& state) {
  const int64_t n = number;
  // The ten kinds from TOKEN_VARIABLE on each pick a variable set: TOKEN_VARIABLE + 3 with number
  // 5 reads kVariableSets + 3 x kSetSize + 5.
  if (kind >= TOKEN_VARIABLE && kind <= TOKEN_VARIABLE + 9) {
    return IntegerOf(varid::kVariableSets + int64_t(kind - TOKEN_VARIABLE) * varid::kSetSize + n);
  }
  switch (kind) {
    case TOKEN_STRING:
      return StringOf(varid::kStrings + n);
    case TOKEN_SELF:
      // The ID holds only event and slot, so the map must be handed over before the read.
      gVariables.mapOverride = state.mapId;
      return IntegerOf(varid::kMapSelf + int64_t(state.mapEventId) * varid::kMapSelfSlots + n);
    case TOKEN_COMMON_SELF: {
      const int64_t id = varid::kCommonSelf + int64_t(state.commonEventId) * varid::kCommonSelfSlots + n;
      return varid::IsCommonStringSlot(number) ? StringOf(id) : IntegerOf(id);
    }
    case TOKEN_SYSTEM:
      return IntegerOf(varid::kSystemVariables + n);
    case TOKEN_SYSTEM_STRING:
      return StringOf(varid::kSystemStrings + n);
    case TOKEN_PICTURE_TEXT:
      return UpToZero(PictureTextOf(number));
    default:
      return std::string();
  }
}

std::string DatabaseText(int32_t kind, std::string_view fields, TextCompileState& state) {
  const DatabaseOfKind db = DatabaseFor(kind);
  const size_t first = fields.find(':');
  const int32_t type = ParseTextNumber(fields);
  if (first == std::string_view::npos) return UpToZero(db.database->GetTypeName(type));
  const size_t second = fields.find(':', first + 1);
  const int32_t entry = ParseTextNumber(fields.substr(first + 1));
  if (second == std::string_view::npos) {
    state.passLimit = 2;
    return UpToZero(db.database->GetEntryName(type, entry, 0));
  }
  const int32_t item = ParseTextNumber(fields.substr(second + 1));
  // User database type 2, entry 3, item 4 gives ((1000 + 2) x 10000 + 3) x 100 + 4 = 1002000304.
  const int64_t id = ((db.idBase + type) * 10000 + entry) * 100 + item;
  std::string text = gVariables.GetString(SaturateToInt32(id));
  // A cell without a string is read again as a number, and passLimit then stays as it was.
  if (text == kErrorText) return IntegerOf(id);
  state.passLimit = 2;
  return UpToZero(std::move(text));
}
