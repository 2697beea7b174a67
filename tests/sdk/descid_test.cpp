/*
 * Checks DescID as a path of levels: reading a level by index, asking whether one path starts with
 * another, and ordering paths.
 */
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
