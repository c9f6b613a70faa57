#pragma once
// The live map's access for the variable store: the current map number and the characters' fields.

// Installs it (done when the program starts, with gMap).
void RegisterMapCharacterFields();
