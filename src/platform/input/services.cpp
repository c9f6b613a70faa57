/*
 * Starts the display first, then the input services, with text input last.
 */
#include "platform/internal/services.h"

namespace platform::internal {

void StartPlatformServices() {
  StartDisplay();
  StartKeyboard();
  StartMouse();
  StartPad();
  StartTouch();
  StartTextInput();
}

}  // namespace platform::internal
