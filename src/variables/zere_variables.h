#pragma once
// The variable store (gVariables): self variables of map events and common events, the normal and spare
// variables, the string variables, and the access by variable ID to them, to the databases, to the system
// variables and to the characters' fields (variable_ids.h). Every failure is reported from here.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/made_in_main.h"

class Database;
class Zere_System;

class Zere_Variables {
 public:
  // Points at gSystem and sizes the lists from the loaded common events and the system database.
  Zere_Variables();
  explicit Zere_Variables(platform::EmptyAtStart);

  // Empties every list, then gives each common event 100 integer and 5 text self variables and each of the
  // ten variable sets the entries of system-database type 14 + set.
  void Reset();

  // Access by ID. `changeable` replaces gChangeableDatabase for the changeable range (a save file's
  // snapshot). Reads and writes of map self variables use the map override once, then drop it.
  int32_t GetValue(int32_t id, Database* changeable = nullptr);
  void SetValue(int32_t id, int32_t value, Database* changeable = nullptr);
  std::string GetString(int32_t id, Database* changeable = nullptr);
  void SetString(int32_t id, const std::string& text, Database* changeable = nullptr);
  // The stored text of a string variable or of a common event's text self variable, for reading or editing
  // it where it lies; null for every other ID (those go through GetString/SetString). `make` makes room for
  // a text not yet written and counts as a write (it drops the map override); without it an ID whose text
  // was never made gives null too.
  std::string* StoredText(int32_t id, bool make);

  // The integer the ID names when it has fixed storage, else null; valid until that list is resized.
  // `commonEvent` makes this common event's relative self variables absolute.
  int32_t* ResolvePointer(int32_t id, int32_t commonEvent);
  // The place of a normal or spare variable (2,000,000 .. 2,999,999), or null when its set is too small.
  int32_t* SetPlace(int32_t id) {
    const size_t set = size_t((id - 2000000) / 100000), index = size_t(id % 100000);
    if (set >= variableSets.size() || index >= variableSets[set].size()) return nullptr;
    return &variableSets[set][index];
  }

  // The save block in gSaveBuffer. Load stops at the first damaged or missing field and answers false;
  // what was read before stays.
  void Save() const;
  bool Load(bool restoreRandom);

  // System variables 9,000,000 + index and system strings 9,900,000 + index.
  int32_t GetSystemVariable(int32_t index);
  void SetSystemVariable(int32_t index, int32_t value);
  std::string GetSystemString(int32_t index);
  void SetSystemString(int32_t index, const std::string& text);

  Zere_System* owner = nullptr;
  int32_t mapOverride = -1;
  std::vector<std::vector<std::vector<int32_t>>> mapSelfVariables;  // [map][event][slot]
  std::vector<std::vector<int32_t>> variableSets;                   // set 0 normal, 1-9 spare
  std::vector<std::string> stringVariables;
  std::vector<std::vector<int32_t>> commonSelfInts;         // [common event][slot 0-99]
  std::vector<std::vector<std::string>> commonSelfStrings;  // [common event][slot 5-9 at 0-4]

 private:
  // Drops the map override and answers it; MapOf gives the map it names (the current map when unset).
  int32_t TakeOverride();
  static int32_t MapOf(int32_t override);
  int32_t ReadMapSelf(int32_t id, int32_t map) const;
  void WriteMapSelf(int32_t id, int32_t map, int32_t value);
  int32_t ReadCharacterField(int32_t id);
  void WriteCharacterField(int32_t id, int32_t value);
  bool CharacterGraphic(int32_t id, std::string* read, const std::string* write);
  // The database of a cell ID (null for the range that names nothing), grown to hold the entry before a
  // write. `base` receives the range's first ID.
  Database* CellDatabase(int32_t id, Database* changeable, bool grow, int32_t& base);
  int32_t ReadDatabase(int32_t id, Database* changeable);
  std::string ReadDatabaseText(int32_t id, Database* changeable);
  void WriteDatabase(int32_t id, Database* changeable, const int32_t* value, const std::string* text);
  bool LoadStrings(std::vector<std::string>& list, int32_t count);
};

extern Zere_Variables gVariables;
