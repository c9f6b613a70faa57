#pragma once
// What the sound manager reads of the game around it: the sound lists of the system database, the sound
// mode, the volume scale, file names and whole files. Internal to src/sound.

#include <cstdint>
#include <string>
#include <vector>

// The system-database type of a kind's list (1 BGM, 2 BGS, 3 SE).
inline int32_t SoundListType(int kind) { return kind + 1; }
// Entries of the kind's own list (its spare entries follow); negative for a missing list.
int32_t SoundListSize(int kind);
// Every entry of the kind's list, the spare entries included; -1 for a missing list.
int32_t SoundEntryCount(int kind);
// Items of entry `id`: 0 file name, 1 volume percent, 2 pitch percent, 3 loop start in ms (MIDI: key shift).
// A place the list lacks reads as 0 or an empty name, without a report.
int32_t SoundEntryInt(int kind, int id, int item);
std::string SoundEntryName(int kind, int id);

// Whether music (BGM and BGS) or sound effects play in the "SEandBGM" setting.
bool MusicEnabled();
bool SoundEffectsEnabled();
// The factor from percent to the output's volume: 1.0 for data of version 210 and below, else 2.5.
double CurrentVolumeScale();

// A path ending in ".mid" or ".MID", possibly followed by one more character.
bool EndsInMidiName(const std::string& path);
// A name holding ".mid" or ".MID" anywhere.
bool HoldsMidiName(const std::string& name);
// A name holding ".png", ".PNG", ".jpg" or ".JPG".
bool HoldsImageName(const std::string& name);

// The output's volume for a volume in percent: trunc(percent x scale), within 0..255.
int OutputVolume(double percentTimesScale);
// `percent` of the master volume in 64 bits, within the int range.
int OfMaster(int percent, int master);
// A fade in frames as the game gives it, within 0..2^30: a fade's length is counted as fade + 1 and divides
// the volumes, so it must neither be below 1 nor overflow.
int ClampedFade(int fadeFrames);
// `base` x `percent` / 100 in 64 bits, within the int range.
int ScaledFrequency(int base, int percent);

// Reads a game file whole through the file layer; false when it does not open.
bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& out);

// Reports a sound loader's error: the first line, the message (both translated by the caller) and the
// event location.
void ReportSoundError(const std::string& line1, const std::string& line2);
