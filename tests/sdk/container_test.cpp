#include "hostsdk/container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <random>

#include "fake_table.h"

namespace {

// Collects the ids by position, so a comparison with an expected list checks both the content and
// the order.
std::vector<Int32> Ids(const BaseContainer& bc) {
  std::vector<Int32> ids;
  for (Int32 i = 0; i < bc.GetCount(); ++i) ids.push_back(bc.GetIndexId(i));
  return ids;
}

}  // namespace

TEST(BaseContainer, KeepsInsertionOrderForAnyKey) {
  const Int32 keys[] = {5, -3, INT32_MAX, INT32_MIN, 0, 1000000, -1};
  BaseContainer bc;
  for (Int32 k : keys) bc.SetInt32(k, k / 2);
  bc.SetFloat(-3, 1.5);  // overwriting keeps the place and changes the type
  EXPECT_EQ(Ids(bc), std::vector<Int32>(std::begin(keys), std::end(keys)));
  EXPECT_EQ(bc.GetData(-3).GetType(), DA_REAL);
  EXPECT_EQ(bc.GetInt32(INT32_MIN), INT32_MIN / 2);
  // Seven entries occupy positions 0 to 6, so 7 is past the end. The answer -1 is also a real key
  // here, so it cannot by itself tell a missing position from that entry; GetIndex reports it
  // through its return value.
  EXPECT_EQ(bc.GetIndexId(7), -1);
  Int32 id = 0;
  const GeData* data = nullptr;
  EXPECT_TRUE(bc.GetIndex(2, &id, &data));
  EXPECT_EQ(id, INT32_MAX);
  EXPECT_EQ(data->GetInt32(), INT32_MAX / 2);
  EXPECT_FALSE(bc.GetIndex(-1, &id, &data));

  // Removal closes the gap without reordering the rest, and a second removal of the same id
  // reports false.
  EXPECT_TRUE(bc.RemoveData(INT32_MAX));
  EXPECT_FALSE(bc.RemoveData(INT32_MAX));
  EXPECT_EQ(Ids(bc), (std::vector<Int32>{5, -3, INT32_MIN, 0, 1000000, -1}));
}

TEST(BaseContainer, LargeContainersFindEveryEntryThroughEditsAndCopies) {
  // Past a handful of entries reads go through the hash index; it must follow every edit.
  std::mt19937 rng(5);
  BaseContainer bc;
  std::vector<Int32> live;
  for (Int32 i = 0; i < 300; ++i) {
    // The ids must come out distinct: a repeat would overwrite one entry while live grew by two,
    // and the counts would no longer match. The fixed seed keeps the draw the same on every run.
    const Int32 id = static_cast<Int32>(rng());
    bc.SetFloat(id, i);
    live.push_back(id);
  }
  for (int r = 0; r < 100; ++r) {
    const size_t k = rng() % live.size();
    ASSERT_TRUE(bc.RemoveData(live[k]));
    // Erasing by shifting mirrors the order the container has to keep; swapping with the last
    // element would not. After 100 removals 200 ids remain.
    live.erase(live.begin() + static_cast<long>(k));
  }
  const BaseContainer copy = bc;
  // A second copy is the one moved from, so bc itself stays filled for the checks below.
  BaseContainer source = bc;
  BaseContainer moved = std::move(source);
  EXPECT_EQ(source.GetCount(), 0);  // NOLINT(bugprone-use-after-move): a moved-from container is empty
  for (const BaseContainer* c :
       {static_cast<const BaseContainer*>(&bc), &copy, static_cast<const BaseContainer*>(&moved)}) {
    ASSERT_EQ(c->GetCount(), static_cast<Int32>(live.size()));
    for (size_t k = 0; k < live.size(); ++k) {
      ASSERT_TRUE(c->Contains(live[k]));
      ASSERT_EQ(c->GetIndexId(static_cast<Int32>(k)), live[k]);
    }
  }
  EXPECT_EQ(Ids(bc), live);
  bc.FlushAll();
  EXPECT_EQ(bc.GetCount(), 0);
  EXPECT_FALSE(bc.Contains(live[0]));
}

