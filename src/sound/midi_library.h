#pragma once
// The binding to the MIDI player layer: loaded at start-up when the game asks for MIDI.

// 0 when the MIDI player is loaded (or was already), 1 when it cannot be.
int LoadMidiLibrary();
// Makes the MIDI player object when it does not exist yet (the layer keeps one; nothing to make here).
void CreateMidiPlayer();
// Opens the MIDI device; 15 when the player is not loaded.
int OpenMidiDevice(int device);
// Empties the player's list when it is loaded.
void ClearMidiList();
// Stops MIDI playback when the player is loaded.
void StopMidiPlayback();
