#include "json_positions.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vchost {

namespace {
// nlohmann-json skips a UTF-8 byte order mark; so do positions, as an editor shows none.
size_t BomLength(std::string_view text) { return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; }
}  // namespace

// Counts from the start on each call. In "a\nbc", offset 3 passes a, the line break and b, which
// gives 2:2. An offset inside the byte order mark gives 1:1.
TextPos PositionOfOffset(std::string_view text, size_t offset) {
  TextPos p{1, 1};
  if (offset > text.size()) offset = text.size();
  for (size_t i = BomLength(text); i < offset; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // UTF-8 continuation bytes belong to the code point before
      ++p.column;
    }
  }
  return p;
}

std::string EscapePointerToken(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  // One pass over the characters keeps the "~" of a fresh "~1" from being escaped again: "a/b~c"
  // becomes "a~1b~0c".
  for (char c : token) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// The keys of one object, each kept as the offset of its text with a part of its hash (8 bytes a key
// rather than a copy of it): an object of many entries is checked for a repeated key in memory far
// below its text's. A key is decoded again only when its hash part matches, or when the table grows.
class KeySet {
 public:
  // False when a key equal to `key` is there already; otherwise adds it. keyAt decodes the key
  // whose text starts at an offset.
  bool Insert(const std::string& key, size_t offset, const std::function<std::string(size_t)>& keyAt) {
    if (4 * (count_ + 1) > 3 * slots_.size()) Grow(keyAt);  // at most three quarters full
    const size_t hash = std::hash<std::string>{}(key);
    const std::uint64_t tag = Tag(hash);
    for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = tag | (offset + 1);
        ++count_;
        return true;
      }
      if ((slot & ~kOffsetMask) == tag && keyAt((slot & kOffsetMask) - 1) == key) return false;
    }
  }

 private:
  static constexpr int kOffsetBits = 40;  // texts up to a terabyte; the scene files stop at 64 MiB
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
  static std::uint64_t Tag(size_t hash) { return (static_cast<std::uint64_t>(hash) >> kOffsetBits) << kOffsetBits; }

  void Grow(const std::function<std::string(size_t)>& keyAt) {
    std::vector<std::uint64_t> old(std::max<size_t>(16, 2 * slots_.size()), 0);
    old.swap(slots_);
    for (const std::uint64_t slot : old) {
      if (slot == 0) continue;
      const size_t hash = std::hash<std::string>{}(keyAt((slot & kOffsetMask) - 1));
      size_t at = hash & (slots_.size() - 1);
      while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  std::vector<std::uint64_t> slots_;  // 0: free
  size_t count_ = 0;
};

// A walk over text that is known to be valid JSON, so it checks structure only
// where the index needs it (keys, nesting) and trusts the rest.
struct JsonPositions::Scanner {
  std::string_view s;
  size_t i = 0;
  // Always the position of s[i]. Advance moves both, and Enter saves and restores both; changing i
  // alone would make every later position wrong.
  TextPos pos{1, 1};
  JsonPositions* out;  // where Scan's error goes; null for Find

  void Advance() {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c == '\n') {
      ++pos.line;
      pos.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++pos.column;
    }
  }
  void SkipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) Advance();
  }
  static void AppendUtf8(std::string& o, unsigned cp) {
    if (cp < 0x80) {
      o += static_cast<char>(cp);
    } else if (cp < 0x800) {
      o += static_cast<char>(0xC0 | (cp >> 6));
      o += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      o += static_cast<char>(0xE0 | (cp >> 12));
      o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      o += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      o += static_cast<char>(0xF0 | (cp >> 18));
      o += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      o += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      o += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  unsigned Hex4() {
    unsigned v = 0;
    for (int k = 0; k < 4 && i < s.size(); ++k) {
      const char c = s[i];
      Advance();
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
    }
    return v;
  }
  // Decodes a string the way nlohmann-json does, so keys match its object keys.
  std::string String() {
    std::string o;
    Advance();  // opening quote
    while (i < s.size() && s[i] != '"') {
      if (s[i] != '\\') {
        o += s[i];
        Advance();
        continue;
      }
      Advance();
      if (i >= s.size()) break;
      const char e = s[i];
      Advance();
      switch (e) {
        case 'b':
          o += '\b';
          break;
        case 'f':
          o += '\f';
          break;
        case 'n':
          o += '\n';
          break;
        case 'r':
          o += '\r';
          break;
        case 't':
          o += '\t';
          break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u') {
            Advance();
            Advance();
            const unsigned lo = Hex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          AppendUtf8(o, cp);
          break;
        }
        default:
          o += e;
          break;  // " \ /
      }
    }
    if (i < s.size()) Advance();  // closing quote
    return o;
  }
  bool Fail(const std::string& what, TextPos at) {
    if (out != nullptr) {
      out->error_ = what;
      out->errorPos_ = at;
    }
    return false;
  }
  // Steps over one scalar (the text is valid JSON: it ends at a delimiter or a blank).
  void SkipScalar() {
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\t' && s[i] != '\n' &&
           s[i] != '\r')
      Advance();
  }
  // Steps over one value, however deeply nested, without recursion.
  void Skip() {
    SkipBlanks();
    if (i >= s.size()) return;
    if (s[i] == '"') {
      String();
      return;
    }
    if (s[i] != '{' && s[i] != '[') {
      SkipScalar();
      return;
    }
    size_t depth = 0;
    do {
      const char c = s[i];
      if (c == '"') {
        String();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      Advance();
    } while (depth > 0 && i < s.size());
  }
  bool Value(int depth) {
    SkipBlanks();
    if (i >= s.size()) return true;
    const char c = s[i];
    if (c == '{' || c == '[') {
      if (depth >= kMaxDepth) return Fail("nesting deeper than " + std::to_string(kMaxDepth) + " levels", pos);
      Advance();
      return c == '{' ? Object(depth + 1) : Array(depth + 1);
    }
    if (c == '"') {
      String();
      return true;
    }
    SkipScalar();
    return true;
  }
  // The key whose text starts at offset.
  std::string KeyAt(size_t offset) const {
    Scanner at{s, offset, {}, nullptr};
    return at.String();
  }
  bool Object(int depth) {
    KeySet seen;
    const std::function<std::string(size_t)> keyAt = [this](size_t offset) { return KeyAt(offset); };
    SkipBlanks();
    while (i < s.size() && s[i] != '}') {
      if (s[i] == ',') {
        Advance();
        SkipBlanks();
      }
      const TextPos keyPos = pos;
      const size_t keyStart = i;
      const std::string key = String();
      if (!seen.Insert(key, keyStart, keyAt)) return Fail("the key \"" + key + "\" is given twice", keyPos);
      SkipBlanks();
      if (i < s.size()) Advance();  // ':'
      if (!Value(depth)) return false;
      SkipBlanks();
    }
    if (i < s.size()) Advance();
    return true;
  }
  bool Array(int depth) {
    SkipBlanks();
    while (i < s.size() && s[i] != ']') {
      if (s[i] == ',') Advance();
      if (!Value(depth)) return false;
      SkipBlanks();
    }
    if (i < s.size()) Advance();
    return true;
  }
  // Moves to the member `token` of the object or array that starts here. False (and left at the
  // container's start) when there is no such member; *keyPos is the member's key, if any.
  bool Enter(const std::string& token, TextPos* keyPos) {
    SkipBlanks();
    if (i >= s.size() || (s[i] != '{' && s[i] != '[')) return false;
    const size_t startI = i;
    const TextPos startPos = pos;
    const bool object = s[i] == '{';
    size_t index = 0;
    if (!object) {
      if (token.empty() || token.size() > 18 || token.find_first_not_of("0123456789") != std::string::npos)
        return false;
      index = std::stoull(token);
    }
    Advance();
    SkipBlanks();
    for (size_t n = 0; i < s.size() && s[i] != '}' && s[i] != ']'; ++n) {
      if (s[i] == ',') {
        Advance();
        SkipBlanks();
      }
      if (object) {
        const TextPos kp = pos;
        const bool match = String() == token;
        SkipBlanks();
        if (i < s.size()) Advance();  // ':'
        SkipBlanks();
        if (match) {
          *keyPos = kp;
          return true;
        }
      } else if (n == index) {
        *keyPos = pos;
        return true;
      }
      Skip();
      SkipBlanks();
    }
    i = startI;
    pos = startPos;
    return false;
  }
};

