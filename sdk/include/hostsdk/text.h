// String: the host's text value.
//
// Stores Unicode code points; converts to and from UTF-8 at files and the console (malformed UTF-8
// decodes to U+FFFD, one per bad byte). Length and character access count code points. Ordering
// compares code points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostsdk/core.h"

class String {
 public:
  String() = default;
  String(const char* utf8);         // NOLINT(google-explicit-constructor): literals are texts
  String(std::string_view utf8);    // NOLINT(google-explicit-constructor)
  String(const std::string& utf8);  // NOLINT(google-explicit-constructor)

  static String IntToString(Int32 v);
  static String IntToString(Int64 v);
  // digitsBefore -1: no padding; digitsAfter < 0: exactly -digitsAfter decimals, rounded half away from zero.
  // digitsAfter >= 0: that many decimals too. FloatToString(1.015, -1, -3) == "1.015".
  static String FloatToString(Float v, Int32 digitsBefore = -1, Int32 digitsAfter = -1);

  Int32 GetLength() const;
  Bool IsEmpty() const;
  UInt32 operator[](Int32 i) const;  // code point, 0 outside the text

  String operator+(const String& b) const;
  String& operator+=(const String& b);
  Bool operator==(const String& b) const;
  Bool operator!=(const String& b) const;
  Bool operator<(const String& b) const;
  Bool operator>(const String& b) const;
  Bool operator<=(const String& b) const;
  Bool operator>=(const String& b) const;

  // Lowers ASCII and Latin-1 letters.
  String ToLower() const;
  // ToLower() == b.ToLower(), without making either text.
  Bool IsEqualIgnoringCase(const String& b) const;
  // The order of ToLower() and b.ToLower(), without making either text: -1 before, 0 equal, 1 after.
  Int32 CompareIgnoringCase(const String& b) const;
  // Optional blanks, optional sign, decimal digits, optional trailing blanks; anything else or overflow gives 0.
  Int32 ToInt(Bool* error = nullptr) const;
  // Position of the first match at or after start (a negative start counts as 0); false and *pos = -1
  // when there is none. An empty pattern matches nothing.
  Bool FindFirst(const String& what, Int32* pos, Int32 start = 0) const;
  // Removes count code points from pos (clamped to the text).
  void Delete(Int32 pos, Int32 count);
  // count code points from start (clamped); count < 0 means to the end.
  String SubStr(Int32 start, Int32 count) const;
  String Left(Int32 count) const;
  String Right(Int32 count) const;

  std::string GetUtf8() const;

 private:
  // The code points, shared by copies until one of them changes: a text read from a container
  // or passed by value allocates nothing. The count lives beside the points and is freed with
  // them, so no code of the side that made a text is needed to free it.
  class Codes {
   public:
    Codes() = default;
    explicit Codes(std::vector<char32_t> cps);
    Codes(const Codes& b) noexcept;
    Codes(Codes&& b) noexcept : rep_(b.rep_) { b.rep_ = nullptr; }
    Codes& operator=(const Codes& b) noexcept;
    Codes& operator=(Codes&& b) noexcept;
    ~Codes();
    const std::vector<char32_t>& Get() const;
    // The points of this text alone, copied first when another text shares them.
    std::vector<char32_t>& Own();

   private:
    struct Rep;
    Rep* rep_ = nullptr;
  };
  const std::vector<char32_t>& cps() const { return codes_.Get(); }
  Codes codes_;
};

namespace maxon {
// The console of the host: one line per call.
void ApplicationOutput(const String& line);
}  // namespace maxon
