// The comparer object that the linked list's sorts take: Compare(x, y) > 0 when x belongs after y.
#pragma once

namespace VQPhysics {

template <typename T>
class IComparer {
 public:
  virtual ~IComparer() = default;
  virtual int Compare(const T& x, const T& y) const = 0;
};

}  // namespace VQPhysics
