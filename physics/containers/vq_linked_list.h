// VQLinkedList<T>: a doubly linked list that keeps every node it ever made. Removed nodes go to a
// free-node pool and are reused by the next insertion, so a list cleared and refilled with as many
// elements every step allocates nothing. Its two sorts (quick sort after a rebuild, insertion sort
// for a nearly sorted list) exchange node values, never relink nodes, and count their work in
// `sortIterations`. The list owns all its nodes; it does not own what pointer elements point to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "physics/containers/comparer.h"
#include "physics/containers/physics_errors.h"

namespace VQPhysics {

template <typename T>
class VQLinkedList;

template <typename T>
class VQLinkedListNode {
 public:
  // Following node, null at the end (in the pool: the node pooled after this one).
  VQLinkedListNode* Next = nullptr;
  // Preceding node, null at the start (in the pool: the node pooled before this one).
  VQLinkedListNode* Previous = nullptr;
  T Value{};

 private:
  friend class VQLinkedList<T>;
  // The list whose chain holds the node right now; null while pooled or detached. Lets Remove
  // reject a node that is not in this list instead of corrupting both chains.
  const void* linkedIn_ = nullptr;
};

template <typename T>
class VQLinkedList {
 public:
  using Node = VQLinkedListNode<T>;

  // Work counter of the last sort: partitions plus nodes visited (quick sort), nodes plus exchanges
  // (insertion sort). Wraps around like a 32-bit counter on very long sorts.
  std::int32_t sortIterations = 0;

  VQLinkedList() = default;
  VQLinkedList(const VQLinkedList&) = delete;
  VQLinkedList& operator=(const VQLinkedList&) = delete;
  VQLinkedList(VQLinkedList&& other) noexcept { *this = std::move(other); }
  VQLinkedList& operator=(VQLinkedList&& other) noexcept {
    if (this != &other) {
      count = std::exchange(other.count, 0);
      firstNode = std::exchange(other.firstNode, nullptr);
      lastBufferedNode = std::exchange(other.lastBufferedNode, nullptr);
      lastNode = std::exchange(other.lastNode, nullptr);
      sortIterations = other.sortIterations;
      ownedNodes_ = std::move(other.ownedNodes_);
      other.ownedNodes_.clear();
      for (Node* n = firstNode; n != nullptr; n = n->Next) n->linkedIn_ = this;
    }
    return *this;
  }

  Node* First() const { return firstNode; }
  Node* Last() const { return lastNode; }
  std::int32_t Count() const { return count; }
  // Top of the free-node pool.
  Node* Buffer() const { return lastBufferedNode; }

  void AddLast(const T& val) {
    Node* node = GetNode(val);
    AddNodeToEnd(lastNode, node);
    if (node->Previous == nullptr) firstNode = node;
    node->linkedIn_ = this;
    ++count;
  }

  void AddFirst(const T& val) {
    Node* node = GetNode(val);
    AddNodeToStart(firstNode, node);
    if (node->Next == nullptr) lastNode = node;
    node->linkedIn_ = this;
    ++count;
  }

  // Unlinks a node of this list and returns it; its own Next and Previous are left as they were.
  // The node stays owned by the list (it is freed with it) but is in neither chain.
  Node* RemoveAndDetachNode(Node* node) {
    CheckInList(node, "VQLinkedList.RemoveAndDetachNode");
    if (node->Previous != nullptr) node->Previous->Next = node->Next;
    if (node->Next != nullptr) node->Next->Previous = node->Previous;
    if (node == firstNode) firstNode = node->Next;
    if (node == lastNode) lastNode = node->Previous;
    node->linkedIn_ = nullptr;
    --count;
    return node;
  }

  // Unlinks a node of this list and puts it on top of the pool.
  void Remove(Node* node) {
    RemoveAndDetachNode(node);
    AddNodeToEnd(lastBufferedNode, node);
  }

  // Pools every node in list order, so the old last node ends on top of the pool.
  void Clear() {
    Node* node = firstNode;
    while (node != nullptr) {
      Node* next = node->Next;
      node->linkedIn_ = nullptr;
      AddNodeToEnd(lastBufferedNode, node);
      node = next;
    }
    firstNode = nullptr;
    lastNode = nullptr;
    count = 0;
  }

  void QuickSort(const IComparer<T>* comparer) {
    if (comparer == nullptr) throw NullReferenceError("VQLinkedList.QuickSort: no comparer");
    sortIterations = 0;
    QuickSort(firstNode, lastNode, *comparer);
  }
  void QuickSort(const IComparer<T>& comparer) { QuickSort(&comparer); }

  void InsertionSort(const IComparer<T>* comparer) {
    if (comparer == nullptr) throw NullReferenceError("VQLinkedList.InsertionSort: no comparer");
    InsertionSortBy([comparer](const T& x, const T& y) { return comparer->Compare(x, y) > 0; });
  }
  void InsertionSort(const IComparer<T>& comparer) { InsertionSort(&comparer); }

