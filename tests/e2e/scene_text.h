// Scene texts as the tests write them: the "version" every scene file gives is added here, so each
// case shows only what it is about.
#pragma once

#include <string>

namespace e2e {

// text with "version": 1 as the last member of its top-level object, so no line or column before it
// moves; a text that names a version, or that does not end with an object's "}", stays as it is.
inline std::string Versioned(std::string text) {
  if (text.find("\"version\"") != std::string::npos) return text;
  const size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos || end == 0 || text[end] != '}') return text;
  const size_t before = text.find_last_not_of(" \t\r\n", end - 1);
  const bool empty = before != std::string::npos && text[before] == '{';
  return text.substr(0, end) + (empty ? "\"version\": 1}" : ", \"version\": 1}") + text.substr(end + 1);
}

}  // namespace e2e
