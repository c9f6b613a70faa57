#include "map/backdrop_layer.h"

void BackdropLayer::UpdatePanoramaScroll() {}
void BackdropLayer::UpdateFogScroll() {}
void BackdropLayer::DrawPanorama() {}
void BackdropLayer::DrawFog() {}
