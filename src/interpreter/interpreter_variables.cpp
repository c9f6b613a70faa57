// Variable access relative to the running event: this map event's self variables and fields, this common
// event's self variables; the map on which the event started; the watch trace.

#include "data/basic_data.h"
#include "files/error_report.h"
#include "interpreter/value_watch.h"
#include "interpreter/variable_ids.h"
#include "interpreter/zere_interpreter.h"
#include "interpreter/zere_variables.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "runtime/runtime_error.h"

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

}  // namespace

// The store reads map self variables on the map where the event started.
void Zere_Interpreter::PointStoreAtStartMap() const {
  if (commonEventId == -1 || gDataVersion < kDataVersionCommonOnCurrentMap) gVariables.mapOverride = startMapId;
}

void Zere_Interpreter::SetValue(int32_t id, int32_t value) {
  if (IsRelativeCommonSelf(id)) {
    id = AbsoluteCommonSelf(id, commonEventId);
  } else if (IsRelativeMapSelf(id)) {
    if (eventId == -1) {
      ShowRuntimeError(true,
                       FormatText(TranslateText(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
                                  id),
                       CurrentEventLocation(), "");
      return;
    }
    id = AbsoluteMapSelf(id, eventId);
  } else if (IsRelativeField(id)) {
    id = AbsoluteField(id, eventId);
  }
  if (!gValWatchList.empty()) TraceWatchedWrite(id, std::to_string(value), false);
  PointStoreAtStartMap();
  gVariables.SetValue(id, value);
}

void Zere_Interpreter::SetString(int32_t id, const std::string& text) {
  if (IsRelativeCommonSelf(id)) {
    id = AbsoluteCommonSelf(id, commonEventId);
  } else if (IsRelativeField(id)) {
    id = AbsoluteField(id, eventId);
  }
  if (!gValWatchList.empty()) TraceWatchedWrite(id, text, true);
  PointStoreAtStartMap();
  gVariables.SetString(id, text);
}

int32_t Zere_Interpreter::GetValue(int32_t id) {
  if (id < kLiteralEnd) return id;
  if (IsRelativeCommonSelf(id)) {
    id = AbsoluteCommonSelf(id, commonEventId);
  } else if (IsRelativeMapSelf(id)) {
    id = AbsoluteMapSelf(id, eventId);
  } else if (IsRelativeField(id)) {
    id = AbsoluteField(id, eventId);
  }
  PointStoreAtStartMap();
  return gVariables.GetValue(id);
}

std::string Zere_Interpreter::GetString(int32_t id) {
  if (IsRelativeCommonSelf(id)) {
    id = AbsoluteCommonSelf(id, commonEventId);
  } else if (IsRelativeField(id)) {
    id = AbsoluteField(id, eventId);
  }
  PointStoreAtStartMap();
  return gVariables.GetString(id);
}
