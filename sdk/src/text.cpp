#include "hostsdk/text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8; every byte that does not start a well-formed sequence becomes U+FFFD.
std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  // Each code point uses at least one byte, so the byte count is an upper bound.
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    // len stays 0 for a byte that cannot lead a sequence, such as a stray continuation byte. min
    // is the smallest value that needs this length, used below to reject overlong forms.
    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1Fu;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0Fu;
      min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      cp = b0 & 0x07u;
      min = 0x10000;
    }
    // The length test comes first, so a sequence cut off at the end is never read past. For
    // example E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    bool ok = len != 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(cp);
      i += len;
    } else {
      out.push_back(kReplacement);
      // Steps over one byte only, so the bytes after a bad lead are examined afresh: E2 41 gives
      // U+FFFD and then "A".
      ++i;
    }
  }
  return out;
}

void Encode(char32_t cp, std::string& out) {
  // Replacing values that UTF-8 cannot carry keeps the output well formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

struct String::Codes::Rep {
  std::atomic<Int32> refs{1};
  std::vector<char32_t> cps;
};

String::Codes::Codes(std::vector<char32_t> cps) {
  if (!cps.empty()) rep_ = new Rep{1, std::move(cps)};
}
String::Codes::Codes(const Codes& b) noexcept : rep_(b.rep_) {
  if (rep_ != nullptr) rep_->refs.fetch_add(1, std::memory_order_relaxed);
}
String::Codes& String::Codes::operator=(const Codes& b) noexcept {
  Codes copy(b);
  std::swap(rep_, copy.rep_);
  return *this;
}
String::Codes& String::Codes::operator=(Codes&& b) noexcept {
  std::swap(rep_, b.rep_);
  return *this;
}
String::Codes::~Codes() {
  if (rep_ != nullptr && rep_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep_;
}
namespace {
// What an empty text reads; constant-initialised, so no text made earlier at start-up misses it.
constinit const std::vector<char32_t> kNoCodes;
}  // namespace

const std::vector<char32_t>& String::Codes::Get() const { return rep_ != nullptr ? rep_->cps : kNoCodes; }
std::vector<char32_t>& String::Codes::Own() {
  if (rep_ == nullptr) {
    rep_ = new Rep;
  } else if (rep_->refs.load(std::memory_order_acquire) != 1) {
    Codes own(rep_->cps);
    if (own.rep_ == nullptr) own.rep_ = new Rep;
    std::swap(rep_, own.rep_);
  }
  return rep_->cps;
}

String::String(const char* utf8) : codes_(utf8 != nullptr ? Decode(utf8) : std::vector<char32_t>()) {}
String::String(std::string_view utf8) : codes_(Decode(utf8)) {}
String::String(const std::string& utf8) : codes_(Decode(utf8)) {}

String String::IntToString(Int32 v) { return String(std::to_string(v)); }
String String::IntToString(Int64 v) { return String(std::to_string(v)); }

String String::FloatToString(Float v, Int32 digitsBefore, Int32 digitsAfter) {
  if (std::isnan(v)) return String("nan");
  if (std::isinf(v)) return String(v < 0 ? "-inf" : "inf");
  // A negative digitsAfter counts by its size. The cap of 300 keeps the index into the 1074
  // fractional digits in range.
  const Int32 decimals = std::min(digitsAfter < 0 ? -digitsAfter : digitsAfter, 300);

  // printf's rounding is half-to-even on the binary value; we want half away from zero on the
  // decimal digits, so take the exact expansion (a double has at most 1074 fractional digits)
  // and round it by hand.
  char buf[1500];
  // The longest result has 309 integer digits, a point and 1074 decimals, which fits the buffer.
  // The sign is left out and added at the end.
  std::snprintf(buf, sizeof buf, "%.1074f", std::fabs(v));
  std::string digits(buf);
  const size_t point = digits.find('.');
  std::string intPart = digits.substr(0, point);
  std::string frac = digits.substr(point + 1);
  // The first dropped digit decides alone: 0.125 to two decimals drops a 5, so "012" becomes "013"
  // and prints 0.13.
  const bool roundUp = frac[static_cast<size_t>(decimals)] >= '5';
  frac.resize(static_cast<size_t>(decimals));
  std::string all = intPart + frac;
  if (roundUp) {
    // Carries leftwards through nines. 9.96 to one decimal starts as "99", turns to "00" and gains
    // a leading 1, giving 10.0.
    size_t k = all.size();
    while (k > 0) {
      --k;
      if (all[k] == '9') {
        all[k] = '0';
      } else {
        ++all[k];
        break;
      }
      if (k == 0) all.insert(all.begin(), '1');
    }
  }
  // Split from the right, since a carry may have made the integer part one digit longer.
  intPart = all.substr(0, all.size() - static_cast<size_t>(decimals));
  frac = all.substr(all.size() - static_cast<size_t>(decimals));
  // The padding does not count the sign: -5 with three digits before the point gives -005.
  if (digitsBefore > 0 && intPart.size() < static_cast<size_t>(digitsBefore)) {
    intPart.insert(0, static_cast<size_t>(digitsBefore) - intPart.size(), '0');
  }
  // A value that rounds to zero prints without a sign.
  const bool zero = all.find_first_not_of('0') == std::string::npos;
  std::string out = (v < 0 && !zero) ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + frac;
  return String(out);
}

Int32 String::GetLength() const { return static_cast<Int32>(cps().size()); }
Bool String::IsEmpty() const { return cps().empty(); }

UInt32 String::operator[](Int32 i) const {
  if (i < 0 || i >= GetLength()) return 0;
  return cps()[static_cast<size_t>(i)];
}

String String::operator+(const String& b) const {
  String r = *this;
  r += b;
  return r;
}
String& String::operator+=(const String& b) {
  if (b.IsEmpty()) return *this;
  if (&b == this) {
    const String copy = b;  // shares the points, so Own below copies them first
    return *this += copy;
  }
  std::vector<char32_t>& own = codes_.Own();
  own.insert(own.end(), b.cps().begin(), b.cps().end());
  return *this;
}
Bool String::operator==(const String& b) const { return cps() == b.cps(); }
Bool String::operator!=(const String& b) const { return cps() != b.cps(); }
Bool String::operator<(const String& b) const { return cps() < b.cps(); }
Bool String::operator>(const String& b) const { return cps() > b.cps(); }
Bool String::operator<=(const String& b) const { return cps() <= b.cps(); }
Bool String::operator>=(const String& b) const { return cps() >= b.cps(); }

namespace {
// ASCII A-Z and Latin-1 U+00C0..U+00DE (but the multiplication sign U+00D7) lie 0x20 below their lower forms.
char32_t Lowered(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c; }
}  // namespace

String String::ToLower() const {
  String r = *this;
  if (r.IsEmpty()) return r;
  for (char32_t& c : r.codes_.Own()) c = Lowered(c);
  return r;
}

Int32 String::CompareIgnoringCase(const String& b) const {
  const std::vector<char32_t>& x = cps();
  const std::vector<char32_t>& y = b.cps();
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    const char32_t lx = Lowered(x[i]);
    const char32_t ly = Lowered(y[i]);
    if (lx != ly) return lx < ly ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

Bool String::IsEqualIgnoringCase(const String& b) const {
  const std::vector<char32_t>& x = cps();
  const std::vector<char32_t>& y = b.cps();
  if (x.size() != y.size()) return false;
  // Texts equal as they stand are the common answer (a step asks whether its trigger text is still
  // the placeholder): one comparison of the code points' bytes before the case-folding walk.
  if (std::equal(x.begin(), x.end(), y.begin())) return true;
  for (size_t i = 0; i < x.size(); ++i) {
    if (Lowered(x[i]) != Lowered(y[i])) return false;
  }
  return true;
}

Int32 String::ToInt(Bool* error) const {
  const size_t n = cps().size();
  size_t i = 0;
  auto fail = [error]() {
    if (error != nullptr) *error = true;
    return 0;
  };
  while (i < n && IsBlank(cps()[i])) ++i;
  bool negative = false;
  if (i < n && (cps()[i] == '+' || cps()[i] == '-')) negative = cps()[i++] == '-';
  const size_t firstDigit = i;
  Int64 value = 0;
  while (i < n && cps()[i] >= '0' && cps()[i] <= '9') {
    value = value * 10 + static_cast<Int64>(cps()[i] - '0');
    // One past INT32_MAX is still fine for a negative number.
    if (value > static_cast<Int64>(std::numeric_limits<Int32>::max()) + 1) return fail();
    ++i;
  }
  if (i == firstDigit) return fail();
  while (i < n && IsBlank(cps()[i])) ++i;
  if (i != n) return fail();
  if (negative) value = -value;
  if (value > std::numeric_limits<Int32>::max()) return fail();
  if (error != nullptr) *error = false;
  return static_cast<Int32>(value);
}

Bool String::FindFirst(const String& what, Int32* pos, Int32 start) const {
  if (start < 0) start = 0;
  // An empty pattern matches nothing, so a find-and-delete loop always ends.
  if (!what.cps().empty() && static_cast<size_t>(start) <= cps().size()) {
    auto it = std::search(cps().begin() + start, cps().end(), what.cps().begin(), what.cps().end());
    if (it != cps().end()) {
      if (pos != nullptr) *pos = static_cast<Int32>(it - cps().begin());
      return true;
    }
  }
  if (pos != nullptr) *pos = -1;
  return false;
}

void String::Delete(Int32 pos, Int32 count) {
  const Int32 len = GetLength();
  pos = std::clamp(pos, 0, len);
  count = std::clamp(count, 0, len - pos);
  if (count == 0) return;
  std::vector<char32_t>& own = codes_.Own();
  own.erase(own.begin() + pos, own.begin() + pos + count);
}

String String::SubStr(Int32 start, Int32 count) const {
  const Int32 len = GetLength();
  start = std::clamp(start, 0, len);
  count = count < 0 ? len - start : std::min(count, len - start);
  if (start == 0 && count == len) return *this;
  if (count == 0) return String();
  const char32_t* from = cps().data() + start;
  String r;
  r.codes_ = Codes(std::vector<char32_t>(from, from + count));
  return r;
}

// Negative counts are raised to 0 here, since SubStr would take them as "the rest".
String String::Left(Int32 count) const { return SubStr(0, std::max(count, 0)); }

String String::Right(Int32 count) const {
  const Int32 len = GetLength();
  count = std::clamp(count, 0, len);
  return SubStr(len - count, count);
}

std::string String::GetUtf8() const {
  std::string out;
  out.reserve(cps().size());
  for (char32_t c : cps()) Encode(c, out);
  return out;
}
