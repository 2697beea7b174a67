/*
 * Turns a text into a tree of Json values by recursive descent, in one pass and without a separate
 * token list. A single cursor moves forward through the text; Value looks at the next character
 * and hands over to the reader for that kind, and arrays and objects call Value again for their
 * contents. The first reader that can't go on records a message with its position and returns
 * false, and each caller passes that false straight up. ParseJson gives the tree to its caller
 * only when the whole text was read.
 */
#include "json_lite.h"

#include <cstdlib>

namespace presetsource {
namespace {

// Serves one document: the cursor and the line count are not reset. It refers to the caller's
// string, which must outlive it.
class Parser {
 public:
  explicit Parser(const std::string& t) : t_(t) {}

  // Accepts exactly one value with blanks around it. An empty text fails in Value with "a value is
  // missing".
  bool Document(Json* out) {
    if (!Value(out, 0)) return false;
    Blank();
    if (i_ != t_.size()) return Fail("text after the document");
    return true;
  }
  std::string error;

 private:
  // Finds the position by rescanning up to the cursor, a cost paid only on failure. Columns count
  // bytes, so a two-byte UTF-8 character advances by two. For "{", a newline, two spaces and x,
  // the cursor is at x and the error starts with "2:3". A later call replaces an earlier message.
  bool Fail(const std::string& what) {
    int line = 1, col = 1;
    for (size_t k = 0; k < i_ && k < t_.size(); ++k) {
      if (t_[k] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    error = std::to_string(line) + ":" + std::to_string(col) + ": " + what;
    return false;
  }
  // Newlines occur only between tokens (a text may not hold one), so Blank counts them all.
  int Line() const { return line_; }
  void Blank() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) {
      if (t_[i_] == '\n') ++line_;
      ++i_;
    }
  }
  // Moves the cursor only on a match, so the caller can try another word at the same place. It
  // does not look at what follows: in "truex" the x is left over and the next check refuses it.
  bool Word(const char* w) {
    size_t n = 0;
    while (w[n] != 0) ++n;
    if (t_.compare(i_, n, w) != 0) return false;
    i_ += n;
    return true;
  }
  // Expects a fresh Json, since null and false rely on its default values.
  bool Value(Json* out, int depth) {
    // Bounds the recursion, and with it the stack use, for deeply nested input. The outermost
    // value has depth 0, so 33 levels pass and the next one fails.
    if (depth > 32) return Fail("nested too deeply");
    Blank();
    // Taken after the blanks, so it is the line where the value itself starts.
    out->line = Line();
    if (i_ >= t_.size()) return Fail("a value is missing");
    const char c = t_[i_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out->kind = Json::Kind::STRING;
      return Text(&out->text);
    }
    if (Word("true")) {
      out->kind = Json::Kind::BOOL;
      out->boolean = true;
      return true;
    }
    if (Word("false")) {
      out->kind = Json::Kind::BOOL;
      return true;
    }
    if (Word("null")) return true;
    return Number(out);
  }
  // Checks the form itself, because strtod alone would also take things such as "inf" or
  // hexadecimal. integral records how the number is written, not its value: 1e3 is not integral,
  // 1000 is.
  bool Number(Json* out) {
    const size_t start = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    size_t digits = 0;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_, ++digits;
    // Value sends whatever it does not recognise here, so a stray letter ends with this message,
    // as do "-" alone and ".5".
    if (digits == 0) return Fail("not a value");
    bool integral = true;
    if (i_ < t_.size() && t_[i_] == '.') {
      integral = false;
      ++i_;
      size_t frac = 0;
      while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_, ++frac;
      if (frac == 0) return Fail("digits must follow the point");
    }
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      integral = false;
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      size_t exp = 0;
      while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_, ++exp;
      if (exp == 0) return Fail("digits must follow the exponent");
    }
    out->kind = Json::Kind::NUMBER;
    out->integral = integral;
    out->number = std::strtod(t_.substr(start, i_ - start).c_str(), nullptr);
    return true;
  }
  // Splits the code point into groups of six bits behind a lead byte that tells the length: 0x20AC
  // becomes E2 82 AC. Text has already excluded surrogates.
  static void Utf8(unsigned cp, std::string* s) {
    if (cp < 0x80) {
      *s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *s += static_cast<char>(0xC0 | (cp >> 6));
      *s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *s += static_cast<char>(0xE0 | (cp >> 12));
      *s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *s += static_cast<char>(0xF0 | (cp >> 18));
      *s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool Hex4(unsigned* cp) {
    // Checked once up front so that the loop can read four characters without testing the end.
    if (i_ + 4 > t_.size()) return Fail("a \\u escape needs four hex digits");
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = t_[i_++];
      v <<= 4;
      if (h >= '0' && h <= '9') {
        v |= static_cast<unsigned>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        v |= static_cast<unsigned>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        v |= static_cast<unsigned>(h - 'A' + 10);
      } else {
        return Fail("a \\u escape needs four hex digits");
      }
    }
    *cp = v;
    return true;
  }
  // Appends the decoded text to s, so s must start empty. Bytes from 0x80 up are copied as they
  // are, without checking that they form valid UTF-8.
  bool Text(std::string* s) {
    ++i_;  // the opening quote
    while (true) {
      if (i_ >= t_.size()) return Fail("a text is not closed");
      const char c = t_[i_++];
      if (c == '"') return true;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a text");
      if (c != '\\') {
        *s += c;
        continue;
      }
      if (i_ >= t_.size()) return Fail("a text is not closed");
      const char e = t_[i_++];
      switch (e) {
        case '"':
          *s += '"';
          break;
        case '\\':
          *s += '\\';
          break;
        case '/':
          *s += '/';
          break;
        case 'b':
          *s += '\b';
          break;
        case 'f':
          *s += '\f';
          break;
        case 'n':
          *s += '\n';
          break;
        case 'r':
          *s += '\r';
          break;
        case 't':
          *s += '\t';
          break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(&cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            unsigned lo = 0;
            if (!Word("\\u") || !Hex4(&lo) || lo < 0xDC00 || lo >= 0xE000) return Fail("a lone surrogate");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return Fail("a lone surrogate");
          }
          // Together with the control character check this keeps zero bytes out of the result, so
          // c_str() shows a text whole.
          if (cp == 0) return Fail("a NUL in a text");
          Utf8(cp, s);
          break;
        }
        default:
          return Fail("an unknown escape");
      }
    }
  }
  bool Array(Json* out, int depth) {
    out->kind = Json::Kind::ARRAY;
    ++i_;
    Blank();
    // The empty array is settled before the loop, which then needs a value after each comma:
    // "[1,]" fails with "not a value".
    if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
    while (true) {
      Json item;
      if (!Value(&item, depth + 1)) return false;
      out->items.push_back(std::move(item));
      Blank();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == ']') return ++i_, true;
      return Fail("',' or ']' expected");
    }
  }
  bool Object(Json* out, int depth) {
    out->kind = Json::Kind::OBJECT;
    ++i_;
    Blank();
    if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
    while (true) {
      Blank();
      if (i_ >= t_.size() || t_[i_] != '"') return Fail("a key expected");
      std::string key;
      if (!Text(&key)) return false;
      if (out->Find(key) != nullptr) return Fail("the key \"" + key + "\" twice");
      Blank();
      if (i_ >= t_.size() || t_[i_] != ':') return Fail("':' expected");
      ++i_;
      Json v;
      if (!Value(&v, depth + 1)) return false;
      out->members.push_back({std::move(key), std::move(v)});
      Blank();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == '}') return ++i_, true;
      return Fail("',' or '}' expected");
    }
  }

  const std::string& t_;
  // Index of the next unread byte; it never passes the end of the text, which Word relies on when
  // it calls compare.
  size_t i_ = 0;
  int line_ = 1;
};

}  // namespace

// On failure *out keeps its old value, since parsing fills a local tree first. error may be null,
// and it is not touched on success.
bool ParseJson(const std::string& text, Json* out, std::string* error) {
  Parser p(text);
  Json doc;
  if (!p.Document(&doc)) {
    if (error != nullptr) *error = p.error;
    return false;
  }
  *out = std::move(doc);
  return true;
}

}  // namespace presetsource
