#include "hostsdk/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(String, ToIntAcceptsBlanksSignAndDigitsOnly) {
  struct Case {
    const char* text;
    Int32 value;
    bool error;
  };
  // Both ends of the Int32 range parse, and one step past either is an error with value 0. The
  // lower end has a magnitude of 2147483648, which does not fit a positive Int32.
  const Case cases[] = {
      {"42", 42, false},
      {"  -17 ", -17, false},
      {"+5", 5, false},
      {"\t7", 7, false},
      {"0", 0, false},
      {"-0", 0, false},
      {"2147483647", INT32_MAX, false},
      {"-2147483648", INT32_MIN, false},
      {"", 0, true},
      {"   ", 0, true},
      {"abc", 0, true},
      {"12a", 0, true},
      {"1 2", 0, true},
      {"- 5", 0, true},
      {"+", 0, true},
      {"--5", 0, true},
      {"1.5", 0, true},
      {"2147483648", 0, true},
      {"-2147483649", 0, true},
      {"99999999999999999999999", 0, true},
      {"\xd9\xa3", 0, true},  // ARABIC-INDIC DIGIT THREE is not a decimal digit here
  };
  for (const Case& c : cases) {
    // Preset to the wrong answer, so the check passes only if ToInt writes the flag on success as
    // well as on failure.
    Bool error = !c.error;
    EXPECT_EQ(String(c.text).ToInt(&error), c.value) << '"' << c.text << '"';
    EXPECT_EQ(error, c.error) << '"' << c.text << '"';
  }
}

TEST(String, FindFirstReportsMinusOneWhenAbsent) {
  const String text("a,b,,c\xc3\xa9,");  // "a,b,,cé,": é is one code point
  struct Case {
    const char* what;
    Int32 start;
    Int32 pos;
  };
  // The last comma is at code point 7 but byte 8, since é takes two bytes. A negative start
  // searches from 0; an empty search text is reported as absent.
  const Case cases[] = {
      {",", 0, 1},
      {",", 2, 3},
      {",", 4, 4},
      {",", 5, 7},
      {",", 8, -1},
      {",", 100, -1},
      {",", -3, 1},
      {"b,,", 0, 2},
      {"x", 0, -1},
      {"", 0, -1},
      {"a,b,,c\xc3\xa9,!", 0, -1},
      {"\xc3\xa9", 0, 6},
  };
  for (const Case& c : cases) {
    Int32 pos = 12345;
    EXPECT_EQ(text.FindFirst(String(c.what), &pos, c.start), c.pos >= 0) << c.what << " from " << c.start;
    EXPECT_EQ(pos, c.pos) << c.what << " from " << c.start;
  }
}

