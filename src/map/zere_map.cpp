#include "map/zere_map.h"

Zere_Map gMap;

void Zere_Map::Setup(int32_t id) { mapId = id; }  // stand-in: no map file is read yet
void Zere_Map::Update() {}
void Zere_Map::StartMapSound() {}
void Zere_Map::ReloadTileLayers(int32_t) {}
