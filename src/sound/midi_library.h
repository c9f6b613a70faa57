#pragma once
// The binding to the MIDI player library: loaded at start-up when the game asks for MIDI and bound by the
// names of its entry points. Every call tests its entry point first, so without the library (not asked for,
// or missing) MIDI operations do nothing.

// The bound entry points, each null until resolved. Tests may put stand-ins here.
struct MidiLibrary {
  bool loaded = false;
  int (*openDevice)(int device, int option) = nullptr;
  int (*play)(int option, int listNumber, int startMs, int fadeInMs, int keyShift) = nullptr;
  int (*stop)(int fadeOutMs) = nullptr;
  int (*pause)() = nullptr;
  int (*restart)() = nullptr;
  int (*setMasterTempo)(float tempo) = nullptr;
  int (*setMasterVolume)(int volume) = nullptr;
  int (*getPlayerStatus)(void* buffer, int size) = nullptr;
  int (*getSmfInformation)(void* buffer, int size, int listNumber) = nullptr;
  int (*addListFromMemory)(const void* image, int length, int option, int listNumber) = nullptr;
  int (*deleteListItem)(int listNumber) = nullptr;
  int (*clearList)() = nullptr;
};

extern MidiLibrary gMidiLibrary;

// Resolves every entry point by name, in the library's order, through `find`; the twelve that the runtime
// calls are kept, the others are asked for and dropped.
using MidiEntryFinder = void* (*)(const char* name);
void BindMidiLibrary(MidiLibrary& lib, MidiEntryFinder find);

// 0 when the MIDI player is loaded (or was already), 1 when it cannot be; `missing` (when given) receives the
// player's reason (platform::MIDI_NO_SOUND_OUTPUT, MIDI_NO_SYNTHESIZER or MIDI_NO_SOUNDFONT).
int LoadMidiLibrary(int* missing = nullptr);
// The player object is the library's own; nothing to make here.
void CreateMidiPlayer();
// Opens the MIDI device; 15 when the player is not loaded.
int OpenMidiDevice(int device);
// Empties the player's list when it is loaded.
void ClearMidiList();
// Stops MIDI playback when the player is loaded.
void StopMidiPlayback();

// The calls the sound manager makes; each does nothing when its entry point is not bound.
void MidiPlay(int listNumber, int startMs, int keyShift);
void MidiStop();
void MidiPause();
void MidiRestart();
void MidiSetMasterTempo(float tempo);
void MidiSetMasterVolume(int volume);
void MidiAddList(const void* image, int length, int listNumber);
void MidiDeleteListItem(int listNumber);
// The playing position and a list item's length in milliseconds; 0 when the library cannot tell.
int MidiPlayingPositionMs();
int MidiLengthMs(int listNumber);
