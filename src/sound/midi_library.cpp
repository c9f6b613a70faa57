#include "sound/midi_library.h"

#include "platform/midi/midi_player.h"

int LoadMidiLibrary() { return platform::LoadMidiPlayer(); }
void CreateMidiPlayer() {}
int OpenMidiDevice(int device) { return platform::MidiOpenDevice(device, 0); }

void ClearMidiList() {
  if (platform::IsMidiPlayerLoaded()) platform::MidiClearList();
}

void StopMidiPlayback() {
  if (platform::IsMidiPlayerLoaded()) platform::MidiStop(0);
}
