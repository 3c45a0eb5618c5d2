// One move-only owner for every kind of operating-system handle.
//
// Traits give the handle type, its explicit empty value and how to close it:
//   struct Traits { using Type = ...; static Type Empty(); static void Close(Type); };
// The owner closes a non-empty handle exactly once; Release() hands it over without closing.
#pragma once

#include <utility>

namespace setup {

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() noexcept : value_(Traits::Empty()) {}
  explicit UniqueHandle(Type value) noexcept : value_(value) {}
  ~UniqueHandle() { Reset(); }

  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Type Get() const noexcept { return value_; }
  bool Valid() const noexcept { return value_ != Traits::Empty(); }
  explicit operator bool() const noexcept { return Valid(); }

  // Closes the held handle (if any) and takes `value`.
  void Reset(Type value = Traits::Empty()) noexcept {
    if (value_ != Traits::Empty()) Traits::Close(value_);
    value_ = value;
  }
  // Gives up ownership without closing.
  Type Release() noexcept { return std::exchange(value_, Traits::Empty()); }
  // For out-parameters: closes the held handle and returns the slot to fill.
  Type* Put() noexcept {
    Reset();
    return &value_;
  }

 private:
  Type value_;
};

}  // namespace setup