bool JsonPositions::Scan(std::string_view text) {
  error_.clear();
  errorPos_ = {};
  Scanner sc{text, BomLength(text), {1, 1}, this};
  return sc.Value(0);
}

// In {"a": [10, 20]}, the pointer /a/1 enters a at 1:7 and then finds 20 at 1:12. The missing /a/5
// gives 1:7, the array. An empty pointer gives the root value.
TextPos JsonPositions::Find(std::string_view text, std::string_view pointer, bool key) {
  Scanner sc{text, BomLength(text), {1, 1}, nullptr};
  sc.SkipBlanks();
  TextPos keyPos = sc.pos;
  // Pointer tokens are "/"-separated, "~1" standing for "/" and "~0" for "~".
  size_t at = 0;
  while (at < pointer.size() && pointer[at] == '/') {
    size_t end = pointer.find('/', at + 1);
    if (end == std::string_view::npos) end = pointer.size();
    std::string token;
    for (size_t k = at + 1; k < end; ++k) {
      // Decoding both escapes in one pass turns "~01" into "~1"; replacing "~0" first and "~1"
      // afterwards would wrongly yield "/".
      if (pointer[k] == '~' && k + 1 < end && (pointer[k + 1] == '0' || pointer[k + 1] == '1')) {
        token += pointer[k + 1] == '0' ? '~' : '/';
        ++k;
      } else {
        token += pointer[k];
      }
    }
    if (!sc.Enter(token, &keyPos)) return sc.pos;
    at = end;
  }
  return key ? keyPos : sc.pos;
}

}  // namespace vchost
