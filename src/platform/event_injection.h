#pragma once
// Synthetic window-system events, for the headless driver and tests.

#include <string>

namespace platform {

void PushQuitEvent();
// Pushes a key press or release; `keyName` is a key name such as "Return", "Z", "Left". Returns false for an
// unknown name.
bool PushKeyEvent(const std::string& keyName, bool down);

}  // namespace platform
