// Pooled linked list: node reuse order, the exact sortIterations of both sorts on a table of inputs,
// the insertion sort started past an ordered start, values moving while nodes stay, and the typed
// errors for foreign nodes and missing comparers.
#include "physics/containers/vq_linked_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using VQPhysics::IComparer;
using VQPhysics::VQLinkedList;
using Node = VQPhysics::VQLinkedListNode<int>;

// Checks a doubly linked list that keeps removed nodes in a pool, reached through Buffer(), and
// sorts by exchanging values between nodes. The helpers build a list from a vector and read it
// back either as values or as node addresses, so a test can tell a moved value from a relinked
// node. The sort tests share one table of inputs and set `sortIterations` to a marker beforehand,
// which shows whether a sort resets the counter. This comparer orders ascending and counts its
// calls.
struct Ascending : IComparer<int> {
  // Mutable because Compare is const but still has to count.
  mutable int calls = 0;
  int Compare(const int& x, const int& y) const override {
    ++calls;
    return x - y;
  }
};

// Ordering looks at `key` only; `id` records the input position, so the order among equal keys
// stays visible after a sort.
struct Item {
  int key = 0;
  int id = 0;
};
struct ByKey : IComparer<Item> {
  int Compare(const Item& x, const Item& y) const override { return x.key - y.key; }
};

// Follows Next from the front, so it proves the forward links only. The tests check Previous
// separately where it matters.
std::vector<int> Values(const VQLinkedList<int>& list) {
  std::vector<int> out;
  for (const Node* n = list.First(); n != nullptr; n = n->Next) out.push_back(n->Value);
  return out;
}

// Collects addresses, not values. Taken before and after an operation, the two results show
// whether nodes were kept, reordered or replaced.
std::vector<const Node*> Nodes(const VQLinkedList<int>& list) {
  std::vector<const Node*> out;
  for (const Node* n = list.First(); n != nullptr; n = n->Next) out.push_back(n);
  return out;
}

VQLinkedList<int> Make(const std::vector<int>& values) {
  VQLinkedList<int> list;
  for (int v : values) list.AddLast(v);
  return list;
}

TEST(VQLinkedListTest, FirstAdditionIsBothEnds) {
  VQLinkedList<int> back;
  back.AddLast(1);
  EXPECT_EQ(back.First(), back.Last());
  EXPECT_EQ(back.Count(), 1);
  VQLinkedList<int> front;
  front.AddFirst(1);
  EXPECT_EQ(front.First(), front.Last());
  EXPECT_EQ(front.Count(), 1);
  front.AddFirst(0);
  front.AddLast(2);
  EXPECT_EQ(Values(front), (std::vector<int>{0, 1, 2}));
  // Walks backwards from 2 over 1 to 0, which covers the links that Values() does not use.
  EXPECT_EQ(front.Last()->Previous->Previous, front.First());
}

// A removed node goes to the pool and the next addition takes it from there, so the same address
// comes back with a new value. Code that keeps a node pointer after Remove may later find another
// element behind it.
TEST(VQLinkedListTest, RemovedNodeIsPooledAndReusedFirst) {
  VQLinkedList<int> list;
  list.AddLast(1);
  Node* only = list.First();
  list.Remove(only);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Buffer(), only);
  EXPECT_EQ(only->Value, 1) << "a pooled node keeps its value";
  list.AddLast(2);
  EXPECT_EQ(list.First(), only);
  EXPECT_EQ(list.Buffer(), nullptr);
  EXPECT_EQ(only->Value, 2);
}

TEST(VQLinkedListTest, RemoveRelinksNeighboursAndEnds) {
  VQLinkedList<int> list = Make({1, 2, 3, 4});
  // Addresses are noted while all four nodes are linked, because the removed ones can no longer be
  // reached from the front.
  std::vector<const Node*> nodes = Nodes(list);
  list.Remove(list.First()->Next);  // middle
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4}));
  list.Remove(list.Last());
  list.Remove(list.First());
  EXPECT_EQ(Values(list), (std::vector<int>{3}));
  EXPECT_EQ(list.First()->Previous, nullptr);
  EXPECT_EQ(list.First()->Next, nullptr);
  // Pool top is the last removed; the pool chain runs back through Previous.
  EXPECT_EQ(list.Buffer(), nodes[0]);
  EXPECT_EQ(list.Buffer()->Previous, nodes[3]);
  EXPECT_EQ(list.Buffer()->Previous->Previous, nodes[1]);
  // The pool is linked in both directions: the node below the top points up to it through Next.
  EXPECT_EQ(list.Buffer()->Previous->Next, nodes[0]);
}

