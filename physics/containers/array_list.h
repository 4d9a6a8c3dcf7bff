// The one implementation behind the engine's growable array lists (VQBetterList, BetterList): public
// storage `buffer` and element count `size` that hot loops read directly, doubling growth with 32
// slots as the smallest capacity, a Clear that keeps the storage, and a stable bubble sort that
// restarts near the first disorder of the previous pass. Elements are held by value; the list owns
// its storage, not what pointer elements point to. Not thread-safe.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

#include "physics/containers/physics_errors.h"
#include "physics/containers/shared_array.h"

namespace VQPhysics {

// Element equality of Contains and Remove: numbers compare numerically with every NaN equal to every
// NaN (so -0 equals +0), pointers by identity, records by their own operator==.
template <typename T>
bool ListElementEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return a == b;
  } else {
    return a == b;
  }
}

template <typename T>
class ArrayList {
 public:
  // The storage, absent until the first growth; its length is the capacity.
  SharedArray<T> buffer;
  // Number of elements in use, in slots 0 .. size - 1.
  std::int32_t size = 0;

  // Lazily evaluated sequence of the elements: `size` is read again at every advance, so elements
  // appended during the walk are visited; the current element is a copy of its slot. A sequence
  // that has ended stays ended, even if elements are added afterwards.
  class Enumerator {
   public:
    explicit Enumerator(const ArrayList* list) : list_(list) {}
    bool MoveNext() {
      if (ended_) return false;
      if (list_->buffer.IsNull()) {
        ended_ = true;
        return false;
      }
      ++index_;
      if (index_ < list_->size) {
        current_ = list_->buffer.data()[index_];
        return true;
      }
      ended_ = true;
      return false;
    }
    const T& Current() const { return current_; }
    [[noreturn]] void Reset() { throw NotSupportedError("BetterList enumeration cannot be restarted"); }
    void Dispose() {}

   private:
    const ArrayList* list_;
    std::int32_t index_ = -1;
    bool ended_ = false;
    T current_{};
  };

  // Range-for support with the same rules as the enumerator (size re-read at every step).
  class Iterator {
   public:
    Iterator(const ArrayList* list, std::int32_t index) : list_(list), index_(index) {}
    T operator*() const { return list_->buffer.data()[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const Iterator&) const { return !list_->buffer.IsNull() && index_ < list_->size; }

   private:
    const ArrayList* list_;
    std::int32_t index_;
  };

  std::int32_t Count() const { return size; }

  // Slot access on the storage itself: an index at or above Count but inside the capacity reaches a
  // spare slot. Outside the storage: IndexOutOfRangeError; no storage: NullReferenceError.
  T Get(std::int32_t index) const { return buffer[index]; }
  void Set(std::int32_t index, const T& value) { buffer[index] = value; }

  // The item is taken by value: it may be an element of this very list, and growth moves those.
  void Add(T item) {
    if (buffer.IsNull() || size == buffer.Length()) AllocateMore();
    buffer.data()[size] = std::move(item);
    ++size;
  }

  // Appends a slot, growing like Add, and returns it to be written in place: a caller that builds
  // the element member by member saves the copy Add makes. The slot holds what it held before
  // (Clear keeps slot contents) until the caller writes it.
  T& AppendSlot() {
    if (buffer.IsNull() || size == buffer.Length()) AllocateMore();
    return buffer.data()[size++];
  }

  // Index 0 or more; at or beyond Count it appends. Grows first when the storage is absent or full.
  void Insert(std::int32_t index, T item) {
    if (index < 0) throw IndexOutOfRangeError("BetterList.Insert: negative index");
    if (buffer.IsNull() || size == buffer.Length()) AllocateMore();
    if (index >= size) {
      Add(std::move(item));
      return;
    }
    T* slots = buffer.data();
    for (std::int32_t i = size; i > index; --i) slots[i] = slots[i - 1];
    slots[index] = std::move(item);
    ++size;
  }

  bool Contains(const T& item) const {
    if (buffer.IsNull() || size == 0) return false;
    const T* slots = buffer.data();
    for (std::int32_t i = 0; i < size; ++i) {
      if (ListElementEquals(slots[i], item)) return true;
    }
    return false;
  }

  // Removes the first element equal to `item`, keeping the order of the rest.
  bool Remove(const T& item) {
    if (buffer.IsNull()) return false;
    const T* slots = buffer.data();
    for (std::int32_t i = 0; i < size; ++i) {
      if (ListElementEquals(slots[i], item)) {
        RemoveSlot(i);
        return true;
      }
    }
    return false;
  }

  // Index 0 or more; at or beyond Count nothing happens.
  void RemoveAt(std::int32_t index) {
    if (index < 0) throw IndexOutOfRangeError("BetterList.RemoveAt: negative index");
    if (buffer.IsNull() || index >= size) return;
    RemoveSlot(index);
  }

  // The last element, or the default value when the list is empty.
  T Pop() {
    if (buffer.IsNull() || size == 0) return T{};
    --size;
    T* slots = buffer.data();
    T item = std::move(slots[size]);
    slots[size] = T{};
    return item;
  }

  // Keeps the storage and the slot contents: the next Add writes slot 0 again.
  void Clear() { size = 0; }

  void Release() {
    buffer = SharedArray<T>();
    size = 0;
  }

  // Trims the storage to exactly Count slots and returns it (the list's own storage, not a copy);
  // an empty list drops its storage and returns the absent array.
  SharedArray<T> ToArray() {
    Trim();
    return buffer;
  }

  Enumerator GetEnumerator() const { return Enumerator(this); }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, 0); }

 protected:
  // Bubble sort with restart index. `compare(left, right) > 0` means left belongs after right; equal
  // elements are never exchanged, so the sort is stable.
  template <typename Compare>
  void BubbleSort(Compare&& compare) {
    const std::int32_t last = size - 1;
    std::int32_t start = 0;
    while (start < last) {
      bool changed = false;
      T* slots = buffer.data();
      for (std::int32_t i = start; i < last; ++i) {
        if (compare(slots[i], slots[i + 1]) > 0) {
          std::swap(slots[i], slots[i + 1]);
          changed = true;
        } else if (!changed) {
          start = (i == 0) ? 0 : i - 1;
        }
      }
      if (!changed) break;
    }
  }

 private:
  void RemoveSlot(std::int32_t index) {
    T* slots = buffer.data();
    --size;
    slots[index] = T{};
    for (std::int32_t i = index; i < size; ++i) slots[i] = std::move(slots[i + 1]);
    slots[size] = T{};
  }

  void AllocateMore() {
    std::int32_t capacity = 32;
    if (!buffer.IsNull()) {
      const std::int32_t old = buffer.Length();
      if (old > std::numeric_limits<std::int32_t>::max() / 2) {
        throw IndexOutOfRangeError("BetterList: capacity would exceed the 32-bit range");
      }
      capacity = old * 2 > 32 ? old * 2 : 32;
    }
    SharedArray<T> grown(capacity);
    if (size > 0) {
      T* from = buffer.data();
      T* to = grown.data();
      for (std::int32_t i = 0; i < size; ++i) to[i] = from[i];
    }
    buffer = std::move(grown);
  }

  void Trim() {
    if (size <= 0) {
      buffer = SharedArray<T>();
      return;
    }
    if (size < buffer.Length()) {
      SharedArray<T> trimmed(size);
      T* from = buffer.data();
      T* to = trimmed.data();
      for (std::int32_t i = 0; i < size; ++i) to[i] = from[i];
      buffer = std::move(trimmed);
    }
  }
};

}  // namespace VQPhysics