TEST(BaseContainer, RoomMadeAheadChangesNoReadOrOrder) {
  // Room for more, fewer or exactly the entries then written, on either side of the count where
  // reads start going through the index, and into a container that holds entries already.
  const Int32 reserved[] = {0, 4, 8, 9, 61, 1000};
  const Int32 written[] = {3, 8, 9, 17, 61, 300};
  for (Int32 held : {0, 5}) {
    for (Int32 room : reserved) {
      for (Int32 n : written) {
        BaseContainer bc;
        std::vector<Int32> ids;
        for (Int32 k = 0; k < held; ++k) {
          ids.push_back(-1 - k);
          bc.SetInt32(ids.back(), k);
        }
        bc.Reserve(room);
        for (Int32 k = held; k < held + n; ++k) {
          ids.push_back(k * 7919);
          bc.SetInt32(ids.back(), k);
        }
        ASSERT_EQ(Ids(bc), ids) << held << " held, room " << room << ", " << n << " written";
        for (Int32 k = 0; k < held + n; ++k) {
          ASSERT_EQ(bc.GetInt32(ids[static_cast<size_t>(k)], -1), k) << held << ", " << room << ", " << n;
        }
        EXPECT_FALSE(bc.Contains(1)) << held << ", " << room << ", " << n;
      }
    }
  }
}

TEST(BaseContainer, IdsChosenToShareOneSlotStayInOrderAndAreFound) {
  // Ids whose fixed multiplicative hash (id * 0x9E3779B1) has the same top bits, as a crafted
  // preset file holds them: with a keyed index they are stored, found, removed and copied as any.
  constexpr UInt32 kFixedHash = 0x9E3779B1u;
  UInt32 inverse = kFixedHash;
  for (int i = 0; i < 5; ++i) inverse *= 2u - kFixedHash * inverse;
  ASSERT_EQ(static_cast<UInt32>(inverse * kFixedHash), 1u);
  constexpr Int32 kChosen = 20000;
  BaseContainer bc;
  std::vector<Int32> ids;
  for (Int32 k = 0; k < kChosen; ++k) {
    const auto id = static_cast<Int32>(static_cast<UInt32>(k) * inverse);
    ids.push_back(id);
    bc.SetInt32(id, k);
  }
  ASSERT_EQ(Ids(bc), ids);
  ASSERT_TRUE(bc.RemoveData(ids[3]));
  ids.erase(ids.begin() + 3);
  BaseContainer copy = bc;
  copy.SetInt32(ids.back(), -1);  // an edit of the copy leaves the original alone
  for (size_t k = 0; k < ids.size(); ++k) {
    ASSERT_EQ(bc.GetInt32(ids[k], -2), static_cast<Int32>(k < 3 ? k : k + 1)) << k;
    ASSERT_TRUE(copy.Contains(ids[k])) << k;
  }
  EXPECT_FALSE(bc.Contains(static_cast<Int32>(3u * inverse)));
  EXPECT_EQ(copy.GetInt32(ids.back()), -1);
  EXPECT_EQ(bc.GetInt32(ids.back()), kChosen - 1);
  EXPECT_EQ(Ids(copy), ids);
}

TEST(BaseContainer, AbsentEntriesReadAsEmptyAndParameterReadsSucceed) {
  BaseContainer bc;
  EXPECT_EQ(bc.GetFloat(1), 0.0);
  EXPECT_EQ(bc.GetFloat(1, 2.5), 2.5);
  EXPECT_EQ(bc.GetInt32(1, -4), -4);
  EXPECT_EQ(bc.GetString(1), String());
  EXPECT_EQ(bc.GetVector(1), Vector());
  EXPECT_TRUE(bc.GetData(1).IsNone());
  EXPECT_EQ(bc.GetDataPointer(1), nullptr);
  EXPECT_EQ(bc.GetContainerInstance(1), nullptr);
  EXPECT_EQ(bc.GetLink(1, nullptr), nullptr);

  // Starts with a value so that the read can be seen to clear it. An absent entry is a successful
  // read of nothing, while an empty id fails for both reading and writing.
  GeData out(7);
  EXPECT_TRUE(bc.GetParameter(DescID(1), out));
  EXPECT_TRUE(out.IsNone());
  EXPECT_FALSE(bc.GetParameter(DescID(), out));
  EXPECT_FALSE(bc.SetParameter(DescID(), GeData(1)));
}

