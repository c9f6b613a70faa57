// Variable access relative to the running event: this map event's self variables and fields, this common
// event's self variables; the map on which the event started; the watch trace.

#include "data/basic_data.h"
#include "interpreter/value_watch.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"

using namespace varid;

namespace {

// Common events of data version 317 and above read map self variables on the current map.
constexpr int32_t kDataVersionCommonOnCurrentMap = 317;

// The three relative ranges made absolute (ids -1 give the same arithmetic with -1). Computed unsigned:
// the sums cannot overflow for the ids a map or a common event has, and wrap rather than trap otherwise.
int32_t Rebase(int32_t id, int32_t owner, int32_t divisor, int32_t base) {
  return int32_t(uint32_t(id) + (uint32_t(owner) - uint32_t(id / divisor) + uint32_t(base)) * uint32_t(divisor));
}
int32_t AbsoluteCommonSelf(int32_t id, int32_t common) { return Rebase(id, common, 100, 150000); }
int32_t AbsoluteMapSelf(int32_t id, int32_t event) { return Rebase(id, event, 10, 100000); }
int32_t AbsoluteField(int32_t id, int32_t event) { return Rebase(id, event, 10, 910000); }

bool IsRelativeCommonSelf(int32_t id) { return In(id, kCommonSelfRelative, kCommonSelfRelative + 100000); }
bool IsRelativeMapSelf(int32_t id) { return In(id, kMapSelfRelative, kMapSelfRelative + 100000); }
bool IsRelativeField(int32_t id) { return In(id, kEventFieldsRelative, kEventFieldsRelative + 10000); }
// IDs from the normal variables up to the system variables are never relative: one test passes them.
bool NeverRelative(int32_t id) { return In(id, kVariableSets, kEventFieldsRelative); }

}  // namespace

// The store reads map self variables on the map where the event started.
void Zere_Interpreter::PointStoreAtStartMap() const {
  if (commonEventId == -1 || gDataVersion < kDataVersionCommonOnCurrentMap) gVariables.mapOverride = startMapId;
}

// This event's relative IDs made absolute; `mapSelf` includes this map event's self variables.
static int32_t MakeAbsolute(int32_t id, bool mapSelf, int32_t eventId, int32_t commonEventId) {
  if (NeverRelative(id)) return id;
  if (IsRelativeCommonSelf(id)) return AbsoluteCommonSelf(id, commonEventId);
  if (mapSelf && IsRelativeMapSelf(id)) return AbsoluteMapSelf(id, eventId);
  if (IsRelativeField(id)) return AbsoluteField(id, eventId);
  return id;
}

void Zere_Interpreter::SetValue(int32_t id, int32_t value) {
  if (IsRelativeMapSelf(id) && eventId == -1) {
    ShowRuntimeError(true,
                     FormatText(TranslateText(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
                                id),
                     CurrentEventLocation(), "");
    return;
  }
  id = MakeAbsolute(id, true, eventId, commonEventId);
  if (!gValWatchList.empty()) TraceWatchedWrite(id, std::to_string(value), false);
  PointStoreAtStartMap();
  gVariables.SetValue(id, value);
}

// This map event's self-variable IDs pass unchanged to the store's text access.
void Zere_Interpreter::SetString(int32_t id, const std::string& text) {
  id = MakeAbsolute(id, false, eventId, commonEventId);
  if (!gValWatchList.empty()) TraceWatchedWrite(id, text, true);
  PointStoreAtStartMap();
  gVariables.SetString(id, text);
}

int32_t Zere_Interpreter::GetVariableValue(int32_t id) {
  id = MakeAbsolute(id, true, eventId, commonEventId);
  PointStoreAtStartMap();
  return gVariables.GetValue(id);
}

std::string Zere_Interpreter::GetString(int32_t id) {
  std::string text;
  ReadString(id, text);
  return text;
}

void Zere_Interpreter::ReadString(int32_t id, std::string& out) {
  const std::string_view text = ViewString(id, out);
  if (text.data() != out.data()) out.assign(text);
}

std::string_view Zere_Interpreter::ViewString(int32_t id, std::string& spare) {
  id = MakeAbsolute(id, false, eventId, commonEventId);
  PointStoreAtStartMap();
  if (const std::string* place = gVariables.StoredText(id, false)) return *place;
  spare = gVariables.GetString(id);
  return spare;
}

// A string variable takes the text's buffer, so that a long text is not copied again; a text that fills less
// than half of the variable's buffer is copied into it instead, so that the variable keeps room for the long
// text it held (a text emptied and filled again is not made afresh).
void Zere_Interpreter::StoreString(int32_t id, std::string& text) {
  std::string* place = EditableString(id);
  if (!place) {
    SetString(id, text);
    return;
  }
  if (text.size() < place->capacity() / 2) {
    place->assign(text);
  } else {
    place->swap(text);
  }
}

std::string* Zere_Interpreter::EditableString(int32_t id) {
  if (!gValWatchList.empty()) return nullptr;
  id = MakeAbsolute(id, false, eventId, commonEventId);
  PointStoreAtStartMap();
  return gVariables.StoredText(id, true);
}

int32_t AbsoluteVariableId(int32_t id, int32_t eventId, int32_t commonEventId) {
  return MakeAbsolute(id, true, eventId, commonEventId);
}
