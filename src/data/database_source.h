#pragma once
// Where the type and entry readers take their bytes from: the data file stream, or the save buffer while a
// save's changeable database is read. Both fail once and for all: after the first short read every read
// answers false.

#include <cstddef>
#include <cstdint>
#include <string>

// Elements that take no bytes (entries of a type without cells) cannot be checked against the bytes left: one
// file or save block may hold this many of them in all.
constexpr int64_t DATABASE_MAX_EMPTY_ELEMENTS = 100000;

class DatabaseSource {
 public:
  virtual ~DatabaseSource() = default;
  virtual bool ReadInt(int32_t& out) = 0;
  virtual bool ReadInts(int32_t* out, int32_t count) = 0;
  virtual bool ReadText(std::string& out) = 0;
  // Many texts read as stored, then made what ReadText gives by one FinishTexts call over all of them
  // (a type's texts convert in a few batches instead of one conversion each).
  virtual bool ReadStoredText(std::string& out) { return ReadText(out); }
  virtual void FinishTexts(std::string* /*texts*/, size_t /*count*/) {}
  // True when `count` elements of at least `minBytes` bytes each fit in the bytes left (a negative count
  // never fits); otherwise the source fails.
  virtual bool Fits(int64_t count, int64_t minBytes) = 0;
  // A new file or save block begins: the allowance of elements that take no bytes is whole again.
  void BeginSource() { emptyElementsLeft_ = DATABASE_MAX_EMPTY_ELEMENTS; }

 protected:
  // The shared count test: `count` elements of `minBytes` each within `remaining` bytes; elements of no
  // bytes come out of the allowance.
  bool CountFits(int64_t count, int64_t minBytes, int64_t remaining) {
    if (count < 0) return false;
    if (minBytes > 0) return count <= remaining / minBytes;
    if (count > emptyElementsLeft_) return false;
    emptyElementsLeft_ -= count;
    return true;
  }

 private:
  int64_t emptyElementsLeft_ = DATABASE_MAX_EMPTY_ELEMENTS;
};

// The data file stream, or the save buffer while gDatabaseSaveMode is set.
DatabaseSource& ActiveDatabaseSource();
// The save buffer's source (database_save.cpp).
DatabaseSource& SaveBufferDatabaseSource();
