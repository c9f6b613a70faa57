#pragma once
// The MIDI player layer: a list of Standard MIDI Files by list number, played one at a time on a software
// synthesizer (FluidSynth, loaded at run time) with a General MIDI soundfont, mixed into the sound output.
// When the sound output, the synthesizer or a soundfont is missing, loading fails and every operation reports
// "not loaded".

#include <string>
#include <vector>

namespace platform {

// Where the layer looks for the synthesizer library and the soundfont; the first that loads is used.
void SetMidiSynthLibraryNames(std::vector<std::string> names);
void SetMidiSoundFontPaths(std::vector<std::string> paths);
std::vector<std::string> MidiSoundFontPaths();

// Results of LoadMidiPlayer: what was missing, tested in this order.
constexpr int MIDI_LOADED = 0;           // also when already loaded
constexpr int MIDI_NO_SOUND_OUTPUT = 1;  // no sound device can be opened (or played on)
constexpr int MIDI_NO_SYNTHESIZER = 2;   // the synthesizer library is not installed (or cannot start)
constexpr int MIDI_NO_SOUNDFONT = 3;     // none of the soundfonts loads
int LoadMidiPlayer();
bool IsMidiPlayerLoaded();
void CloseMidiPlayer();  // stops, empties the list and releases the synthesizer

// Results of the operations below.
constexpr int MIDI_OK = 0;
constexpr int MIDI_ERROR_ARGUMENT = 1;  // unknown list number, short buffer, ...
constexpr int MIDI_ERROR_DATA = 2;      // not a readable Standard MIDI File
constexpr int MIDI_ERROR_NOT_LOADED = 15;

int MidiOpenDevice(int device, int option);
// Registers a file image (copied) under a list number, replacing what it held.
int MidiAddListFromMemory(const void* image, int length, int option, int listNumber);
// Plays a list item from a position with a key shift (-24..24 semitones; the drum channel is not shifted).
// Option bit 0: loop at the end (to the controller-111 mark when the song has one). Fades are not applied.
int MidiPlay(int option, int listNumber, int startMs, int fadeInMs, int keyShift);
int MidiStop(int fadeOutMs);  // silent at once
int MidiPause();
int MidiRestart();                     // continues where the pause left off
int MidiSetMasterVolume(int volume);   // 0.5 dB steps, higher is louder; -127 and below silent
int MidiSetMasterTempo(float factor);  // 1.0 = the song's own tempo
// 20 bytes or more: int32 state (0 stopped, 1 playing, 2 paused), list number, position in ms, 0, 0.
int MidiGetPlayerStatus(void* buffer, int size);
// 36 bytes or more: int32 format, length in ms, total ticks, division, track count, then zeros.
int MidiGetSmfInformation(void* buffer, int size, int listNumber);
int MidiDeleteListItem(int listNumber);
int MidiClearList();

// The operations above by the entry-point names the runtime binds (see midi_player.cpp); null for other
// names.
void* FindMidiEntryPoint(const char* name);

}  // namespace platform
