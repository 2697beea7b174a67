// Trigger lists: the custom trigger text and the frames it marks.
#include <chrono>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

const char* const kPlaceholder = "Numbers seperated by commas";

// The frames of 0..count-1 that the list marks.
std::vector<Int32> Marked(const TriggerList& list) {
  std::vector<Int32> frames;
  for (maxon::Int f = 0; f < list.GetCount(); ++f) {
    if (list[f]) frames.push_back(static_cast<Int32>(f));
  }
  return frames;
}

}  // namespace

TEST_F(EngineTest, TriggerTexts) {
  struct Case {
    const char* text;
    maxon::Int count;
    std::vector<Int32> marked;
    const char* textAfter;
  } const cases[] = {
      {"", 0, {}, kPlaceholder},
      {kPlaceholder, 0, {}, kPlaceholder},
      {"numbers seperated by commas", 0, {}, "numbers seperated by commas"},
      {"NUMBERS SEPERATED BY COMMAS", 0, {}, "NUMBERS SEPERATED BY COMMAS"},
      {"10,5,5,0", 11, {0, 5, 10}, "10,5,5,0"},
      {"5,", 6, {5}, "5,"},
      {",5", 6, {5}, ",5"},
      {"0", 1, {0}, "0"},
      {"abc,7", 8, {7}, "abc,7"},
      {"abc", 0, {}, "abc"},
      {"-3,4", 5, {4}, "-3,4"},
      {"-3", 0, {}, "-3"},
      {"12,,3", 13, {3, 12}, "12,,3"},
      {" 8 ,+2", 9, {2, 8}, " 8 ,+2"},
      {"00,4x", 0, {}, "00,4x"},
  };
  for (const Case& c : cases) {
    data_.SetString(JOLT_CUSTOM_TRIGGER, c.text);
    tag().CollectTriggers(&data_);
    EXPECT_EQ(tag().joltTriggers.GetCount(), c.count) << '"' << c.text << '"';
    EXPECT_EQ(Marked(tag().joltTriggers), c.marked) << '"' << c.text << '"';
    EXPECT_EQ(data_.GetString(JOLT_CUSTOM_TRIGGER), String(c.textAfter)) << '"' << c.text << '"';
  }
}

TEST_F(EngineTest, TriggerListIsRebuiltAndEmptiedByEachCollect) {
  data_.SetString(JOLT_CUSTOM_TRIGGER, "40,3");
  tag().CollectTriggers(&data_);
  ASSERT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{3, 40}));
  data_.SetString(JOLT_CUSTOM_TRIGGER, "7");
  tag().CollectTriggers(&data_);
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{7}));
  data_.SetString(JOLT_CUSTOM_TRIGGER, "nothing");
  tag().CollectTriggers(&data_);
  EXPECT_TRUE(tag().joltTriggers.IsEmpty());
}

TEST_F(EngineTest, TriggerTextThatCannotBeReadChangesNothing) {
  data_.SetString(JOLT_CUSTOM_TRIGGER, "4");
  tag().CollectTriggers(&data_);
  data_.SetString(JOLT_CUSTOM_TRIGGER, "");
  host::Host::Get().faults.FailContainerRead(JOLT_CUSTOM_TRIGGER);
  tag().CollectTriggers(&data_);
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{4}));
  EXPECT_EQ(data_.GetString(JOLT_CUSTOM_TRIGGER), String(""));
}

TEST_F(EngineTest, HugeTriggerFramesCostOnlyTheirEntries) {
  // Two frames, one of them two billion: the list stores two entries and both fire.
  data_.SetString(JOLT_CUSTOM_TRIGGER, "12,2000000000");
  tag().CollectTriggers(&data_);
  const TriggerList& list = tag().joltTriggers;
  EXPECT_EQ(list.GetCount(), 2000000001);
  EXPECT_EQ(list.GetMarkedCount(), 2);
  EXPECT_TRUE(list[12]);
  EXPECT_TRUE(list[2000000000]);
  EXPECT_FALSE(list[13]);
  EXPECT_FALSE(list[1999999999]);
  EXPECT_FALSE(list[2000000001]);
  EXPECT_FALSE(list[-12]);

  // The largest Int32 is a frame like any other.
  data_.SetString(JOLT_CUSTOM_TRIGGER, "2147483647,0");
  tag().CollectTriggers(&data_);
  EXPECT_EQ(list.GetCount(), static_cast<maxon::Int>(INT32_MAX) + 1);
  EXPECT_TRUE(list[INT32_MAX]);
  EXPECT_TRUE(list[0]);
  EXPECT_EQ(list.GetMarkedCount(), 2);
}

