#include "map/map_view.h"

void TilemapRenderer::BuildTileAttributes() {}
void BackdropLayer::UpdatePanoramaScroll() {}
void BackdropLayer::UpdateFogScroll() {}
void CharacterSprite::LoadGraphic() {}
