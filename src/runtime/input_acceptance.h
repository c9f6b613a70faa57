#pragma once
// The input-acceptance flags of gInput as saved with a game: a 272-byte copy in Zere_System.

class Zere_System;

// Copies the acceptance flags of gInput into `system.savedInputAcceptance` (before a save).
void StoreInputAcceptance(Zere_System& system);
// Copies `system.savedInputAcceptance` back into gInput (a load applied to the live game).
void RestoreInputAcceptance(const Zere_System& system);