TEST(BaseContainer, ParameterReadFaultComesFromTheHost) {
  FakeHost::Reset();
  const hostsdk::HostTable table = FakeHost::Make();
  TableScope scope(&table);
  // Reads of this id fail although the entry exists, so the false below comes from the host and
  // not from absence. The neighbouring id shows that other reads still work.
  FakeHost::failingReads = {6181};
  BaseContainer bc;
  bc.SetString(6181, "12,40");
  bc.SetString(6182, "ok");
  GeData out;
  EXPECT_FALSE(bc.GetParameter(DescID(6181), out));
  EXPECT_TRUE(bc.GetParameter(DescID(6182), out));
  EXPECT_EQ(out.GetString(), String("ok"));
}

TEST(BaseContainer, ParameterReadAsksTheHostOnlyWhileItsWordIsArmed) {
  // The host's word says whether any read fault is armed; while it is, one- and two-level reads
  // of the failing id fail, and a cleared word spares every read the question.
  FakeHost::Reset();
  Int32 armed = 0;
  hostsdk::HostTable table = FakeHost::Make();
  table.containerReadFaultsArmed = &armed;
  TableScope scope(&table);
  FakeHost::failingReads = {903};
  BaseContainer bc;
  bc.SetVector(903, Vector(1, 2, 3));
  const DescID whole(903);
  const DescID component(DescLevel(903), DescLevel(VECTOR_Y));
  GeData out;
  EXPECT_TRUE(bc.GetParameter(whole, out));
  EXPECT_TRUE(bc.GetParameter(component, out));
  armed = 1;
  EXPECT_FALSE(bc.GetParameter(whole, out));
  EXPECT_FALSE(bc.GetParameter(component, out));
  EXPECT_TRUE(bc.GetParameter(DescID(904), out));
  armed = 0;
  EXPECT_TRUE(bc.GetParameter(whole, out));
  EXPECT_EQ(out.GetVector(), Vector(1, 2, 3));
}

TEST(BaseContainer, VectorComponentsThroughTwoLevelIds) {
  BaseContainer bc;
  bc.SetVector(903, Vector(1, 2, 3));
  GeData out;
  // The first level selects the entry and the second a component of its vector. Writing Z alone
  // turns (1, 2, 3) into (1, 2, 9), leaving X and Y as they were.
  ASSERT_TRUE(bc.GetParameter(DescID(DescLevel(903), DescLevel(VECTOR_Y)), out));
  EXPECT_EQ(out.GetFloat(), 2.0);
  ASSERT_TRUE(bc.SetParameter(DescID(DescLevel(903), DescLevel(VECTOR_Z)), GeData(9.0)));
  EXPECT_EQ(bc.GetVector(903), Vector(1, 2, 9));
  ASSERT_TRUE(bc.GetParameter(DescID(DescLevel(903)), out));
  EXPECT_EQ(out.GetVector(), Vector(1, 2, 9));
}

TEST(BaseContainer, DeeperIdsReadTheWholeEntryUnlessTheyNameAComponent) {
  // Only VECTOR_X..VECTOR_Z below a Vector entry reads a component; any other second level reads
  // the entry as a one-level id would, an absent one as none over what the caller held.
  BaseContainer bc;
  bc.SetVector(903, Vector(1, 2, 3));
  bc.SetFloat(904, 4.5);
  const struct Case {
    Int32 first, second;
    GeData expected;
  } cases[] = {
      {903, VECTOR_Y, GeData(2.0)},
      {903, 7777, GeData(Vector(1, 2, 3))},
      {904, VECTOR_X, GeData(4.5)},
      {905, VECTOR_X, GeData()},
  };
  for (const Case& c : cases) {
    GeData out(String("stale"));
    ASSERT_TRUE(bc.GetParameter(DescID(DescLevel(c.first), DescLevel(c.second)), out)) << c.first;
    EXPECT_EQ(out, c.expected) << c.first << "/" << c.second;
  }
}