// Clear puts nodes 1, 2, 3 into the pool in that order and additions take from the top, so the
// refilled list uses them in reverse: 10 goes into the old third node. Three additions empty the
// pool again.
TEST(VQLinkedListTest, ClearPoolsInListOrderSoTheLastNodeIsReusedFirst) {
  VQLinkedList<int> list = Make({1, 2, 3});
  std::vector<const Node*> nodes = Nodes(list);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Buffer(), nodes[2]);
  for (int v : {10, 20, 30}) list.AddLast(v);
  EXPECT_EQ(Nodes(list), (std::vector<const Node*>{nodes[2], nodes[1], nodes[0]}));
  EXPECT_EQ(Values(list), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(list.Buffer(), nullptr);
}

// The detached node is handed to the caller and not to the pool. The neighbours are joined to each
// other, but the node's own links still point at them, so it must not be walked as if it stood
// alone.
TEST(VQLinkedListTest, RemoveAndDetachLeavesTheNodesLinksAndSkipsThePool) {
  VQLinkedList<int> list = Make({1, 2, 3});
  Node* middle = list.First()->Next;
  Node* detached = list.RemoveAndDetachNode(middle);
  EXPECT_EQ(detached, middle);
  EXPECT_EQ(detached->Previous, list.First());
  EXPECT_EQ(detached->Next, list.Last());
  EXPECT_EQ(list.Buffer(), nullptr);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(VQLinkedListTest, NodesOutsideTheListAreRejected) {
  VQLinkedList<int> list = Make({1});
  VQLinkedList<int> other = Make({2});
  // The node belongs to another list; it is refused, and the last check shows that list unchanged.
  EXPECT_THROW(list.Remove(other.First()), VQPhysics::InvalidOperationError);
  EXPECT_THROW(list.Remove(nullptr), VQPhysics::NullReferenceError);
  Node* node = list.First();
  list.Remove(node);
  // Removal from the now empty list (the node is pooled): rejected, the count stays 0.
  EXPECT_THROW(list.Remove(node), VQPhysics::InvalidOperationError);
  EXPECT_THROW(list.RemoveAndDetachNode(node), std::logic_error);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Values(other), (std::vector<int>{2}));
}

// Each row: input, quick sort's and insertion sort's exact sortIterations.
struct SortCase {
  std::vector<int> input;
  // The sum of the sizes of the ranges partitioned; ranges of fewer than two nodes add nothing.
  // {1,2,3} gives 3 + 2 = 5, while {3,1,2} needs a single partition and gives 3.
  int quickIterations;
  // Node count plus exchanges of neighbours. {3,1,2} has 3 nodes and 3 passes both 1 and 2, so 3 +
  // 2 = 5.
  int insertionIterations;
};

class LinkedListSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(LinkedListSortTest, QuickSortCountsPartitionsAndVisitedNodes) {
  const SortCase& c = GetParam();
  VQLinkedList<int> list = Make(c.input);
  std::vector<const Node*> nodes = Nodes(list);
  // A value no sort could produce. Quick sort must overwrite it even for the empty list, where 0
  // is expected.
  list.sortIterations = -5;
  list.QuickSort(Ascending{});
  std::vector<int> sorted = c.input;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Values(list), sorted);
  EXPECT_EQ(list.sortIterations, c.quickIterations);
  EXPECT_EQ(Nodes(list), nodes) << "only values move";
}

TEST_P(LinkedListSortTest, InsertionSortCountsNodesPlusExchanges) {
  const SortCase& c = GetParam();
  VQLinkedList<int> list = Make(c.input);
  std::vector<const Node*> nodes = Nodes(list);
  list.sortIterations = -5;
  list.InsertionSort(Ascending{});
  std::vector<int> sorted = c.input;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Values(list), sorted);
  // Insertion sort returns on an empty list before it touches the counter, so the marker survives
  // there.
  EXPECT_EQ(list.sortIterations, c.input.empty() ? -5 : c.insertionIterations);
  EXPECT_EQ(Nodes(list), nodes) << "only values move";
}

