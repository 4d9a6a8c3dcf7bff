// Typed errors of the physics engine's containers and utilities. Each is a std::logic_error: they
// report a caller's broken precondition (an index outside the storage, a missing comparer, a node of
// another list), never a condition a correct program meets at run time.
#pragma once

#include <stdexcept>

namespace VQPhysics {

// An index or count outside what the storage holds.
class IndexOutOfRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A required object (storage, comparer, node) is missing.
class NullReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The operation cannot be carried out on this object in its current state.
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The operation is not offered at all (restarting an enumeration).
class NotSupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An integer result that the result type cannot hold.
class ArithmeticOverflowError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace VQPhysics
