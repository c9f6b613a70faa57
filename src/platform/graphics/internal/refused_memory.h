#pragma once
// Image loads that fail like undecodable data, instead of ending the program, when memory is refused.

#include <new>

namespace platform::graphics {

// The result of `work`, or `failed` when an allocation in it is refused.
template <typename Result, typename Work>
Result FailOnRefusedMemory(Result failed, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return failed;
  }
}

}  // namespace platform::graphics
