#pragma once
// Installs the live system variables and strings that the variable store cannot reach itself: the main
// interpreter's state, the download's progress and status, the key configuration, the key names and the call
// chain, the window, screen, mouse and pad, the background sounds and the map view.

void InstallSystemValueSources();