TEST_P(LinkedListSortTest, InsertionSortFromAnyNodeOfTheOrderedStartIsTheWholeSort) {
  // Started at any node up to the first one out of order (or past the end of a sorted list), with
  // the count of the nodes before it: the same values, the same counter, the same nodes.
  const SortCase& c = GetParam();
  VQLinkedList<int> whole = Make(c.input);
  // This form takes a predicate that says whether two neighbours must be exchanged. Being strict,
  // it leaves equal values in place.
  whole.InsertionSortBy([](int x, int y) { return x > y; });
  // The position of the first node out of order, or the count when there is none.
  std::size_t firstOutOfOrder = c.input.empty() ? 0 : 1;
  while (firstOutOfOrder < c.input.size() && c.input[firstOutOfOrder - 1] <= c.input[firstOutOfOrder])
    ++firstOutOfOrder;
  for (std::size_t from = 0; from <= firstOutOfOrder; ++from) {
    SCOPED_TRACE(from);
    VQLinkedList<int> list = Make(c.input);
    std::vector<const Node*> nodes = Nodes(list);
    Node* start = list.First();
    // When `from` equals the count, this steps past the last node and `start` becomes null, which
    // the sort must accept as nothing left to do.
    for (std::size_t i = 0; i < from; ++i) start = start->Next;
    list.sortIterations = -5;
    // The number of skipped nodes is passed along because the counter includes them: {1,2,3}
    // started past its end must still report 3.
    list.InsertionSortBy(start, static_cast<std::int32_t>(from), [](int x, int y) { return x > y; });
    EXPECT_EQ(Values(list), Values(whole));
    EXPECT_EQ(list.sortIterations, c.input.empty() ? -5 : whole.sortIterations);
    EXPECT_EQ(Nodes(list), nodes) << "only values move";
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, LinkedListSortTest,
                         ::testing::Values(SortCase{{}, 0, 0}, SortCase{{7}, 0, 1}, SortCase{{3, 1, 2}, 3, 5},
                                           SortCase{{1, 2, 3}, 5, 3}, SortCase{{3, 2, 1}, 5, 6},
                                           SortCase{{1, 2, 3, 4}, 9, 4}, SortCase{{4, 3, 2, 1}, 9, 10},
                                           SortCase{{2, 2, 1, 2}, 9, 6}));

TEST(VQLinkedListTest, InsertionSortOnSortedInputComparesOncePerNodeAfterTheFirst) {
  VQLinkedList<int> list = Make({1, 2, 3});
  Ascending cmp;
  // Passed by address so that the calls are counted in this object. Each node is compared with its
  // predecessor once, giving (1,2) and (2,3); the counter reads 3 because it includes the first
  // node.
  list.InsertionSort(&cmp);
  EXPECT_EQ(cmp.calls, 2);
  EXPECT_EQ(list.sortIterations, 3);
}

TEST(VQLinkedListTest, InsertionSortIsStableOnEqualKeys) {
  VQLinkedList<Item> list;
  for (Item it : {Item{1, 0}, Item{0, 1}, Item{1, 2}, Item{0, 3}}) list.AddLast(it);
  list.InsertionSort(ByKey{});
  std::vector<int> ids;
  for (auto* n = list.First(); n != nullptr; n = n->Next) ids.push_back(n->Value.id);
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 0, 2}));
}

TEST(VQLinkedListTest, QuickSortOfALongSortedListCountsEveryPartition) {
  // Already sorted: every partition takes the whole remaining range, n + (n-1) + ... + 2 visits.
  const int n = 3000;
  VQLinkedList<int> list;
  for (int i = 0; i < n; ++i) list.AddLast(i);
  list.QuickSort(Ascending{});
  // The sum n + ... + 2 is n(n+1)/2 - 1. For n = 4 that is 9, as in the table; for 3000 it is
  // 4501499, and the product before the halving still fits in an int.
  EXPECT_EQ(list.sortIterations, n * (n + 1) / 2 - 1);
  EXPECT_EQ(list.First()->Value, 0);
  EXPECT_EQ(list.Last()->Value, n - 1);
}

TEST(VQLinkedListTest, SortsWithoutComparerAreErrors) {
  VQLinkedList<int> list = Make({2, 1});
  // The marker must survive, so the comparer is checked before the counter is reset or a value
  // moved.
  list.sortIterations = 4;
  EXPECT_THROW(list.QuickSort(static_cast<const IComparer<int>*>(nullptr)), VQPhysics::NullReferenceError);
  EXPECT_THROW(list.InsertionSort(static_cast<const IComparer<int>*>(nullptr)),
               VQPhysics::NullReferenceError);
  EXPECT_EQ(Values(list), (std::vector<int>{2, 1}));
  EXPECT_EQ(list.sortIterations, 4);
}

TEST(VQLinkedListTest, SteadyRefillReusesTheSameNodes) {
  VQLinkedList<int> list = Make({1, 2, 3, 4});
  std::vector<const Node*> before = Nodes(list);
  for (int round = 0; round < 3; ++round) {
    list.Clear();
    for (int v : {5, 6, 7, 8}) list.AddLast(v);
  }
  std::vector<const Node*> after = Nodes(list);
  // Each Clear and refill reverses the node order, so only the sets of addresses can be compared,
  // not their sequence.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
}

}  // namespace
