// The map screen's sprites and layer drawing. Stand-ins until the map subsystem lands: no sprites exist
// and the map screen draws nothing.

#include "runtime/play_scene.h"

void PlayScene::RebuildSprites() {}
void PlayScene::DrawMapScreen() {}