TEST(GeData, CrossTypeReads) {
  const Float nan = std::numeric_limits<Float>::quiet_NaN();
  struct Case {
    GeData value;
    Int32 type;
    Int32 asInt;
    Float asFloat;
    bool asBool;
    Vector asVector;
    Float asTime;
    const char* asString;
  };
  // Conversions never parse or guess: the string "5" reads as 0, and a number reads as an empty
  // string. Integers out of Int32 range become INT32_MIN, as for 3e9 and 5000000000. A time of 3/2
  // reads as 1.5 through GetFloat, yet as 0 and false through GetInt32 and GetBool.
  const Case cases[] = {
      {GeData(), DA_NIL, 0, 0.0, false, Vector(), 0.0, ""},
      {GeData(2.9), DA_REAL, 2, 2.9, true, Vector(), 0.0, ""},
      {GeData(-2.9), DA_REAL, -2, -2.9, true, Vector(), 0.0, ""},
      {GeData(0.4), DA_REAL, 0, 0.4, true, Vector(), 0.0, ""},  // "not 0" is about the value, not its truncation
      {GeData(3e9), DA_REAL, INT32_MIN, 3e9, true, Vector(), 0.0, ""},
      {GeData(nan), DA_REAL, INT32_MIN, nan, true, Vector(), 0.0, ""},
      {GeData(Int32{7}), DA_LONG, 7, 7.0, true, Vector(), 0.0, ""},
      {GeData(Int32{0}), DA_LONG, 0, 0.0, false, Vector(), 0.0, ""},
      {GeData(true), DA_LONG, 1, 1.0, true, Vector(), 0.0, ""},
      {GeData(Int64{5000000000}), DA_LLONG, INT32_MIN, 5e9, true, Vector(), 0.0, ""},
      {GeData(BaseTime(3, 2)), DA_TIME, 0, 1.5, false, Vector(), 1.5, ""},
      {GeData(String("5")), DA_STRING, 0, 0.0, false, Vector(), 0.0, "5"},
      {GeData(Vector(1, 2, 3)), DA_VECTOR, 0, 0.0, false, Vector(1, 2, 3), 0.0, ""},
      {GeData(Filename("/x")), DA_FILENAME, 0, 0.0, false, Vector(), 0.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.value.GetType(), c.type);
    EXPECT_EQ(c.value.GetInt32(), c.asInt);
    // NaN is unequal to itself, so EXPECT_EQ would fail on a correct result.
    if (std::isnan(c.asFloat)) {
      EXPECT_TRUE(std::isnan(c.value.GetFloat()));
    } else {
      EXPECT_EQ(c.value.GetFloat(), c.asFloat);
    }
    EXPECT_EQ(c.value.GetBool(), c.asBool);
    EXPECT_EQ(c.value.GetVector(), c.asVector);
    EXPECT_EQ(c.value.GetTime().Get(), c.asTime);
    EXPECT_EQ(c.value.GetString().GetUtf8(), c.asString);
  }
  // Typed container reads of a present entry convert the same way.
  BaseContainer bc;
  bc.SetFloat(1, 2.9);
  bc.SetBool(2, true);
  bc.SetTime(3, BaseTime(1, 4));
  // The fallback 99 is ignored because the entry exists: 2.9 is truncated to 2.
  EXPECT_EQ(bc.GetInt32(1, 99), 2);
  EXPECT_EQ(bc.GetData(2).GetType(), DA_LONG);
  EXPECT_EQ(bc.GetInt32(2), 1);
  EXPECT_EQ(bc.GetFloat(3), 0.25);
  // A fallback covers only a missing entry. This one exists but holds a float, so the read gives
  // the zero vector and not Vector(5).
  EXPECT_EQ(bc.GetVector(1, Vector(5)), Vector());
  EXPECT_EQ(GeData().GetMatrix(), Matrix());
  EXPECT_EQ(GeData(Matrix(Vector(1, 2, 3), Vector(1), Vector(2), Vector(3))).GetMatrix().off, Vector(1, 2, 3));
}

