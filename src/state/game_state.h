#pragma once
// The whole game-wide state that the state library owns (start-up globals, "Zere.ini" settings, the data
// version, gInput, gSystem, gSceneController) back at its start-up values. Tests reset it through the
// FreshGame fixture (tests/support/fresh_game.h), so no test sees what another left.

void ResetGameState();
