#pragma once
// The text that ends a run out of memory, made at the run's start while memory is there, so that every
// later end can say it without allocating.

#include <string>
#include <string_view>

// Makes the text in both languages (kept for the process); throws std::bad_alloc when memory is refused,
// which leaves it unmade.
void MakeOutOfMemoryText();

// The text in the run's language: empty while it is unmade.
const std::string& OutOfMemoryText();

// The text in the run's language, or a fixed English one while it is unmade. Allocates nothing.
std::string_view OutOfMemoryLine();
