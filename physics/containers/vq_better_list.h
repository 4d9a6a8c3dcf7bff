// VQBetterList<T>: the physics world's growable array list (bodies, collisions, contacts, candidate
// pairs), reused step after step: Clear keeps the storage, so a warmed-up step allocates nothing.
// All behaviour lives in ArrayList; this adds the comparison callback type, the sort and AddRange.
#pragma once

#include <cstdint>
#include <functional>

#include "physics/containers/array_list.h"
#include "physics/containers/physics_errors.h"

namespace VQPhysics {

template <typename T>
class VQBetterList : public ArrayList<T> {
 public:
  // Greater than 0 when `left` belongs after `right`.
  using CompareFunc = std::function<int(const T& left, const T& right)>;

  // Appends every element of list2 (nothing when it is absent). A list cannot be appended to itself:
  // its count would grow with every element appended.
  void AddRange(const VQBetterList* list2) {
    if (list2 == nullptr) return;
    if (list2 == this)
      throw InvalidOperationError("VQBetterList.AddRange: a list cannot be appended to itself");
    for (std::int32_t i = 0; i < list2->Count(); ++i) this->Add(list2->Get(i));
  }
  void AddRange(const VQBetterList& list2) { AddRange(&list2); }

  // Stable bubble sort with restart index; a missing comparer is an error even for short lists.
  void Sort(const CompareFunc& comparer) {
    if (!comparer) throw NullReferenceError("VQBetterList.Sort: no comparer");
    this->BubbleSort(comparer);
  }
};

}  // namespace VQPhysics
