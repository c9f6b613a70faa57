#pragma once
// Field groups that several save records share: counted lists and runs of ints. Counts read from a file are
// checked against the bytes left before anything is sized by them.

#include <cstdint>
#include <vector>

#include "files/save_buffer.h"

// True when `count` elements of at least `minBytes` each fit into the bytes left; otherwise (a negative
// count among them) the overrun flag is set and the answer is false.
bool FitsInSave(SaveBuffer& buffer, int64_t count, int64_t minBytes);
// An int count of elements of at least `minBytes` each, checked as FitsInSave does.
bool ReadSaveCount(SaveBuffer& buffer, int32_t& count, int64_t minBytes);

// `n` ints in a row.
void WriteSaveInts(SaveBuffer& buffer, const int32_t* values, size_t n);
bool ReadSaveInts(SaveBuffer& buffer, int32_t* values, size_t n);

// An int count, then that many ints.
void WriteSaveIntList(SaveBuffer& buffer, const std::vector<int32_t>& list);
bool ReadSaveIntList(SaveBuffer& buffer, std::vector<int32_t>& list);
