// One entry of a listed preset folder: a preset file or a category folder.
#pragma once

#include "hostsdk/c4d.h"

class PresetPath : public BaseData {
 public:
  PresetPath() = default;
  PresetPath(const PresetPath&) = default;
  PresetPath& operator=(const PresetPath&) = default;
  // Moving moves the name and copies the rest.
  PresetPath(PresetPath&& b) noexcept
      : fileName(std::move(b.fileName)), presetData(b.presetData), fullPath(b.fullPath), folder(b.folder) {}
  PresetPath& operator=(PresetPath&& b) noexcept {
    fileName = std::move(b.fileName);
    presetData = b.presetData;
    fullPath = b.fullPath;
    folder = b.folder;
    return *this;
  }
  ~PresetPath() override = default;

  String fileName;           // as listed: with its ordering prefix and underscore
  BaseContainer presetData;  // the file's container; empty for a category folder
  Filename fullPath;         // listed folder + fileName
  Filename folder;           // the category folder it was found in, or "User"
};

// The order of preset entries and category folders, by fileName alone. A name's prefix is the
// text before its first "_" (empty when it has none or starts with "_"). Names with a prefix
// come first: shorter prefix first ("09" before "010"), then the prefix as text, then the name
// lower-cased, then the name as it is. Names without a prefix follow, by the name lower-cased,
// then as it is. A strict total order, so every sort of one list gives the same result.
class PresetSort {
 public:
  // By reference: an entry carries its whole preset container, which a copy per comparison would copy.
  static Bool LessThan(const PresetPath& a, const PresetPath& b);
};