TEST(BaseContainer, EqualityIsEntryByEntry) {
  BaseContainer a, b;
  EXPECT_EQ(a, b);
  a.SetInt32(1, 0);
  EXPECT_NE(a, b);  // an entry holding 0 is still an entry
  EXPECT_NE(b, a);
  b.SetInt32(1, 0);
  EXPECT_EQ(a, b);
  b.SetId(77);  // the container's own id is not part of its value
  EXPECT_EQ(a, b);
  b.SetFloat(1, 0.0);
  EXPECT_NE(a, b);  // same number, other type
  BaseContainer c;
  c.SetInt32(2, 1);
  c.SetInt32(1, 0);
  BaseContainer d;
  d.SetInt32(1, 0);
  d.SetInt32(2, 1);
  EXPECT_NE(c, d);  // same entries, other order
  BaseContainer nested;
  nested.SetContainer(5, c);
  BaseContainer nested2 = nested;
  EXPECT_EQ(nested, nested2);
  // The instance pointer reaches the sub-container inside nested2, so this write changes nested2
  // in place.
  nested2.GetContainerInstance(5)->SetInt32(3, 3);
  EXPECT_NE(nested, nested2);  // the copy's sub-container was written, not the original's
  EXPECT_EQ(nested.GetContainer(5), c);
}

TEST(BaseContainer, MergeWritesOverAndKeepsTheRest) {
  BaseContainer dst;
  dst.SetInt32(1, 1);
  dst.SetString(2, "keep");
  dst.SetFloat(3, 3.0);
  BaseContainer src;
  src.SetFloat(3, 30.0);
  src.SetInt32(4, 4);
  // Id 3 is overwritten where it stands and id 4 is appended, so the order stays 1, 2, 3, 4.
  dst.MergeContainer(src);
  EXPECT_EQ(Ids(dst), (std::vector<Int32>{1, 2, 3, 4}));
  EXPECT_EQ(dst.GetFloat(3), 30.0);
  EXPECT_EQ(dst.GetString(2), String("keep"));
  EXPECT_EQ(dst.GetInt32(4), 4);
  dst.MergeContainer(dst);
  EXPECT_EQ(dst.GetCount(), 4);
  // Merging a container that lives inside the one it is merged into.
  dst.SetContainer(9, src);
  // The source is itself entry 9 of the destination, so it must stay readable while the
  // destination is written. Ids 3 and 4 already exist, which keeps the count at five.
  dst.MergeContainer(*dst.GetContainerInstance(9));
  EXPECT_EQ(dst.GetFloat(3), 30.0);
  EXPECT_EQ(dst.GetCount(), 5);
}

// A container given one that it holds itself, copied or moved, takes it whole before it drops
// its own entries (the sanitizer build sees a read of freed memory otherwise).
TEST(BaseContainer, TakesAContainerNestedInItself) {
  for (const Int32 entries : {1, 9}) {  // inside the container and on the heap
    SCOPED_TRACE(entries);
    for (const bool move : {false, true}) {
      BaseContainer inner;
      for (Int32 i = 0; i < entries; ++i) inner.SetString(i, String("a text longer than a few points"));
      BaseContainer outer;
      outer.SetInt32(99, 1);
      outer.SetContainer(10, inner);
      BaseContainer* held = outer.GetContainerInstance(10);
      ASSERT_NE(held, nullptr);
      if (move) {
        outer = std::move(*held);
      } else {
        outer = *held;
      }
      EXPECT_EQ(outer, inner);
    }
  }
}

