// vc_preset_compiler SOURCE OUTPUT: compiles the built-in preset source into the module's
// res/Presets folder, one numbered category folder and one preset file per preset, written
// through the host's own HyperFile writer. OUTPUT is emptied first, so a renamed or removed
// preset never lingers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/hyperfile.h"
#include "preset_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vc_preset_compiler SOURCE OUTPUT\n");
    return 2;
  }
  std::vector<presetsource::SourceCategory> library;
  std::string error;
  if (!presetsource::LoadLibrary(argv[1], &library, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  const fs::path out = argv[2];
  std::error_code ec;
  fs::remove_all(out, ec);
  if (ec || !fs::create_directories(out, ec) || ec) {
    std::fprintf(stderr, "%s: cannot be made afresh: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  size_t files = 0;
  for (size_t c = 0; c < library.size(); ++c) {
    const fs::path folder = out / presetsource::NumberedName(c, library[c].name);
    if (!fs::create_directory(folder, ec)) {
      std::fprintf(stderr, "%s: cannot be made: %s\n", folder.string().c_str(), ec.message().c_str());
      return 1;
    }
    for (size_t p = 0; p < library[c].presets.size(); ++p) {
      const presetsource::SourcePreset& preset = library[c].presets[p];
      const fs::path file = folder / presetsource::NumberedName(p, preset.name);
      if (!host::WriteHyperFile(Filename(String(file.string())), HYPERFILE_IDENT_TEMP, preset.preset, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      ++files;
    }
  }
  std::printf("vc_preset_compiler: %zu presets in %zu categories -> %s\n", files, library.size(), out.string().c_str());
  return 0;
}
