// A small JSON reader for the built-in preset source: objects (keys kept in file order),
// arrays, strings (with \" \\ \/ \b \f \n \r \t and \uXXXX escapes), numbers, true, false and
// null. Errors give the line and column.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace presetsource {

struct Json {
  enum class Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };
  Kind kind = Kind::NUL;
  bool boolean = false;
  double number = 0.0;
  bool integral = false;  // written without fraction or exponent
  std::string text;
  std::vector<Json> items;
  struct Member;  // defined below: a vector of an incomplete type is fine, a pair of one is not
  std::vector<Member> members;
  int line = 0;

  // The member of that name, or null.
  const Json* Find(const std::string& key) const;
};

struct Json::Member {
  std::string key;
  Json value;
};

inline const Json* Json::Find(const std::string& key) const {
  for (const auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

// Parses `text` whole; false and *error ("LINE:COLUMN: what") on anything else.
bool ParseJson(const std::string& text, Json* out, std::string* error);

}  // namespace presetsource