// The first few entries live inside the container and later ones on the heap: copies, moves and
// removals keep every value, texts and nested containers too, on either side of that line.
TEST(BaseContainer, SmallAndGrownContainersKeepTheirValuesThroughCopiesAndMoves) {
  const auto filled = [](Int32 count, Int32 base) {
    BaseContainer bc;
    for (Int32 i = 0; i < count; ++i) {
      if (i % 2 == 0) {
        bc.SetString(base + i, String::IntToString(base + i) + String(" a text longer than a few points"));
      } else {
        BaseContainer inner;
        inner.SetInt32(1, base + i);
        bc.SetContainer(base + i, inner);
      }
    }
    return bc;
  };
  const auto holds = [](const BaseContainer& bc, Int32 count, Int32 base) {
    if (bc.GetCount() != count) return false;
    for (Int32 i = 0; i < count; ++i) {
      if (bc.GetIndexId(i) != base + i) return false;
      const Bool same = i % 2 == 0 ? bc.GetString(base + i) ==
                                         String::IntToString(base + i) + String(" a text longer than a few points")
                                   : bc.GetContainer(base + i).GetInt32(1) == base + i;
      if (!same) return false;
    }
    return true;
  };
  const Int32 counts[] = {0, 1, 4, 5, 9, 20};
  for (Int32 n : counts) {
    for (Int32 other : counts) {
      const BaseContainer original = filled(n, 100);
      BaseContainer copied = original;
      EXPECT_TRUE(holds(copied, n, 100)) << n;
      BaseContainer assigned = filled(other, 500);
      assigned = original;
      EXPECT_TRUE(holds(assigned, n, 100)) << n << " over " << other;
      BaseContainer source = filled(n, 100);
      BaseContainer moved = filled(other, 500);
      moved = std::move(source);
      EXPECT_TRUE(holds(moved, n, 100)) << n << " moved over " << other;
      EXPECT_EQ(source.GetCount(), 0);  // NOLINT(bugprone-use-after-move): a moved-from container is empty
      source = filled(other, 500);      // and takes entries again
      EXPECT_TRUE(holds(source, other, 500));
      const BaseContainer taken(std::move(moved));
      EXPECT_TRUE(holds(taken, n, 100));
      EXPECT_TRUE(holds(original, n, 100));
    }
    if (n == 0) continue;
    BaseContainer removed = filled(n, 100);
    ASSERT_TRUE(removed.RemoveData(100));
    ASSERT_EQ(removed.GetCount(), n - 1);
    for (Int32 i = 1; i < n; ++i) EXPECT_EQ(removed.GetIndexId(i - 1), 100 + i) << n;
    removed.SetInt32(7, 7);  // a new id goes to the end
    EXPECT_EQ(removed.GetIndexId(n - 1), 7);
  }
}

TEST(BaseContainer, SelfReferencesAreCopiedFirst) {
  BaseContainer bc;
  bc.SetInt32(1, 10);
  // The stored value is the container as it was before this call. It therefore holds only entry 1
  // and does not contain itself.
  bc.SetContainer(2, bc);
  EXPECT_EQ(bc.GetContainer(2).GetInt32(1), 10);
  EXPECT_EQ(bc.GetContainer(2).GetCount(), 1);
  for (Int32 i = 10; i < 40; ++i) bc.SetData(i, bc.GetData(1));  // the source entry may move as the container grows
  EXPECT_EQ(bc.GetInt32(39), 10);
}

TEST(BaseContainer, LinksAreKeptAsIds) {
  BaseContainer bc;
  // A null link still creates an entry of link type, with uid 0. A GeData built straight from a
  // null object pointer, as in the last check, holds nothing at all.
  bc.SetLink(6001, nullptr);
  EXPECT_EQ(bc.GetData(6001).GetType(), DA_ALIASLINK);
  EXPECT_EQ(bc.GetData(6001).GetLinkId().uid, 0u);
  bc.SetData(6002, GeData(GeLink{42}));
  EXPECT_EQ(bc.GetData(6002).GetLinkId().uid, 42u);
  // With no document to search, even a nonzero uid resolves to null.
  EXPECT_EQ(bc.GetLink(6002, nullptr), nullptr);  // resolves only in a document
  EXPECT_TRUE(GeData(static_cast<const BaseList2D*>(nullptr)).IsNone());
}
