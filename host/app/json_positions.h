// Where every value of a JSON text stands, by JSON pointer.
//
// nlohmann-json tells where a syntax error is but not where a well-formed value
// came from, so the scene reader could only name a bad field by its path. Find
// walks the text to the value a JSON pointer names and gives its line and
// column, which lets a semantic error ("unknown field", "expected a number")
// point at its place in the file; it runs only when an error needs it, so a
// large scene costs no index. Scan refuses what nlohmann-json accepts silently:
// a key given twice in one object, and nesting too deep to be a scene.
#pragma once

#include <string>
#include <string_view>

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

  // Checks text, which must already have parsed as JSON. False when a key repeats inside one
  // object or nesting passes kMaxDepth; error() and errorPos() say which. Keeps nothing of the
  // text: memory follows the nesting depth and the keys of one object, not the text's size.
  bool Scan(std::string_view text);

  // Where the value at pointer stands in text (valid JSON), or its nearest ancestor that is there
  // (1:1 for none); with key, the key naming the member (its value when there is no key, e.g. an
  // array element). One walk over the text per call: for errors, not for every value read.
  static TextPos Find(std::string_view text, std::string_view pointer, bool key = false);

  const std::string& error() const { return error_; }
  TextPos errorPos() const { return errorPos_; }

 private:
  struct Scanner;
  std::string error_;
  TextPos errorPos_;
};

}  // namespace vchost
