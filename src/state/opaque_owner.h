#pragma once
// Holds one object of a type that this layer only declares, with value semantics: copies copy the object,
// assignment assigns into the held one (its address stays), destruction destroys it. The object's own layer
// makes it (Reset) and hands over how to copy, assign, renew and destroy it, so a record low in the layers can
// hold an object of a higher one. Until it is made the owner is empty, and copies of an empty owner are empty.

#include <utility>

template <class T>
class OpaqueOwner {
 public:
  struct Ops {
    T* (*copy)(const T& from);
    void (*assign)(T& to, const T& from);
    // Makes the object what a newly made one is, when an empty owner is assigned; null: the owner empties.
    void (*renew)(T& object);
    void (*destroy)(T* object);
  };

  OpaqueOwner() = default;
  OpaqueOwner(const OpaqueOwner& other)
      : ops_(other.ops_), object_(other.object_ ? other.ops_->copy(*other.object_) : nullptr) {}
  OpaqueOwner(OpaqueOwner&& other) noexcept
      : ops_(other.ops_), object_(std::exchange(other.object_, nullptr)) {}
  ~OpaqueOwner() { Clear(); }

  // A held object takes the other's value, so pointers to it stay good; an empty other renews it or empties it.
  OpaqueOwner& operator=(const OpaqueOwner& other) {
    if (this == &other) return *this;
    if (!object_) return *this = OpaqueOwner(other);
    if (other.object_) {
      ops_->assign(*object_, *other.object_);
    } else if (ops_->renew) {
      ops_->renew(*object_);
    } else {
      Clear();
    }
    return *this;
  }
  OpaqueOwner& operator=(OpaqueOwner&& other) noexcept {
    if (this == &other) return *this;
    if (!object_) {
      ops_ = other.ops_;
      object_ = std::exchange(other.object_, nullptr);
      return *this;
    }
    return *this = static_cast<const OpaqueOwner&>(other);
  }

  // Takes `object` (made with new) and the operations of its type, dropping a held object.
  void Reset(T* object, const Ops* ops) {
    Clear();
    ops_ = ops;
    object_ = object;
  }
  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_; }
  // Drops the held object; the owner is empty.
  void reset() { Clear(); }

 private:
  void Clear() {
    if (object_) ops_->destroy(object_);
    object_ = nullptr;
  }

  const Ops* ops_ = nullptr;
  T* object_ = nullptr;
};
