// Game::BetterList<T>: the growable array list of the math utilities and the updatable game code.
// Same behaviour as VQPhysics::VQBetterList (one shared implementation, ArrayList), plus TrimToSize,
// AddRange from a std::vector and a sort whose comparer takes an extra argument.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "physics/containers/array_list.h"
#include "physics/containers/physics_errors.h"

namespace Game {

template <typename T>
class BetterList : public VQPhysics::ArrayList<T> {
 public:
  // Greater than 0 when `left` belongs after `right`.
  using CompareFunc = std::function<int(const T& left, const T& right)>;
  template <typename P>
  using CompareFuncWithParameters = std::function<int(const T& left, const T& right, const P& parms)>;

  // Appends every element of list2 (nothing when it is absent); a list cannot be appended to itself.
  void AddRange(const BetterList* list2) {
    if (list2 == nullptr) return;
    if (list2 == this) {
      throw VQPhysics::InvalidOperationError("BetterList.AddRange: a list cannot be appended to itself");
    }
    for (std::int32_t i = 0; i < list2->Count(); ++i) this->Add(list2->Get(i));
  }
  void AddRange(const BetterList& list2) { AddRange(&list2); }
  void AddRange(const std::vector<T>* list2) {
    if (list2 == nullptr) return;
    for (std::size_t i = 0; i < list2->size(); ++i) this->Add((*list2)[i]);
  }
  void AddRange(const std::vector<T>& list2) { AddRange(&list2); }

  // Shortens the list to at most newCount elements; storage and slots are untouched.
  void TrimToSize(std::int32_t newCount) {
    if (newCount < 0) throw VQPhysics::IndexOutOfRangeError("BetterList.TrimToSize: negative count");
    this->size = this->size < newCount ? this->size : newCount;
  }

  void Sort(const CompareFunc& comparer) {
    if (!comparer) throw VQPhysics::NullReferenceError("BetterList.Sort: no comparer");
    this->BubbleSort(comparer);
  }

  template <typename P>
  void SortWithParameters(const CompareFuncWithParameters<P>& comparer, const P& parms) {
    if (!comparer) throw VQPhysics::NullReferenceError("BetterList.SortWithParameters: no comparer");
    this->BubbleSort([&](const T& left, const T& right) { return comparer(left, right, parms); });
  }
};

}  // namespace Game
