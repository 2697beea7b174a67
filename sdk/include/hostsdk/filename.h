// Filename: a normalised path text with "/" separators and no trailing "/".
//
// Construction normalises the text: repeated "/" collapse, "." goes, ".." removes the name before it
// (never climbing above "/"; a relative path keeps its leading ".."). The empty Filename is "no file".
#pragma once

#include "hostsdk/core.h"
#include "hostsdk/text.h"

class Filename {
 public:
  Filename() = default;
  Filename(const String& path);  // NOLINT(google-explicit-constructor)
  Filename(const char* path);    // NOLINT(google-explicit-constructor)

  Bool IsPopulated() const { return !path_.IsEmpty(); }
  Bool IsEmpty() const { return path_.IsEmpty(); }
  // The parent folder; the root's parent is the root, a single component's is empty.
  Filename GetDirectory() const;
  // The last component.
  Filename GetFile() const;
  String GetString() const { return path_; }
  String GetFileString() const;

  // Appends a name inside this folder. "/" inside it separates further names; empty, "." and ".."
  // names are dropped, so the result never lies outside this folder (a typed name cannot escape it).
  Filename operator+(const Filename& component) const;
  Filename operator+(const String& component) const;
  Filename operator+(const char* component) const { return *this + String(component); }
  Filename& operator+=(const Filename& component);
  Bool operator==(const Filename& b) const { return path_ == b.path_; }
  Bool operator!=(const Filename& b) const { return path_ != b.path_; }

  // Lets the user choose a file or folder (the host's scripted dialog); false when cancelled.
  Bool FileSelect(FILESELECTTYPE type, FILESELECT flags, const String& title, const String& forcedSuffix = String());

 private:
  String path_;
};
