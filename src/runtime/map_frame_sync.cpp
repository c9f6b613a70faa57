#include "runtime/map_frame_sync.h"

#include "map/map_frame_context.h"
#include "state/zere_system.h"

// Set by the frame after a load around the map's first update: page refreshes keep the loaded state.
int32_t gKeepLoadedEventState = 0;

void SyncMapFrame() {
  MapFrameContext& frame = gMapFrame;
  frame.cameraLocked = gSystem.characterShiftSetting;
  frame.cameraOffsetX = gSystem.mapEntryOffsetX;
  frame.cameraOffsetY = gSystem.mapEntryOffsetY;
  frame.slidePercentX = gSystem.characterScaleX;
  frame.slidePercentY = gSystem.characterScaleY;
  frame.routeNoWait = gSystem.moveRouteValue;
  frame.followersShown = gSystem.moveRouteFlag;
  frame.keepLoadedEvents = gKeepLoadedEventState;
}
