#pragma once
// Names of save files: the key that addresses a file's snapshot and flags (the full path, lower-cased), and
// the file on disk that a key stands for.

#include <cstdint>
#include <string>

// The path of a slot before lower-casing: the game folder, then for slot 0 the name itself, for any other
// slot the prefix, the slot with at least two digits and ".sav" (slot 1 "Save/SaveData01.sav", slot -1
// "Save/SaveData-01.sav"). Empty for a slot-0 name that could leave the game folder (":", "..", or a
// leading "/" or "\").
std::string SavePath(int32_t slot, const std::string& name);
// A path with the letters A-Z lower-cased.
std::string SaveKeyOf(const std::string& path);
// The file on disk for a key, as text (names and messages; files are reached beneath the held game folder):
// the game folder as it is spelled, then the rest of the key with "\" as "/",
// each existing folder or file found whatever its letter case; what does not exist stays lower-case. Empty
// when the path leaves the game folder (`ResolveContained`).
std::string SaveDiskPath(const std::string& key);
// The file a key stands for, as reports name it: the file as it stands on disk, or where it would be made
// (the game folder as it is spelt), never the lower-cased key, so that a report can leave the game folder
// out of its line.
std::string SaveFileNamed(const std::string& key);
// The part of a key below the game folder ("save/savedata01.sav").
std::string SaveRelativePath(const std::string& key);
// Deletes the temporary files that saves killed midway left in the game's save folder ("Save"), not those
// that writes in progress hold (another copy of the game sharing the folder).
void RemoveLeftSaveTemporaries();
