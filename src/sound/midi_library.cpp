/*
 * Binds the MIDI player's functions by name into one global table and forwards the game's MIDI
 * calls through it. Loading has to come first: until then the pointers are null, so commands do
 * nothing and queries give a default. Commands drop the library's result, while the two queries
 * pick single integers out of records that the library fills.
 */
#include "sound/midi_library.h"

#include <cstdint>
#include <cstring>

#include "platform/midi/midi_player.h"

MidiLibrary gMidiLibrary;

namespace {

// Every name the library is asked for, in the order it is bound; only those the runtime calls are kept.
constexpr const char* MIDI_ENTRY_NAMES[] = {"GGS4OpenDevice",
                                            "GGS4CloseDevice",
                                            "GGS4AddDlsW",
                                            "GGS4AddDlsA",
                                            "GGS4Play",
                                            "GGS4Stop",
                                            "GGS4Pause",
                                            "GGS4Restart",
                                            "GGS4SetMasterTempo",
                                            "GGS4SetMasterVolume",
                                            "GGS4SetMasterPitch",
                                            "GGS4GetPlayerStatus",
                                            "GGS4AddListFromFileW",
                                            "GGS4AddListFromFileA",
                                            "GGS4AddListFromMemory",
                                            "GGS4DeleteListItem",
                                            "GGS4ClearList",
                                            "GGS4EnumList",
                                            "GGS4GetSmfInformation"};

// Runs for each kept slot with each name and writes only on an exact match, so a null entry leaves
// that call disabled. The cast takes its type from the slot, so the signature declared in
// MidiLibrary must match the library's function; the compiler cannot check it.
template <typename F>
void Bind(F& slot, const char* wanted, const char* name, void* entry) {
  if (std::strcmp(wanted, name) == 0) slot = reinterpret_cast<F>(entry);
}

// A name without a line here, such as GGS4CloseDevice, matches no slot and its address is dropped.
void BindEntryPoint(MidiLibrary& lib, const char* name, void* entry) {
  Bind(lib.openDevice, "GGS4OpenDevice", name, entry);
  Bind(lib.play, "GGS4Play", name, entry);
  Bind(lib.stop, "GGS4Stop", name, entry);
  Bind(lib.pause, "GGS4Pause", name, entry);
  Bind(lib.restart, "GGS4Restart", name, entry);
  Bind(lib.setMasterTempo, "GGS4SetMasterTempo", name, entry);
  Bind(lib.setMasterVolume, "GGS4SetMasterVolume", name, entry);
  Bind(lib.getPlayerStatus, "GGS4GetPlayerStatus", name, entry);
  Bind(lib.getSmfInformation, "GGS4GetSmfInformation", name, entry);
  Bind(lib.addListFromMemory, "GGS4AddListFromMemory", name, entry);
  Bind(lib.deleteListItem, "GGS4DeleteListItem", name, entry);
  Bind(lib.clearList, "GGS4ClearList", name, entry);
}

// The 32-bit integer at `offset` of a record the library filled.
int32_t IntAt(const uint8_t* record, int offset) {
  int32_t value;
  // Copied bytewise because a byte buffer promises no alignment for an integer.
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

}  // namespace

void BindMidiLibrary(MidiLibrary& lib, MidiEntryFinder find) {
  for (const char* name : MIDI_ENTRY_NAMES) BindEntryPoint(lib, name, find(name));
}

int LoadMidiLibrary(int* missing) {
  // A repeated call returns before `missing` is written, so the caller's variable keeps its old
  // value.
  if (gMidiLibrary.loaded) return 0;
  const int result = platform::LoadMidiPlayer();
  if (missing) *missing = result;
  if (result != platform::MIDI_LOADED) return 1;
  // Filled aside and copied over whole, so a failed load leaves the global table untouched.
  MidiLibrary lib;
  lib.loaded = true;
  BindMidiLibrary(lib, &platform::FindMidiEntryPoint);
  gMidiLibrary = lib;
  return 0;
}

void CreateMidiPlayer() {}

int OpenMidiDevice(int device) {
  return gMidiLibrary.openDevice ? gMidiLibrary.openDevice(device, 0) : platform::MIDI_ERROR_NOT_LOADED;
}

void ClearMidiList() {
  if (gMidiLibrary.clearList) gMidiLibrary.clearList();
}

void StopMidiPlayback() { MidiStop(); }

void MidiPlay(int listNumber, int startMs, int keyShift) {
  if (gMidiLibrary.play) gMidiLibrary.play(1, listNumber, startMs, 0, keyShift);
}
void MidiStop() {
  // The 0 is the fade-out in milliseconds, so playback stops without a fade.
  if (gMidiLibrary.stop) gMidiLibrary.stop(0);
}
void MidiPause() {
  if (gMidiLibrary.pause) gMidiLibrary.pause();
}
void MidiRestart() {
  if (gMidiLibrary.restart) gMidiLibrary.restart();
}
// A ratio, not a percentage: SetTempo turns 100 percent into 1.0 before calling.
void MidiSetMasterTempo(float tempo) {
  if (gMidiLibrary.setMasterTempo) gMidiLibrary.setMasterTempo(tempo);
}
void MidiSetMasterVolume(int volume) {
  if (gMidiLibrary.setMasterVolume) gMidiLibrary.setMasterVolume(volume);
}
// The loaders pass the BGM id plus 1, so id 0 becomes list item 1.
void MidiAddList(const void* image, int length, int listNumber) {
  if (gMidiLibrary.addListFromMemory) gMidiLibrary.addListFromMemory(image, length, 1, listNumber);
}
void MidiDeleteListItem(int listNumber) {
  if (gMidiLibrary.deleteListItem) gMidiLibrary.deleteListItem(listNumber);
}

int MidiPlayingPositionMs() {
  uint8_t status[20] = {};
  // A nonzero result counts as failure and reads as position 0, the same as a song at its start.
  if (!gMidiLibrary.getPlayerStatus || gMidiLibrary.getPlayerStatus(status, sizeof status) != 0) return 0;
  return IntAt(status, 8);
}

int MidiLengthMs(int listNumber) {
  uint8_t info[36] = {};
  if (!gMidiLibrary.getSmfInformation || gMidiLibrary.getSmfInformation(info, sizeof info, listNumber) != 0)
    return 0;
  // The length is taken from bytes 4 to 7 of the 36-byte record.
  return IntAt(info, 4);
}
