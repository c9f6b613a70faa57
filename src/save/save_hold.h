#pragma once
// Holds gSaveBuffer for one save or load and releases it on every path (also when a report ends the
// program by unwinding).

class SaveBufferHold {
 public:
  SaveBufferHold();
  ~SaveBufferHold();
  // Releases the buffer now (before a report that may flush pending writes).
  void Release();
  SaveBufferHold(const SaveBufferHold&) = delete;
  SaveBufferHold& operator=(const SaveBufferHold&) = delete;

 private:
  bool held_ = true;
};

// Text of the location line of frame-end writes.
extern const char16_t kFrameEndLocation[];
