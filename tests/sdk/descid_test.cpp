#include "hostsdk/descid.h"

#include <gtest/gtest.h>

TEST(DescID, LevelsPastTheDepthReadEmpty) {
  const DescID id(DescLevel(903, DA_VECTOR, 0), DescLevel(VECTOR_Y, DA_REAL, 0));
  EXPECT_EQ(id.GetDepth(), 2);
  EXPECT_EQ(id[0].id, 903);
  EXPECT_EQ(id[1].id, VECTOR_Y);
  EXPECT_EQ(id[2].id, 0);
  EXPECT_EQ(id[-1].id, 0);
  EXPECT_TRUE(DescID().IsEmpty());
}

TEST(DescID, MatchingAndPrefixes) {
  const DescID pos(DescLevel(903, DA_VECTOR, 0), DescLevel(VECTOR_X, DA_REAL, 0));
  Int32 depth = -1;
  // IsPartOf also reports how many levels the prefix has: 1 for DescID(903), 2 when pos is tested
  // against itself.
  EXPECT_TRUE(pos.IsPartOf(DescID(903), &depth));
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(pos.IsPartOf(pos, &depth));
  EXPECT_EQ(depth, 2);
  // The relation runs one way: the shorter path does not lie inside the longer one.
  EXPECT_FALSE(DescID(903).IsPartOf(pos));
  EXPECT_FALSE(pos.IsPartOf(DescID(904)));
  // A data type of 0 matches any type; two different types do not match.
  EXPECT_EQ(DescID(DescLevel(903, DA_VECTOR, 0)), DescID(903));
  EXPECT_NE(DescID(DescLevel(903, DA_VECTOR, 0)), DescID(DescLevel(903, DA_REAL, 0)));
  EXPECT_NE(DescID(903), pos);
}

TEST(DescID, OrderIsByLevelIdsShorterFirst) {
  const DescID a(903), ax(DescLevel(903), DescLevel(VECTOR_X)), ay(DescLevel(903), DescLevel(VECTOR_Y)), b(904);
  EXPECT_LT(a, ax);
  EXPECT_LT(ax, ay);
  EXPECT_LT(ay, b);
  EXPECT_FALSE(ax < a);
  EXPECT_FALSE(a < a);
}

TEST(DescID, DeeperIdsKeepEveryLevelPastTheInlineOnes) {
  // Grown one level at a time across the levels held inline, an id reads, copies, matches and
  // orders as the one built whole.
  const DescLevel levels[] = {DescLevel(903, DA_VECTOR, 0), DescLevel(VECTOR_X, DA_REAL, 0), DescLevel(7),
                              DescLevel(-8), DescLevel(INT32_MAX)};
  const DescID two(levels[0], levels[1]);
  DescID grown;
  DescID shorter;
  for (Int32 depth = 1; depth <= 5; ++depth) {
    SCOPED_TRACE(depth);
    shorter = grown;
    grown.PushId(levels[depth - 1]);
    ASSERT_EQ(grown.GetDepth(), depth);
    for (Int32 i = 0; i < depth; ++i) EXPECT_EQ(grown[i].id, levels[i].id);
    EXPECT_EQ(grown[depth].id, 0);
    const DescID copy = grown;
    EXPECT_EQ(copy, grown);
    EXPECT_TRUE(grown.IsPartOf(shorter));
    EXPECT_FALSE(shorter.IsPartOf(grown));
    EXPECT_TRUE(shorter < grown);
    EXPECT_EQ(grown.IsPartOf(two), depth >= 2);
  }
  EXPECT_EQ(DescID(levels[0], levels[1], levels[2]), [&] {
    DescID three;
    for (Int32 i = 0; i < 3; ++i) three.PushId(levels[i]);
    return three;
  }());
  // A last level that differs tells two deep ids apart and orders them by its id.
  shorter.PushId(DescLevel(INT32_MIN));
  EXPECT_NE(shorter, grown);
  EXPECT_TRUE(shorter < grown);
}
