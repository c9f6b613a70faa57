#pragma once
// Game-wide objects made once main's handlers are in place. A namespace-scope object whose whole form
// allocates is built empty at program start (a constructor taking kEmptyAtStart, which allocates nothing)
// and registers how it is made whole; every main of the project makes them before its own work
// (RunProgramMain, the test and benchmark mains), so memory refused there ends the program as any refused
// allocation does, never in a static initialiser that nothing catches.

namespace platform {

// Asks for an object's empty form: no allocation, only what its members hold before they are set.
struct EmptyAtStart {
  explicit EmptyAtStart() = default;
};
inline constexpr EmptyAtStart kEmptyAtStart{};

// One object's way of being made whole, linked into the list when the program starts (allocating nothing).
class MadeInMain {
 public:
  explicit MadeInMain(void (*make)());
  MadeInMain(const MadeInMain&) = delete;
  MadeInMain& operator=(const MadeInMain&) = delete;

 private:
  friend void MakeGameWideObjects();
  void (*make_)();
  const MadeInMain* next_;
};

// Makes every registered object whole, each as a fresh one (a std::bad_alloc leaves it to the caller).
void MakeGameWideObjects();

}  // namespace platform