TEST(String, FloatToStringRoundsHalfAwayOnTheDecimalDigits) {
  struct Case {
    Float v;
    Int32 before, after;
    const char* text;
  };
  // In these rows the size of after, whatever its sign, is the number of decimals, and before = 3
  // pads the integer part with zeros to three digits.
  const Case cases[] = {
      {1.015, -1, -3, "1.015"},  // the banner's version number
      {1.016, -1, -3, "1.016"},
      {0.0625, -1, -3, "0.063"},  // an exact tie: printf would give 0.062
      {-0.0625, -1, -3, "-0.063"},
      {2.5, -1, 0, "3"},
      {-2.5, -1, 0, "-3"},
      {1.0, -1, -3, "1.000"},
      {9.9996, -1, -3, "10.000"},  // the carry runs into the integer part
      {1.0005, -1, -3, "1.000"},   // 1.0005 is 1.000499999... in binary
      {-0.0004, -1, -3, "0.000"},  // rounds to zero: no sign
      {5.0, 3, -1, "005.0"},
      {123.456, -1, 2, "123.46"},
      {1e20, -1, -1, "100000000000000000000.0"},
      {std::numeric_limits<Float>::quiet_NaN(), -1, -3, "nan"},
      {-std::numeric_limits<Float>::infinity(), -1, -3, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(String::FloatToString(c.v, c.before, c.after).GetUtf8(), c.text) << c.v;
  }
  EXPECT_EQ(String::IntToString(INT32_MIN).GetUtf8(), "-2147483648");
  // This is -(2^53 + 1), which a double cannot hold, so a detour through Float would change the
  // last digit.
  EXPECT_EQ(String::IntToString(Int64{-9007199254740993}).GetUtf8(), "-9007199254740993");
}

TEST(String, ToLowerLowersAsciiAndLatin1Only) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The lowered Latin-1 letters move up by 0x20: À U+00C0 becomes à U+00E0. The same step would
  // turn × into ÷ and ß into ÿ, so those two must be left out.
  const Case cases[] = {
      {"ABC xyz 09_", "abc xyz 09_"},
      {"\xc3\x80\xc3\x89\xc3\x8e\xc3\x95\xc3\x9c\xc3\x9e",
       "\xc3\xa0\xc3\xa9\xc3\xae\xc3\xb5\xc3\xbc\xc3\xbe"},  // ÀÉÎÕÜÞ
      {"\xc3\x97", "\xc3\x97"},                              // × is not a letter
      {"\xc3\x9f", "\xc3\x9f"},                              // ß has no single lower form here
      {"\xc5\xb8", "\xc5\xb8"},                              // Ÿ lies outside Latin-1
      {"\xce\xa9", "\xce\xa9"},                              // Ω
  };
  for (const Case& c : cases) EXPECT_EQ(String(c.in).ToLower().GetUtf8(), c.out) << c.in;
}

TEST(String, ComparingIgnoringCaseOrdersAsTheLoweredTexts) {
  // What the placeholder check and the preset order ask, answered as comparing ToLower() would.
  const char* texts[] = {"",
                         "a",
                         "A",
                         "Numbers seperated by commas",
                         "NUMBERS SEPERATED BY COMMAS",
                         "Numbers seperated by comma",
                         "01_Calm",
                         "01_calm walk",
                         "\xc3\x80"
                         "b",  // Àb
                         "\xc3\xa0"
                         "B",         // àB
                         "\xc3\x97",  // × has no lower form
                         "\xc3\xb7",  // ÷, what × would lower to if it were a letter
                         "\xc5\xb8",  // Ÿ lies outside Latin-1
                         "\xc3\xbf",  // ÿ
                         "[",
                         "{",
                         "Z",
                         "z"};  // around the letters
  for (const char* a : texts) {
    for (const char* b : texts) {
      const String la = String(a).ToLower(), lb = String(b).ToLower();
      const Int32 expected = la < lb ? -1 : (lb < la ? 1 : 0);
      EXPECT_EQ(String(a).CompareIgnoringCase(String(b)), expected) << a << " / " << b;
      EXPECT_EQ(String(a).IsEqualIgnoringCase(String(b)), la == lb) << a << " / " << b;
    }
  }
}

TEST(String, Utf8EdgesRoundTripAndReplaceMalformedBytes) {
  const String s("h\xc3\xa9llo \xf0\x9f\x98\x80");  // "héllo 😀"
  EXPECT_EQ(s.GetLength(), 7);
  EXPECT_EQ(s[1], 0xE9u);
  EXPECT_EQ(s[6], 0x1F600u);
  EXPECT_EQ(s[7], 0u);
  EXPECT_EQ(s[-1], 0u);
  EXPECT_EQ(String(s.GetUtf8()), s);

  struct Case {
    const char* bytes;
    Int32 length;
  };
  // Each byte here that cannot be decoded becomes its own U+FFFD, so the length equals the byte
  // count: ED A0 80, an encoded surrogate, gives 3.
  const Case malformed[] = {
      {"\xff", 1}, {"\xc0\xaf", 2}, {"\xe2\x82", 2}, {"\xed\xa0\x80", 3}, {"\xf4\x90\x80\x80", 4}, {"a\x80z", 3},
  };
  for (const Case& c : malformed) {
    const String m(c.bytes);
    ASSERT_EQ(m.GetLength(), c.length) << c.bytes;
    for (Int32 i = 0; i < m.GetLength(); ++i) {
      if (m[i] != 'a' && m[i] != 'z') {
        EXPECT_EQ(m[i], 0xFFFDu);
      }
    }
    EXPECT_EQ(String(m.GetUtf8()), m);  // what was decoded encodes back to the same text
  }
}

