#pragma once
// Internal to the platform layer: the presses a device reported since its last read. A key or button that
// went down counts as held for the one read after it, even when it is up again by then, so a tap quicker
// than a frame still reaches the game once.

#include <bitset>
#include <cstddef>
#include <utility>

namespace platform::internal {

template <std::size_t N>
class PressLatch {
 public:
  // Input `index` went down; an index of N or more is no input of the device.
  void Press(std::size_t index) {
    if (index < N) pressed_.set(index);
  }
  // Forgets the presses (the focus or the device went away with them).
  void Clear() { pressed_.reset(); }
  // The presses since the last take; the latch starts empty again.
  std::bitset<N> Take() { return std::exchange(pressed_, std::bitset<N>()); }

 private:
  std::bitset<N> pressed_;
};

}  // namespace platform::internal
