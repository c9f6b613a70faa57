#pragma once
// The benchmarks' peak memory: the tests' measure of it.

#include "support/peak_memory.h"

namespace bench {
using test::PeakMemory;
}  // namespace bench
