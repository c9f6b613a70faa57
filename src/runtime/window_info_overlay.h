#pragma once
// The test-play debug overlay drawn while F8 is held: counts, running parallel common events, the running
// event and its calls, the loaded picture images, sounds and cached images, and the picture numbers. Rows
// below the screen are left out.

void DrawDebugOverlay();
