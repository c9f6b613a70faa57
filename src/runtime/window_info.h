#pragma once
// The test-play information overlay and the window title during play. Stand-in until it lands.

void UpdateWindowInfo();
