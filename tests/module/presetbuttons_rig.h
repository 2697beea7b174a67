// The preset file buttons' rig: a tag on a camera (TagRig) with a scratch user preset folder
// recorded as the user's choice, and helpers to write, read and list preset files and to answer
// the dialogs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tag/Commands.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag_rig.h"

class PresetButtons : public TagRig {
 protected:
  using Path = std::filesystem::path;
  void SetUp() override {
    TagRig::SetUp();
    user = scratch_ / "plugins" / "VorbinCam" / "User";
    std::filesystem::create_directories(user);
    BaseContainer world;
    world.SetFilename(USER_PRESET_FOLDER, F(user));
    SetWorldPluginData(TAG_PLUGIN_ID, world);
    data->SetString(PRESET_PATH, F(user).GetString());
  }

  static Filename F(const Path& p) { return Filename(p.string().c_str()); }

  // A preset file as Save writes it, with the given values marked.
  static void WritePresetFile(const Path& path, const char* name, std::vector<std::pair<Int32, GeData>> values = {},
                              int isDefault = -1) {
    std::filesystem::create_directories(path.parent_path());
    BaseContainer bc;
    bc.SetString(PRESET_NAME, name);
    bc.SetFloat(PRESET_FORMAT_VERSION, 1.015);
    if (isDefault >= 0) bc.SetBool(PRESET_IS_DEFAULT, isDefault == 1);
    for (const auto& [id, v] : values) {
      bc.SetData(id, v);
      bc.SetBool(-id, true);
    }
    AutoAlloc<HyperFile> hf;
    ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, F(path), FILEOPEN::WRITE, FILEDIALOG::IGNOREOPEN));
    ASSERT_TRUE(hf->WriteContainer(bc));
    ASSERT_TRUE(hf->Close());
  }

  static BaseContainer ReadFile(const Path& path) {
    BaseContainer bc;
    AutoAlloc<HyperFile> hf;
    if (hf->Open(HYPERFILE_IDENT_TEMP, F(path), FILEOPEN::READ, FILEDIALOG::IGNOREOPEN)) hf->ReadContainer(&bc);
    hf->Close();
    return bc;
  }

  static std::vector<std::string> Files(const Path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (!e.is_directory()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  Path Category(const char* name) const { return moduleFolder / "res" / "Presets" / name; }

  void Rebuild() {
    const Filename shown(data->GetString(PRESET_PATH));
    vc->CollectAllContainers(data);
    vc->AlphabetizeFolders(shown, data);
    vc->AlphabetizePresets(shown, data);
  }

  void Select(Int32 category, Int32 preset) {
    data->SetInt32(CATEGORY, category);
    data->SetInt32(LAST_CATEGORY, category);
    Rebuild();
    data->SetInt32(PRESET, preset);
  }

  // Types a name into the rename dialog (nullopt: cancels it) and answers the questions after it.
  void Answer(std::optional<String> name, std::vector<Bool> questions = {}) {
    Script().renames.push_back(std::move(name));
    for (Bool q : questions) Script().questions.push_back(q);
  }

  std::vector<String> DialogTexts(const char* kind) {
    std::vector<String> out;
    for (const auto& d : Seen().dialogs)
      if (d.kind == kind) out.push_back(d.text);
    return out;
  }

  Path user;
};
