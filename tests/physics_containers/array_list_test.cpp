// Array lists: exact growth, slot resets, storage sharing, the restart-index bubble sort (its exact
// comparison sequence), enumeration that sees appended elements, and the typed errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/containers/better_list.h"
#include "physics/containers/vq_better_list.h"

namespace {

using Game::BetterList;
using VQPhysics::VQBetterList;

// Exercises the two array-backed lists, VQBetterList and BetterList, through their public members
// and through their raw `buffer`, since several rules concern slots at or beyond the count that
// element access alone would not reveal. The helpers supply a two-field record for equality and
// stability checks and a copy of the live elements. Most tests build a list with Add, apply one
// operation and then compare contents, count and capacity separately. The parameterised sort test
// also records each comparer call as text, so a sort that gives the right order by other
// comparisons still fails.
struct Keyed {
  int key = 0;
  int id = 0;
  bool operator==(const Keyed&) const = default;
};

// Copies only the slots below `size`, so spare capacity stays out of the comparison. A list
// without storage has size 0 and the loop never touches its null buffer.
std::vector<int> Elements(const VQBetterList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.size; ++i) out.push_back(list.buffer[i]);
  return out;
}

// One list is filled across all rows rather than rebuilt for each, so the rows must stay in rising
// order of count. The pairs sit on both sides of a boundary: 32 elements still fit in 32 slots,
// and the 33rd makes it 64.
TEST(ArrayListTest, GrowsToThirtyTwoThenDoubles) {
  VQBetterList<int> list;
  // A new list owns no storage; the first Add creates it.
  EXPECT_TRUE(list.buffer.IsNull());
  EXPECT_EQ(list.Count(), 0);
  // (elements after the Add, capacity expected)
  const std::vector<std::pair<int, int>> steps = {{1, 32},  {32, 32},  {33, 64},
                                                  {64, 64}, {65, 128}, {129, 256}};
  int added = 0;
  for (auto [count, capacity] : steps) {
    while (added < count) list.Add(added++);
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(list.buffer.Length(), capacity) << "after " << count << " elements";
  }
  // By now the storage has been replaced at 33, 65 and 129 elements, so reading back 0 to 128
  // shows that each growth carried the old contents over.
  for (int i = 0; i < added; ++i) ASSERT_EQ(list.Get(i), i);
}

// An index past the end does not leave a gap: the value lands at Count, whatever the index. Only a
// negative index is an error.
TEST(ArrayListTest, InsertAppendsAtOrBeyondCountAndShiftsOtherwise) {
  VQBetterList<int> list;
  list.Insert(5, 10);  // beyond Count on a list without storage: appended
  list.Insert(1, 20);  // at Count: appended
  // Below Count the later elements move up one slot: 10, 20 becomes 30, 10, 20.
  list.Insert(0, 30);
  EXPECT_EQ(Elements(list), (std::vector<int>{30, 10, 20}));

  VQBetterList<int> full;
  for (int i = 0; i < 32; ++i) full.Add(i);
  // All 32 slots are taken, so the insertion has to enlarge the storage before it can shift
  // anything. Slot 0 then holds -1 and each old value i sits at i + 1, which is why the loop below
  // expects i - 1.
  full.Insert(0, -1);
  EXPECT_EQ(full.buffer.Length(), 64);
  ASSERT_EQ(full.Count(), 33);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(full.Get(i), i - 1);
  EXPECT_THROW(full.Insert(-1, 0), VQPhysics::IndexOutOfRangeError);
}

