#include "map/character_sprite.h"

void CharacterSprite::UpdateAndDraw() {}
void CharacterSprite::LoadGraphic() {}
