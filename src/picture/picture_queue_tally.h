#pragma once
// The total of all pictures' delayed-command queues, kept where the entries are: each picture holds a tally
// of the entries it has, which the queue operations set as they add and remove entries. A copied picture
// adds its tally to the total, a destroyed one takes it out, a moved one hands it over, so the total is
// always the sum of the pictures' queues, with nothing to recount.

#include <cstdint>
#include <utility>

class PictureQueueTally {
 public:
  PictureQueueTally() = default;
  PictureQueueTally(const PictureQueueTally& other) : held_(other.held_) { total_ += held_; }
  PictureQueueTally(PictureQueueTally&& other) noexcept : held_(std::exchange(other.held_, 0)) {}
  PictureQueueTally& operator=(const PictureQueueTally& other) {
    Set(other.held_);
    return *this;
  }
  PictureQueueTally& operator=(PictureQueueTally&& other) noexcept {
    if (this != &other) total_ -= held_, held_ = std::exchange(other.held_, 0);
    return *this;
  }
  ~PictureQueueTally() { total_ -= held_; }

  // The picture's queue holds `entries` now.
  void Set(int64_t entries) {
    total_ += entries - held_;
    held_ = entries;
  }
  // Entries that all pictures' queues hold together.
  static int64_t Total() { return total_; }

 private:
  int64_t held_ = 0;
  static inline int64_t total_ = 0;
};
