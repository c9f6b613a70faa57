#pragma once
// An object of each thread, made at the thread's first use and destroyed when the thread ends, in place of
// a thread_local object with a destructor: glibc records such a destructor at the first use and aborts the
// program when that record's memory is refused. Here a first use that finds no memory throws
// std::bad_alloc, as any refused allocation does, and the main thread's object is never destroyed (exit
// runs no destructor of a thread's key).

#include <pthread.h>

#include <new>

namespace platform {

template <typename T>
class PerThread {
 public:
  PerThread() { made_ = pthread_key_create(&key_, &Destroy) == 0; }
  PerThread(const PerThread&) = delete;
  PerThread& operator=(const PerThread&) = delete;

  // This thread's object; throws std::bad_alloc when it cannot be made (no memory, or no key was given).
  T& Get() {
    if (!made_) throw std::bad_alloc();
    if (void* held = pthread_getspecific(key_)) return *static_cast<T*>(held);
    T* made = new T();
    if (pthread_setspecific(key_, made) != 0) {
      delete made;
      throw std::bad_alloc();
    }
    return *made;
  }

 private:
  static void Destroy(void* held) { delete static_cast<T*>(held); }

  pthread_key_t key_{};
  bool made_ = false;
};

}  // namespace platform