  // The insertion sort with the comparison as a callable known at compile time: `after(x, y)` is
  // true when x belongs after y (Compare(x, y) > 0). Same exchanges and counter as InsertionSort,
  // for an owner whose comparer has one fixed type and should not cost a virtual call per node.
  template <typename After>
  void InsertionSortBy(After&& after) {
    if (firstNode == nullptr) return;
    sortIterations = 0;
    InsertionSortFrom(firstNode, after);
  }

  // InsertionSortBy(after) of a list whose first `nodesBefore` nodes, those before `from`, are
  // known to be in order: `after` is false for each of them and the node before it. The sort
  // visits each of them once and exchanges nothing there, so the walk starts at `from` with the
  // counter at `nodesBefore`; same exchanges and counter as InsertionSortBy. `from` is a node of
  // this list and `nodesBefore` its position, counted from 0, or null and the count of the list
  // when every node is in order.
  template <typename After>
  void InsertionSortBy(Node* from, std::int32_t nodesBefore, After&& after) {
    if (firstNode == nullptr) return;
    sortIterations = nodesBefore;
    InsertionSortFrom(from, after);
  }

  // What InsertionSort does to a list that is already in order, without walking it: no exchange
  // and one iteration per node (an empty list keeps its counter, as the sort does). For an owner
  // that has seen every neighbouring pair in order while it wrote the keys.
  void CountInsertionSortOfOrderedList() {
    if (firstNode == nullptr) return;
    sortIterations = count;
  }

 protected:
  std::int32_t count = 0;
  Node* firstNode = nullptr;
  Node* lastBufferedNode = nullptr;
  Node* lastNode = nullptr;

  // The insertion sort's walk from `node` to the end: each node's value is moved back over the
  // values before it that belong after it.
  template <typename After>
  void InsertionSortFrom(Node* node, After& after) {
    while (node != nullptr) {
      Node* next = node->Next;
      Node* p = node->Previous;
      while (p != nullptr) {
        if (!after(p->Value, p->Next->Value)) break;
        SwapValue(p, p->Next);
        CountIteration();
        p = p->Previous;
      }
      CountIteration();
      node = next;
    }
  }

  // `end` is the list's lastNode or the pool's lastBufferedNode.
  static void AddNodeToEnd(Node*& end, Node* newNode) {
    newNode->Previous = end;
    newNode->Next = nullptr;
    if (end != nullptr) end->Next = newNode;
    end = newNode;
  }

  static void AddNodeToStart(Node*& start, Node* newNode) {
    newNode->Previous = nullptr;
    newNode->Next = start;
    if (start != nullptr) start->Previous = newNode;
    start = newNode;
  }

  // The top of the pool when there is one, else a new node; its links are set by the caller.
  Node* GetNode(const T& val) {
    Node* node;
    if (lastBufferedNode != nullptr) {
      node = lastBufferedNode;
      lastBufferedNode = node->Previous;
      if (lastBufferedNode != nullptr) lastBufferedNode->Next = nullptr;
    } else {
      ownedNodes_.push_back(std::make_unique<Node>());
      node = ownedNodes_.back().get();
    }
    node->Value = val;
    return node;
  }

  // Quick sort of the values from l to h. The recursion "sort l .. p.Previous, then p.Next .. h" runs
  // on an explicit stack (kept between sorts), so an already sorted long list, whose depth is its
  // length, cannot overflow the call stack; the partitions happen in the same order.
  void QuickSort(Node* l, Node* h, const IComparer<T>& comparer) {
    sortStack_.clear();
    sortStack_.emplace_back(l, h);
    while (!sortStack_.empty()) {
      auto [lo, hi] = sortStack_.back();
      sortStack_.pop_back();
      if (hi == nullptr || lo == hi || lo == hi->Next) continue;
      Node* p = Partition(lo, hi, comparer);
      sortStack_.emplace_back(p->Next, hi);
      sortStack_.emplace_back(lo, p->Previous);
    }
  }

 private:
  // Lomuto partition with the last value as pivot; values equal to the pivot go to its left.
  Node* Partition(Node* l, Node* h, const IComparer<T>& comparer) {
    const T pivot = h->Value;
    Node* i = l->Previous;
    CountIteration();
    for (Node* j = l; j != h; j = j->Next) {
      CountIteration();
      if (comparer.Compare(j->Value, pivot) <= 0) {
        i = (i == nullptr) ? l : i->Next;
        SwapValue(i, j);
      }
    }
    i = (i == nullptr) ? l : i->Next;
    SwapValue(i, h);
    return i;
  }

  static void SwapValue(Node* a, Node* b) {
    using std::swap;
    swap(a->Value, b->Value);
  }

  void CountIteration() {
    sortIterations = static_cast<std::int32_t>(static_cast<std::uint32_t>(sortIterations) + 1u);
  }

  void CheckInList(const Node* node, const char* operation) const {
    if (node == nullptr) throw NullReferenceError(std::string(operation) + ": no node");
    if (node->linkedIn_ != this) {
      throw InvalidOperationError(std::string(operation) + ": the node is not in this list");
    }
  }

  std::vector<std::unique_ptr<Node>> ownedNodes_;
  std::vector<std::pair<Node*, Node*>> sortStack_;
};

}  // namespace VQPhysics