TEST(String, DeleteAndSubStrClampToTheText) {
  struct DeleteCase {
    Int32 pos, count;
    const char* result;
  };
  // A negative position is moved to 0 and the count is kept, so {-2, 3} removes "abc". A negative
  // count removes nothing.
  const DeleteCase deletes[] = {
      {0, 2, "cdef"}, {-2, 3, "def"}, {4, 100, "abcd"}, {10, 1, "abcdef"}, {2, -1, "abcdef"}, {0, 6, ""},
  };
  for (const DeleteCase& c : deletes) {
    String s("abcdef");
    s.Delete(c.pos, c.count);
    EXPECT_EQ(s.GetUtf8(), c.result) << c.pos << "," << c.count;
  }
  const String s("abcdef");
  // For SubStr a negative count means up to the end, unlike Delete.
  EXPECT_EQ(s.SubStr(2, -1).GetUtf8(), "cdef");
  EXPECT_EQ(s.SubStr(-5, 2).GetUtf8(), "ab");
  EXPECT_EQ(s.SubStr(4, 10).GetUtf8(), "ef");
  EXPECT_EQ(s.SubStr(10, 2).GetUtf8(), "");
  EXPECT_EQ(s.Left(3).GetUtf8(), "abc");
  EXPECT_EQ(s.Left(-1).GetUtf8(), "");
  EXPECT_EQ(s.Right(2).GetUtf8(), "ef");
  EXPECT_EQ(s.Right(10).GetUtf8(), "abcdef");
}

TEST(String, OrderingComparesCodePoints) {
  // 'B' is 0x42 and 'a' is 0x61, so capitals sort before small letters.
  EXPECT_LT(String("B"), String("a"));
  EXPECT_LT(String("a"), String("ab"));
  EXPECT_GT(String("\xc3\xa9"), String("z"));  // é (U+00E9) after z
  EXPECT_LE(String("x"), String("x"));
  EXPECT_NE(String("x"), String("X"));
  EXPECT_EQ(String("ab") + String("cd"), String("abcd"));
}

// Copies share their code points until one changes: a change to either copy never shows in the
// other, also when a text is appended to itself.
TEST(String, AChangedCopyLeavesTheOthersAsTheyWere) {
  struct ChangeCase {
    const char* what;
    void (*change)(String&);
    const char* changed;
  };
  const ChangeCase cases[] = {
      {"Delete", [](String& s) { s.Delete(1, 2); }, "adef"},
      {"append", [](String& s) { s += String("gh"); }, "abcdefgh"},
      {"append itself", [](String& s) { s += s; }, "abcdefabcdef"},
      {"assign lowered", [](String& s) { s = String("ABC").ToLower(); }, "abc"},
      {"assign a part", [](String& s) { s = s.SubStr(2, 2); }, "cd"},
      {"assign empty", [](String& s) { s = String(); }, ""},
  };
  for (const ChangeCase& c : cases) {
    const String original("abcdef");
    String copy = original;
    String second = copy;
    c.change(copy);
    EXPECT_EQ(copy.GetUtf8(), c.changed) << c.what;
    EXPECT_EQ(original.GetUtf8(), "abcdef") << c.what;
    EXPECT_EQ(second.GetUtf8(), "abcdef") << c.what;
  }
  String grown;  // an empty text grows a store of its own
  const String empty = grown;
  grown += String("x");
  EXPECT_EQ(grown.GetUtf8(), "x");
  EXPECT_TRUE(empty.IsEmpty());
  const String upper("AbC");
  EXPECT_EQ(upper.ToLower().GetUtf8(), "abc");
  EXPECT_EQ(upper.GetUtf8(), "AbC");
}
