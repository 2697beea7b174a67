// Where every value of a JSON text stands, by JSON pointer.
//
// nlohmann-json tells where a syntax error is but not where a well-formed value
// came from, so the scene reader could only name a bad field by its path. This
// index walks the same text once more and keeps the line and column of every
// value and every object key, which lets a semantic error ("unknown field",
// "expected a number") point at its place in the file. The walk also refuses
// what nlohmann-json accepts silently: a key given twice in one object, and
// nesting too deep to be a scene.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace vchost {

// 1-based line and column; columns count code points. 0:0 means unknown.
struct TextPos {
  int line = 0;
  int column = 0;
};

// The position of byte offset `offset` in text (clamped to the text's end).
TextPos PositionOfOffset(std::string_view text, size_t offset);

// One JSON pointer component: "~" becomes "~0" and "/" becomes "~1".
std::string EscapePointerToken(std::string_view token);

class JsonPositions {
 public:
  static constexpr int kMaxDepth = 256;

  // Indexes text, which must already have parsed as JSON. False when a key repeats
  // inside one object or nesting passes kMaxDepth; error() and errorPos() say which.
  bool Scan(std::string_view text);

  // The value at pointer, or the nearest ancestor that is indexed (1:1 for none).
  TextPos Value(const std::string& pointer) const;
  // The key naming the member at pointer (its value when there is no key, e.g. an array element).
  TextPos Key(const std::string& pointer) const;

  const std::string& error() const { return error_; }
  TextPos errorPos() const { return errorPos_; }

 private:
  struct Scanner;
  std::unordered_map<std::string, TextPos> values_;
  std::unordered_map<std::string, TextPos> keys_;
  std::string error_;
  TextPos errorPos_;
};

}  // namespace vchost
