#include "map/tilemap_renderer.h"

void TilemapRenderer::BuildTileAttributes() {}
void TilemapRenderer::Draw(int, int32_t) {}
