// A fixed-length array with reference semantics: copies share the same elements, and a
// default-constructed array is absent (null). The array lists hand out their storage as one of
// these, so the caller and the list see the same slots. Indexing is checked; nothing here grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "physics/containers/physics_errors.h"

namespace VQPhysics {

template <typename T>
class SharedArray {
 public:
  SharedArray() = default;
  SharedArray(std::nullptr_t) {}
  // `length` slots, each holding the element type's default value.
  explicit SharedArray(std::int32_t length) : data_(MakeSlots(length)), length_(length) {}

  bool IsNull() const { return data_ == nullptr; }
  explicit operator bool() const { return data_ != nullptr; }
  friend bool operator==(const SharedArray& a, std::nullptr_t) { return a.data_ == nullptr; }
  // Identity: the same storage, as two references to one array.
  friend bool operator==(const SharedArray& a, const SharedArray& b) { return a.data_ == b.data_; }

  // Number of slots; an absent array has none to count.
  std::int32_t Length() const {
    if (data_ == nullptr) throw NullReferenceError("SharedArray: the array is absent");
    return length_;
  }
  // Bounds-checked slot access.
  T& operator[](std::int32_t index) const {
    if (data_ == nullptr) throw NullReferenceError("SharedArray: the array is absent");
    if (index < 0 || index >= length_) throw IndexOutOfRangeError("SharedArray: index outside the array");
    return data_[static_cast<std::size_t>(index)];
  }
  // Unchecked access for loops that already keep within [0, Length()).
  T* data() const { return data_.get(); }

 private:
  static std::shared_ptr<T[]> MakeSlots(std::int32_t length) {
    if (length < 0) throw IndexOutOfRangeError("SharedArray: negative length");
    return std::shared_ptr<T[]>(new T[static_cast<std::size_t>(length)]());
  }

  std::shared_ptr<T[]> data_;
  std::int32_t length_ = 0;
};

}  // namespace VQPhysics
