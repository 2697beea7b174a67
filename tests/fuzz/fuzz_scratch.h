// The scratch folder of one fuzz run: the host's preferences folder lives in it, so no input
// reaches the user's files.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/host.h"

// Makes a fresh folder below the temporary folder, named from `prefix`, with "prefs" in it as the
// host's preferences folder; answers it, or an empty path when none could be made. Only the folder
// goes at exit: the host's own statics may be gone by then.
inline std::filesystem::path StartFuzzScratch(const char* prefix) {
  namespace fs = std::filesystem;
  static fs::path* folder = nullptr;
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  folder = new fs::path(pattern);
  fs::create_directories(*folder / "prefs");
  host::Host::Get().env.prefsFolder = Filename(String((*folder / "prefs").string()));
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(*folder, ec);
  });
  return *folder;
}
