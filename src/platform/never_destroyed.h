#pragma once
// A process-wide object built in place and never destroyed. Building it allocates nothing of its own, and
// no exit handler tears it down: a thread that still uses it while another thread ends the process finds
// it whole, and a destructor that runs at exit after memory ran out never has to make it first.

#include <new>
#include <utility>

namespace platform {

template <typename T>
class NeverDestroyed {
 public:
  template <typename... Args>
  explicit NeverDestroyed(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace platform
