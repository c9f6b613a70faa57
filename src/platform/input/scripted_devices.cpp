/*
 * Keeps the one script pointer, null while no script is set, without owning it.
 */
#include "platform/input/scripted_devices.h"

namespace platform {
namespace {

ScriptedDevices* gScript = nullptr;

}  // namespace

void SetScriptedDevices(ScriptedDevices* devices) { gScript = devices; }
ScriptedDevices* GetScriptedDevices() { return gScript; }

}  // namespace platform
