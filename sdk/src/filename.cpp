#include "hostsdk/filename.h"

#include <string>
#include <vector>

namespace {

// Splits on "/" and drops empty and "." pieces.
std::vector<std::string> Pieces(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find('/', i);
    if (j == std::string::npos) j = s.size();
    std::string piece = s.substr(i, j - i);
    if (!piece.empty() && piece != ".") out.push_back(std::move(piece));
    i = j + 1;
  }
  return out;
}

// One "/" between components, no trailing "/", "." removed and ".." resolved against the text
// (it never climbs above the root; a relative path keeps leading "..").
String Normalise(const String& path) {
  const std::string s = path.GetUtf8();
  if (s.empty()) return String();
  const bool absolute = s[0] == '/';
  std::vector<std::string> kept;
  for (std::string& piece : Pieces(s)) {
    if (piece == "..") {
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else if (!absolute)
        kept.push_back(piece);
      continue;
    }
    kept.push_back(std::move(piece));
  }
  std::string out = absolute ? "/" : "";
  for (size_t k = 0; k < kept.size(); ++k) {
    if (k > 0) out += '/';
    out += kept[k];
  }
  if (out.empty() && !absolute) out.push_back('.');
  return String(out);
}

}  // namespace

Filename::Filename(const String& path) : path_(Normalise(path)) {}
Filename::Filename(const char* path) : path_(Normalise(String(path))) {}

Filename Filename::GetDirectory() const {
  const std::string s = path_.GetUtf8();
  if (s == "/") return *this;
  const size_t slash = s.rfind('/');
  if (slash == std::string::npos) return Filename();
  Filename r;
  r.path_ = String(slash == 0 ? std::string("/") : s.substr(0, slash));
  return r;
}

Filename Filename::GetFile() const {
  const std::string s = path_.GetUtf8();
  const size_t slash = s.rfind('/');
  Filename r;
  r.path_ = String(slash == std::string::npos ? s : s.substr(slash + 1));
  return r;
}

String Filename::GetFileString() const { return GetFile().GetString(); }

Filename Filename::operator+(const Filename& component) const { return *this + component.path_; }

Filename Filename::operator+(const String& component) const {
  // Every piece is a name inside this folder: "..", "." and empty pieces are dropped, so a
  // typed name can never lead outside it.
  std::string out = path_.GetUtf8();
  for (const std::string& piece : Pieces(component.GetUtf8())) {
    if (piece == "..") continue;
    if (!out.empty() && out.back() != '/') out += '/';
    out += piece;
  }
  Filename r;
  r.path_ = String(out);
  return r;
}

Filename& Filename::operator+=(const Filename& component) { return *this = *this + component; }