// Removal closes the gap by moving later elements down, then writes the default value into the
// slot that fell out of use. An index equal to Count is accepted and ignored, while a negative one
// throws.
TEST(ArrayListTest, RemovalKeepsOrderAndResetsTheVacatedSlots) {
  VQBetterList<int> list;
  for (int v : {7, 8, 9}) list.Add(v);
  list.RemoveAt(list.Count());  // at Count: nothing
  EXPECT_FALSE(list.Remove(42));
  EXPECT_EQ(Elements(list), (std::vector<int>{7, 8, 9}));

  EXPECT_TRUE(list.Remove(8));
  EXPECT_EQ(Elements(list), (std::vector<int>{7, 9}));
  // Removing 8 moved 9 from slot 2 to slot 1. Elements() stops at the new count of 2, so the
  // vacated slot has to be read through the buffer.
  EXPECT_EQ(list.buffer[2], 0) << "the old last slot is reset";

  list.RemoveAt(0);
  EXPECT_EQ(Elements(list), (std::vector<int>{9}));
  EXPECT_EQ(list.buffer[1], 0);
  EXPECT_THROW(list.RemoveAt(-1), VQPhysics::IndexOutOfRangeError);

  VQBetterList<int> empty;
  EXPECT_FALSE(empty.Remove(1));
  // Index 0 equals Count here, so the call does nothing, even though the list has never had
  // storage.
  empty.RemoveAt(0);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ArrayListTest, RemoveTakesTheFirstMatchUnderElementEquality) {
  VQBetterList<Keyed> records;
  records.Add({1, 1});
  records.Add({2, 2});
  records.Add({1, 1});
  // The first and third records are equal. Taking the first leaves {2,2}, {1,1}; taking the last
  // would leave {1,1}, {2,2}, so the order checked below tells the two apart.
  EXPECT_TRUE(records.Remove({1, 1}));
  ASSERT_EQ(records.Count(), 2);
  EXPECT_EQ(records.Get(0), (Keyed{2, 2}));
  EXPECT_EQ(records.Get(1), (Keyed{1, 1}));

  // Floats: every NaN equals every NaN, and -0 equals +0.
  BetterList<float> numbers;
  numbers.Add(1.0f);
  numbers.Add(std::numeric_limits<float>::quiet_NaN());
  numbers.Add(0.0f);
  // The NaN searched for has its sign flipped, and the one removed next carries another payload.
  // Plain == would find neither, because NaN is unequal to itself.
  EXPECT_TRUE(numbers.Contains(-std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(numbers.Remove(std::nanf("7")));
  EXPECT_TRUE(numbers.Remove(-0.0f));
  ASSERT_EQ(numbers.Count(), 1);
  EXPECT_EQ(numbers.Get(0), 1.0f);

  // Pointers: identity, not the pointed-to value.
  int a = 5, b = 5;
  // a and b both hold 5, so a comparison through the pointers would wrongly find &b in the list.
  VQBetterList<int*> bodies;
  bodies.Add(&a);
  EXPECT_FALSE(bodies.Contains(&b));
  EXPECT_TRUE(bodies.Contains(&a));
  EXPECT_FALSE(bodies.Remove(&b));
  EXPECT_TRUE(bodies.Remove(&a));
}

// An empty Pop is not an error: it yields null, 0 or a default record and leaves the count at 0
// instead of going negative. A caller therefore cannot tell a popped default value from an empty
// list by the result alone.
TEST(ArrayListTest, PopOnAnEmptyListReturnsTheDefaultValue) {
  VQBetterList<int*> pointers;
  EXPECT_EQ(pointers.Pop(), nullptr);
  BetterList<float> numbers;
  EXPECT_EQ(numbers.Pop(), 0.0f);
  VQBetterList<Keyed> records;
  records.Add({3, 4});
  EXPECT_EQ(records.Pop(), (Keyed{3, 4}));
  EXPECT_EQ(records.buffer[0], Keyed{}) << "the popped slot is reset";
  EXPECT_EQ(records.Pop(), Keyed{});
  EXPECT_EQ(records.Count(), 0);
}

// Clear only sets the count back, so the next additions reuse the same array; Release gives the
// array up as well. Forty elements are enough to need the second capacity, 64.
TEST(ArrayListTest, ClearKeepsStorageAndSlotsReleaseDropsThem) {
  VQBetterList<int> list;
  for (int i = 0; i < 40; ++i) list.Add(i + 100);
  // Keeps hold of the current array so that the later comparisons show whether an operation
  // replaced it.
  auto storage = list.buffer;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.buffer == storage);
  EXPECT_EQ(list.buffer.Length(), 64);
  EXPECT_EQ(list.Get(5), 105) << "a spare slot keeps what it held and Get reads it";
  // Lands in slot 0 over the old 100, since the count restarted at 0.
  list.Add(1);
  EXPECT_EQ(list.buffer[0], 1);
  EXPECT_TRUE(list.buffer == storage);

  list.Release();
  EXPECT_TRUE(list.buffer.IsNull());
  EXPECT_EQ(list.Count(), 0);
}

// ToArray first cuts the storage to exactly Count slots and then returns that same array, so
// writes through the list show up in the result.
TEST(ArrayListTest, ToArrayTrimsAndHandsOutTheListsOwnStorage) {
  VQBetterList<int> empty;
  // Add followed by Clear gives storage with no elements. Trimming that to zero drops the array,
  // so both the result and the buffer are null.
  empty.Add(1);
  empty.Clear();
  EXPECT_TRUE(empty.ToArray().IsNull());
  EXPECT_TRUE(empty.buffer.IsNull());

  VQBetterList<int> list;
  for (int v : {4, 5, 6}) list.Add(v);
  auto array = list.ToArray();
  ASSERT_EQ(array.Length(), 3);
  // Three elements had 32 slots; after the trim the list itself works on the three-slot array.
  EXPECT_TRUE(array == list.buffer);
  list.Set(1, 50);
  EXPECT_EQ(array[1], 50) << "the returned array is the storage, not a copy";
  EXPECT_EQ(list.ToArray().Length(), 3) << "a full list is not trimmed again";
  EXPECT_TRUE(list.ToArray() == array);
}

// Get and Set check the index against the capacity, not the count. With one element and 32 slots,
// indices 0 to 31 are accepted and 32 is the first one refused. Without storage the error is the
// null reference one, even for index 0.
TEST(ArrayListTest, GetAndSetAddressTheStorageAndRejectIndicesOutsideIt) {
  VQBetterList<int> list;
  EXPECT_THROW(list.Get(0), VQPhysics::NullReferenceError);
  EXPECT_THROW(list.Set(0, 1), VQPhysics::NullReferenceError);
  list.Add(1);
  list.Set(31, 9);  // a spare slot below the capacity
  EXPECT_EQ(list.Get(31), 9);
  // Writing a spare slot does not make it an element.
  EXPECT_EQ(list.Count(), 1);
  for (int bad : {32, -1, std::numeric_limits<int>::min()}) {
    EXPECT_THROW(list.Get(bad), VQPhysics::IndexOutOfRangeError) << bad;
    EXPECT_THROW(list.Set(bad, 0), VQPhysics::IndexOutOfRangeError) << bad;
  }
  // Every failure is a logic error that callers can catch as such.
  EXPECT_THROW(list.Get(64), std::logic_error);
}

TEST(ArrayListTest, AddRangeCopiesInOrderAndRejectsItself) {
  VQBetterList<int> source;
  for (int v : {1, 2, 3}) source.Add(v);
  VQBetterList<int> target;
  target.Add(0);
  // A null source counts as nothing to add, not as an error.
  target.AddRange(nullptr);
  target.AddRange(source);
  EXPECT_EQ(Elements(target), (std::vector<int>{0, 1, 2, 3}));
  // A list cannot be its own source; BetterList refuses the same through its pointer form below.
  EXPECT_THROW(target.AddRange(target), VQPhysics::InvalidOperationError);

  BetterList<float> numbers;
  numbers.AddRange(std::vector<float>{1.5f, 2.5f});
  BetterList<float> more;
  more.AddRange(&numbers);
  ASSERT_EQ(more.Count(), 2);
  EXPECT_EQ(more.Get(1), 2.5f);
  EXPECT_THROW(more.AddRange(&more), VQPhysics::InvalidOperationError);
}

// The count can only go down here: 10 against three elements changes nothing, while 1 drops two of
// them. Unlike removal, this leaves the dropped values in their slots, and the capacity stays 32.
TEST(ArrayListTest, TrimToSizeOnlyShortens) {
  BetterList<float> list;
  for (float v : {1.0f, 2.0f, 3.0f}) list.Add(v);
  list.TrimToSize(10);
  EXPECT_EQ(list.Count(), 3);
  list.TrimToSize(1);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.buffer[2], 3.0f) << "slots are untouched";
  EXPECT_EQ(list.buffer.Length(), 32);
  EXPECT_THROW(list.TrimToSize(-1), VQPhysics::IndexOutOfRangeError);
}

