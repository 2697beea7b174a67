#include "hostsdk/basearray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "fake_table.h"

namespace {

// Records construction and destruction order.
struct Tracked {
  // Moved-from temporaries log their value here too, so a test must clear the list just before the
  // step it measures.
  static inline std::vector<int> destroyed;
  static inline int alive = 0;
  int v = 0;
  explicit Tracked(int x) : v(x) { ++alive; }
  Tracked(const Tracked& b) : v(b.v) { ++alive; }
  // The source keeps its value and stays counted in alive until its own destructor runs.
  Tracked(Tracked&& b) noexcept : v(b.v) { ++alive; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() {
    destroyed.push_back(v);
    --alive;
  }
};

// The counters in FakeHost and Tracked are static and outlive a test, so SetUp resets them before
// each one. The table is a member because the SDK is handed its address.
class BaseArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeHost::Reset();
    table_ = FakeHost::Make();
    hostsdk::SetTable(&table_);
    Tracked::destroyed.clear();
    Tracked::alive = 0;
  }
  void TearDown() override { hostsdk::SetTable(nullptr); }
  hostsdk::HostTable table_{};
};

}  // namespace

TEST_F(BaseArrayTest, AppendGrowsAndResetDestroysLastFirst) {
  {
    // The inner scope ends both arrays before the alive and frees totals are checked.
    maxon::BaseArray<Tracked> a;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(a.Append(Tracked(i)));  // grows past the first block
    ASSERT_EQ(a.GetCount(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a[i].v, i);
    Tracked::destroyed.clear();
    a.Reset();
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(Tracked::alive, 0);
    std::vector<int> expected;
    for (int i = 19; i >= 0; --i) expected.push_back(i);
    EXPECT_EQ(Tracked::destroyed, expected);
    EXPECT_TRUE(a.Append(3, Tracked(7)));
    EXPECT_EQ(a.GetCount(), 3);
    // The three elements change owner: a reads as empty, and b[2] is the last of them.
    maxon::BaseArray<Tracked> b(std::move(a));
    EXPECT_EQ(a.GetCount(), 0);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(b[2].v, 7);
  }
  EXPECT_EQ(Tracked::alive, 0);
  EXPECT_EQ(FakeHost::frees, FakeHost::allocs);  // every block went back to the host
}

TEST_F(BaseArrayTest, FailedAllocationLeavesTheArrayAsItWas) {
  maxon::BaseArray<Tracked> a;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(a.Append(Tracked(i)));  // fills the first block
  // Picks the very next allocation by its running number. The eight elements fill the first block,
  // so the ninth append has to allocate and hits the failure.
  FakeHost::failAllocAt = FakeHost::allocs + 1;
  EXPECT_FALSE(a.Append(Tracked(8)));
  ASSERT_EQ(a.GetCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i].v, i);
  EXPECT_TRUE(a.Append(1, Tracked(9)));  // the next allocation succeeds again
  EXPECT_EQ(a.GetCount(), 9);

  maxon::BaseArray<Tracked> copy;
  FakeHost::failAllocAt = FakeHost::allocs + 1;
  EXPECT_FALSE(copy.CopyFrom(a));
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_TRUE(copy.CopyFrom(a));
  EXPECT_EQ(copy.GetCount(), 9);
  EXPECT_TRUE(a.Append(0, Tracked(1)));  // nothing to add needs no memory
}

