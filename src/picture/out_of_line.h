#pragma once
// A member kept out of line behind a pointer, with the value semantics of a plain member (a copy copies the
// value). It is made on its first change; until then it reads as a default value and costs one pointer, so a
// record that seldom uses it stays small and cheap to move.

#include <memory>

#include "platform/never_destroyed.h"

template <typename T>
class OutOfLine {
 public:
  OutOfLine() = default;
  OutOfLine(const OutOfLine& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  OutOfLine& operator=(const OutOfLine& other) {
    if (!other.value_) {
      value_.reset();
    } else if (value_) {
      *value_ = *other.value_;
    } else {
      value_ = std::make_unique<T>(*other.value_);
    }
    return *this;
  }
  OutOfLine(OutOfLine&&) noexcept = default;
  OutOfLine& operator=(OutOfLine&&) noexcept = default;
  ~OutOfLine() = default;

  // The value to change, made (as a default value) on first use.
  T& operator*() {
    if (!value_) value_ = std::make_unique<T>();
    return *value_;
  }
  T* operator->() { return &**this; }
  // The value to read: a default one while none was made.
  const T& operator*() const { return value_ ? *value_ : Default(); }
  const T* operator->() const { return &**this; }

 private:
  static const T& Default() {
    static platform::NeverDestroyed<const T> value;
    return value.Get();
  }
  std::unique_ptr<T> value_;
};