// Each row: the input, and the exact sequence of pairs the comparer sees. The second pass of
// {1,2,3,5,4} starts at slot 1 (one before the last in-order comparison ahead of the first exchange);
// in {2,1,4,3} the first comparison exchanges, so the next pass starts where that one began.
struct SortCase {
  std::vector<int> input;
  // The pairs in call order, written as "(left,right)" with the values held at the moment of each
  // comparison.
  std::string comparisons;
};

class BubbleSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(BubbleSortTest, SortsAscendingWithTheRestartIndex) {
  const SortCase& c = GetParam();
  VQBetterList<int> list;
  for (int v : c.input) list.Add(v);
  std::string seen;
  // A positive difference asks for an exchange. The inputs are small, so the subtraction cannot
  // overflow.
  list.Sort([&](const int& l, const int& r) {
    seen += "(" + std::to_string(l) + "," + std::to_string(r) + ")";
    return l - r;
  });
  std::vector<int> sorted = c.input;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Elements(list), sorted);
  EXPECT_EQ(seen, c.comparisons);
}

// For {3,1,2} the first pass exchanges 3 with 1 and then 3 with 2, giving {1,2,3}; the second pass
// starts again at slot 0, sees (1,2)(2,3), exchanges nothing and ends the sort. Each pass runs to
// the end of the list, even over a tail that is already in place. Empty and one-element lists call
// the comparer zero times.
INSTANTIATE_TEST_SUITE_P(Inputs, BubbleSortTest,
                         ::testing::Values(SortCase{{}, ""}, SortCase{{5}, ""}, SortCase{{1, 2}, "(1,2)"},
                                           SortCase{{2, 1}, "(2,1)(1,2)"},
                                           SortCase{{3, 1, 2}, "(3,1)(3,2)(1,2)(2,3)"},
                                           SortCase{{1, 2, 3, 5, 4}, "(1,2)(2,3)(3,5)(5,4)(2,3)(3,4)(4,5)"},
                                           SortCase{{2, 1, 4, 3}, "(2,1)(2,4)(4,3)(1,2)(2,3)(3,4)"},
                                           SortCase{{1, 2, 3, 4, 6, 5, 7},
                                                    "(1,2)(2,3)(3,4)(4,6)(6,5)(6,7)"
                                                    "(3,4)(4,5)(5,6)(6,7)"}));

