#include "map/zere_player.h"

Zere_Player gPlayer;

void Zere_Player::Update(bool, bool) {}
void Zere_Player::MoveTo(int32_t toX, int32_t toY) { x = toX, y = toY; }
void Zere_Player::ApplyZereSettings() {}
void Zere_Player::GatherFollowers() {}
void Zere_Player::ResetAnimation() {}
