#pragma once
// Ref<T>: a handle to an Object or Component that reads as null once its target is destroyed.
// Every object and component carries a shared life token that destruction clears.
#include <cstddef>
#include <memory>

namespace tivrel {

/// The shared flag that tells handles whether their target still lives.
using LifeToken = std::shared_ptr<bool>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// A handle to p (which may be null).
  Ref(T* p) : ptr_(p), life_(p ? p->lifeToken() : nullptr) {}
  /// A handle to a derived type's target.
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.get())) {}

  /// The target, or null once it is destroyed.
  T* get() const { return life_ && *life_ ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  LifeToken life_;
};

}  // namespace tivrel