TEST(ArrayListTest, SortIsStableOnEqualKeys) {
  VQBetterList<Keyed> list;
  const std::vector<Keyed> input = {{1, 0}, {0, 1}, {1, 2}, {0, 3}, {1, 4}, {0, 5}};
  for (const Keyed& k : input) list.Add(k);
  list.Sort([](const Keyed& l, const Keyed& r) { return l.key - r.key; });
  // Ids are the input positions: key 0 came at 1, 3, 5 and key 1 at 0, 2, 4, and both groups must
  // keep that order.
  const std::vector<int> ids = {1, 3, 5, 0, 2, 4};
  for (int i = 0; i < list.size; ++i) EXPECT_EQ(list.buffer[i].id, ids[static_cast<size_t>(i)]) << i;

  // All keys equal: one pass, no exchange.
  VQBetterList<Keyed> same;
  for (int i = 0; i < 5; ++i) same.Add({7, i});
  int calls = 0;
  // The comma expression counts the call and then returns 0, meaning equal. Five elements make
  // four neighbouring pairs, so a count above 4 would reveal a second pass.
  same.Sort([&](const Keyed&, const Keyed&) { return ++calls, 0; });
  EXPECT_EQ(calls, 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(same.buffer[i].id, i);
}

// The third comparer argument is the value given after the comparer. With -1 the ascending
// difference changes sign, so {1,3,2} ends as 3, 2, 1.
TEST(ArrayListTest, SortWithParametersPassesTheParameterToEveryComparison) {
  BetterList<int> list;
  for (int v : {1, 3, 2}) list.Add(v);
  // Descending when the parameter is -1.
  list.SortWithParameters<int>([](const int& l, const int& r, const int& sign) { return (l - r) * sign; },
                               -1);
  EXPECT_EQ(list.Get(0), 3);
  EXPECT_EQ(list.Get(1), 2);
  EXPECT_EQ(list.Get(2), 1);
}

TEST(ArrayListTest, SortWithoutComparerIsAnError) {
  VQBetterList<int> list;
  // The list is empty and would need no comparison, so the comparer must be checked before the
  // length.
  EXPECT_THROW(list.Sort(nullptr), VQPhysics::NullReferenceError);
  list.Add(2);
  list.Add(1);
  EXPECT_THROW(list.Sort(VQBetterList<int>::CompareFunc{}), VQPhysics::NullReferenceError);
  EXPECT_EQ(Elements(list), (std::vector<int>{2, 1})) << "nothing moved";
  BetterList<int> other;
  EXPECT_THROW(other.Sort(nullptr), VQPhysics::NullReferenceError);
  EXPECT_THROW(other.SortWithParameters<int>(nullptr, 0), VQPhysics::NullReferenceError);
}

TEST(ArrayListTest, EnumerationVisitsElementsAppendedDuringIt) {
  BetterList<std::string> list;
  list.Add("a");
  list.Add("b");
  std::vector<std::string> seen;
  // The enumerator looks at the list's current count on each advance, so the "c" added while "a"
  // is current is reached after "b".
  auto e = list.GetEnumerator();
  while (e.MoveNext()) {
    seen.push_back(e.Current());
    if (e.Current() == "a") list.Add("c");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_THROW(e.Reset(), VQPhysics::NotSupportedError);

  // Range-for follows the same rule, even when the append moves the storage.
  VQBetterList<int> numbers;
  for (int i = 0; i < 32; ++i) numbers.Add(i);
  int visited = 0;
  for (int v : numbers) {
    // The 32 slots are full, so this Add moves the elements to a larger array in the middle of the
    // loop. Iteration must go through the list and not hold a pointer into the old array. The loop
    // variable is a copy and is unaffected.
    if (v == 0) numbers.Add(32);
    ++visited;
  }
  EXPECT_EQ(visited, 33);

  BetterList<float> none;
  EXPECT_FALSE(none.GetEnumerator().MoveNext());
  for (float v : none) ADD_FAILURE() << v;

  // An ended sequence stays ended: elements added after its last advance are not picked up, whether
  // it ended on an empty storage or past the last element.
  VQBetterList<int> later;
  auto fromEmpty = later.GetEnumerator();
  EXPECT_FALSE(fromEmpty.MoveNext());
  later.Add(7);
  // The list now holds 7, yet this enumerator has already reported its end and must keep doing so.
  EXPECT_FALSE(fromEmpty.MoveNext());
  auto pastEnd = later.GetEnumerator();
  ASSERT_TRUE(pastEnd.MoveNext());
  EXPECT_EQ(pastEnd.Current(), 7);
  EXPECT_FALSE(pastEnd.MoveNext());
  later.Add(8);
  EXPECT_FALSE(pastEnd.MoveNext());
}

}  // namespace