namespace {

struct Ascending {
  static Bool LessThan(int a, int b) { return a < b; }
};
// Contradicts itself from call to call, yet the fixed seed keeps a run repeatable.
struct RandomAnswer {
  static inline std::mt19937 rng{1};
  static Bool LessThan(int, int) { return (rng() & 1) != 0; }
};
// Claims even that a value is less than itself, so a scan that relies on the comparison alone to
// stop would leave the array.
struct AlwaysTrue {
  static Bool LessThan(int, int) { return true; }
};
// A consistent order in which all values tie, so the result need not ascend.
struct AlwaysFalse {
  static Bool LessThan(int, int) { return false; }
};

// Sorts n values inside guard values and checks the guards and the set of values.
template <typename SORT>
void SortInsideGuards(int n, std::mt19937& rng, bool expectSorted) {
  constexpr int kGuard = 64;
  constexpr int kGuardValue = -777777;
  std::vector<int> buf(static_cast<size_t>(n + 2 * kGuard), kGuardValue);
  // For n = 16 the values lie in 0..9, so at least six draws repeat. None can equal the negative
  // guard value.
  std::uniform_int_distribution<int> value(0, n / 2 + 1);  // plenty of duplicates
  for (int i = 0; i < n; ++i) buf[static_cast<size_t>(kGuard + i)] = value(rng);
  std::vector<int> before(buf.begin() + kGuard, buf.end() - kGuard);
  maxon::BaseSort<SORT>().Sort(buf.data() + kGuard, n);
  for (int i = 0; i < kGuard; ++i) {
    ASSERT_EQ(buf[static_cast<size_t>(i)], kGuardValue) << "n " << n;
    ASSERT_EQ(buf[buf.size() - 1 - static_cast<size_t>(i)], kGuardValue) << "n " << n;
  }
  std::vector<int> after(buf.begin() + kGuard, buf.end() - kGuard);
  if (expectSorted) {
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end())) << "n " << n;
  }
  // Sorting both copies compares them as multisets. It has to follow the is_sorted check, which it
  // would otherwise make meaningless.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  ASSERT_EQ(before, after) << "n " << n;  // a permutation: nothing lost, nothing duplicated
}

}  // namespace

TEST(BaseSort, EndsInsideTheArrayWhateverLessThanAnswers) {
  std::mt19937 rng(4);
  for (int n : {0, 1, 2, 3, 16, 17, 18, 100, 1000, 20000}) {
    SortInsideGuards<Ascending>(n, rng, true);
    SortInsideGuards<RandomAnswer>(n, rng, false);
    SortInsideGuards<AlwaysTrue>(n, rng, false);
    SortInsideGuards<AlwaysFalse>(n, rng, false);
  }
}

TEST(BaseSort, SortsABaseArray) {
  maxon::BaseArray<int> a;
  for (int v : {5, -3, 9, 0, 5, 12, -40, 7}) ASSERT_TRUE(a.Append(v));
  maxon::BaseSort<Ascending>().Sort(a);
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  EXPECT_EQ(a[0], -40);
  EXPECT_EQ(a[7], 12);
}

namespace {

// An element that is dear to move (sorted through pointers) and one that is not (sorted in
// place), with the same key and a tag that tells equal keys apart.
struct Heavy {
  int key;
  int tag;
  std::string payload;  // travels with its key
};
struct Light {
  int key;
  int tag;
};
static_assert(!std::is_trivially_copyable_v<Heavy> && std::is_trivially_copyable_v<Light>);

struct ByKey {
  template <typename T>
  static Bool LessThan(const T& a, const T& b) {
    return a.key < b.key;
  }
};
// Inconsistent but a function of the two values alone, so both paths see the same answers.
struct Tangled {
  template <typename T>
  static Bool LessThan(const T& a, const T& b) {
    return (a.key * 31 + b.key * 17) % 3 == 0;
  }
};

template <typename SORT>
void SameOrderBothWays(int n, std::mt19937& rng) {
  std::uniform_int_distribution<int> key(0, n / 4 + 1);  // many equal keys
  std::vector<Heavy> heavy;
  std::vector<Light> light;
  for (int i = 0; i < n; ++i) {
    const int k = key(rng);
    heavy.push_back({k, i, std::to_string(k)});
    light.push_back({k, i});
  }
  maxon::BaseSort<SORT>().Sort(heavy.data(), n);
  maxon::BaseSort<SORT>().Sort(light.data(), n);
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(heavy[static_cast<size_t>(i)].tag, light[static_cast<size_t>(i)].tag) << "n " << n << " at " << i;
    ASSERT_EQ(heavy[static_cast<size_t>(i)].payload, std::to_string(heavy[static_cast<size_t>(i)].key));
  }
}

}  // namespace

TEST(BaseSort, ElementsSortedThroughPointersEndInTheOrderOfAnInPlaceSort) {
  // The unstable order of equal keys, and whatever an inconsistent comparator makes, too.
  std::mt19937 rng(9);
  for (int n : {2, 3, 16, 17, 100, 1000, 20000}) {
    SameOrderBothWays<ByKey>(n, rng);
    SameOrderBothWays<Tangled>(n, rng);
  }
}