TEST_F(EngineTest, TriggerListUnderMemoryFaultsMarksOnlyStoredFrames) {
  // Two allocations build the list for "3,9": the parsed frames' array (at frame 3) and the
  // list's own (at its first frame, 3 once sorted). The append that fails drops its frame and
  // the next append allocates anew; nothing else is lost.
  struct Case {
    Int32 nth;
    Bool strikes;
    std::vector<Int32> marked;
  } const cases[] = {
      {1, true, {9}},      // parsing 3
      {2, true, {9}},      // storing 3
      {3, false, {3, 9}},  // beyond the build: still armed afterwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth);
    host::Host::Get().faults.Reset();
    tag().joltTriggers.Reset();
    data_.SetString(JOLT_CUSTOM_TRIGGER, "3,9");
    host::Host::Get().faults.Arm(hostsdk::FaultKind::MEMORY, c.nth);
    tag().CollectTriggers(&data_);
    EXPECT_EQ(Marked(tag().joltTriggers), c.marked);
    EXPECT_EQ(tag().joltTriggers.GetCount(), c.marked.back() + 1);
    // An armed fault that did not strike fails the next allocation it counts.
    EXPECT_EQ(host::Host::Get().faults.Hit(hostsdk::FaultKind::MEMORY), !c.strikes);
  }
}

TEST_F(EngineTest, TriggerTextIsParsedAgainOnlyWhenItChangedOrLostAFrame) {
  // A build short of a frame that memory could not hold is not taken as the text's list.
  data_.SetString(JOLT_CUSTOM_TRIGGER, "3,9");
  host::Host::Get().faults.Arm(hostsdk::FaultKind::MEMORY, 1);
  tag().CollectTriggers(&data_);
  ASSERT_NE(Marked(tag().joltTriggers), (std::vector<Int32>{3, 9}));
  tag().CollectTriggers(&data_);
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{3, 9}));

  // The placeholder empties the list and forgets its text: the same frames come back.
  data_.SetString(JOLT_CUSTOM_TRIGGER, kPlaceholder);
  tag().CollectTriggers(&data_);
  EXPECT_TRUE(tag().joltTriggers.IsEmpty());
  data_.SetString(JOLT_CUSTOM_TRIGGER, "3,9");
  tag().CollectTriggers(&data_);
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{3, 9}));
  // A text that differs only in case is another text.
  data_.SetString(JOLT_CUSTOM_TRIGGER, "x,4");
  tag().CollectTriggers(&data_);
  data_.SetString(JOLT_CUSTOM_TRIGGER, "X,4");
  tag().CollectTriggers(&data_);
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{4}));
}

TEST_F(EngineTest, LongTriggerTextsParseInOnePassAndOnce) {
  // A text of many tokens that mark nothing, the case the step asks about on every frame.
  const auto text = [](int tokens) {
    std::string s;
    for (int i = 0; i < tokens; ++i) s += "x,";
    return s + "7";
  };
  const auto seconds = [this](const std::string& t, int collects) {
    data_.SetString(JOLT_CUSTOM_TRIGGER, String(t));
    tag().joltTriggers.Reset();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < collects; ++i) tag().CollectTriggers(&data_);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Four times the tokens may cost this many times as much, plus scheduling noise; cutting
  // tokens off the front of the text costs sixteen times.
  constexpr double kLinearAllowance = 8.0;
  constexpr double kNoiseSeconds = 0.02;
  constexpr int kTokens = 50000;
  const double small = seconds(text(kTokens), 1);
  const double large = seconds(text(4 * kTokens), 1);
  EXPECT_LT(large, kLinearAllowance * small + kNoiseSeconds) << small << " s for " << kTokens << " tokens";
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{7}));

  // Asked again about the same text, the list answers without parsing: twenty asks cost a few
  // parses' worth at most (the text is still read and compared each time).
  constexpr int kAsks = 20;
  constexpr double kAsksAllowance = 5.0;
  const double once = seconds(text(4 * kTokens), 1);
  const double asked = seconds(text(4 * kTokens), kAsks);
  EXPECT_LT(asked, kAsksAllowance * once + kNoiseSeconds) << once << " s for one parse";
  EXPECT_EQ(Marked(tag().joltTriggers), (std::vector<Int32>{7}));
}

TEST_F(EngineTest, FrameSortOrdersAscending) {
  EXPECT_FALSE(FrameSort::LessThan(FrameNumber(4), FrameNumber(4)));
  EXPECT_TRUE(FrameSort::LessThan(FrameNumber(-4), FrameNumber(3)));
  EXPECT_FALSE(FrameSort::LessThan(FrameNumber(INT32_MAX), FrameNumber(INT32_MIN)));

  maxon::BaseArray<FrameNumber> frames;
  ParseTriggerText("9,-2,40,0,9,2147483647,-2147483648,7", frames);
  maxon::BaseSort<FrameSort>().Sort(frames);
  std::vector<Int32> sorted;
  for (const FrameNumber& f : frames) sorted.push_back(f.frame);
  EXPECT_EQ(sorted, (std::vector<Int32>{INT32_MIN, -2, 0, 7, 9, 9, 40, INT32_MAX}));
}
