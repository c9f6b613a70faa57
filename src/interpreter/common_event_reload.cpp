/*
 * Drops what was derived from the old common events, loads them, and rebuilds the name map even
 * when loading fails.
 */
#include "interpreter/common_event_reload.h"

#include "data/common_event.h"
#include "interpreter/event_data_reload.h"

int ReloadCommonEvents() {
  ForgetLoadedCommonFiles();
  gCommonEventNameMap.clear();
  if (gCommonEvents.empty()) gCommonEvents = InitCommonEventList();
  const int loaded = LoadCommonEvents("BasicData/CommonEvent.dat");
  BuildCommonEventNameMap();
  return loaded;
}
