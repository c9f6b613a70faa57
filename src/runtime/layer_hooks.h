#pragma once
// The hooks through which lower layers reach higher ones (the save readers the text upgrade, the variable
// store the live map's characters, the map its interpreters). Installed once when the program starts; the
// test fixture of a fresh game installs them too.

void InstallLayerHooks();

// The save layer's and the save commands' hooks (save_hooks.cpp); part of InstallLayerHooks.
void InstallSaveHooks();
