// A tag object on a fresh host with a scratch library of its own: a module folder (what
// GeGetPluginPath answers, holding res/Presets and Imports) and a preferences folder whose
// parent holds plugins/VorbinCam/User. Nothing outside the scratch folder is touched.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/hyperfile.h"
#include "host/system.h"
#include "hostsdk/table.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace fs = std::filesystem;

// A preset carrying only the entries of `values`, each marked with a true Bool at its negative
// ID; named unless `name` is null.
inline BaseContainer MarkedPreset(const char* name, const BaseContainer& values) {
  BaseContainer bc;
  if (name != nullptr) bc.SetString(PRESET_NAME, String(name));
  bc.SetFloat(PRESET_FORMAT_VERSION, PRESET_FORMAT);
  for (Int32 i = 0; i < values.GetCount(); ++i) {
    Int32 id = 0;
    const GeData* v = nullptr;
    values.GetIndex(i, &id, &v);
    bc.SetData(id, *v);
    bc.SetBool(-id, true);
  }
  return bc;
}

// A named preset carrying only the entries given (each marked).
inline BaseContainer NamedPreset(const char* name, std::initializer_list<std::pair<Int32, GeData>> values = {}) {
  BaseContainer entries;
  for (const auto& [id, v] : values) entries.SetData(id, v);
  return MarkedPreset(name, entries);
}

class PresetTest : public ::testing::Test {
 public:
  void SetUp() override {
    static const bool installed = [] {
      host::Host::Get().Install();
      return true;
    }();
    (void)installed;
    host::Host& h = host::Host::Get();
    h.Reset();
    std::string pattern = (fs::temp_directory_path() / "vc_presets_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    fs::create_directories(scratch_ / "module" / "res" / "Presets");
    fs::create_directories(scratch_ / "home" / "plugins" / "VorbinCam" / "User");
    fs::create_directories(scratch_ / "home" / "prefs");
    h.env.prefsFolder = F(scratch_ / "home" / "prefs");
    hostsdk::SetPluginPath(F(scratch_ / "module"));
    // Init's job: the world data records the user folder.
    BaseContainer world;
    world.SetFilename(USER_PRESET_FOLDER, F(UserDir()));
    SetWorldPluginData(TAG_PLUGIN_ID, world, true);
    tag_ = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
    ASSERT_NE(tag_, nullptr);
  }
  void TearDown() override {
    BaseData::Destructor(tag_);
    host::Host& h = host::Host::Get();
    h.Reset();
    host::ClearWorldData();
    h.env = host::Environment();
    hostsdk::SetPluginPath(Filename());
    std::error_code ec;
    fs::remove_all(scratch_, ec);
  }

  static Filename F(const fs::path& p) { return Filename(String(p.string())); }
  fs::path Root() const { return scratch_ / "module" / "res" / "Presets"; }
  fs::path UserDir() const { return scratch_ / "home" / "plugins" / "VorbinCam" / "User"; }
  fs::path Imports() const { return scratch_ / "module" / "Imports"; }

  // Writes a preset file through the host's writer, making its folder.
  static void Write(const fs::path& path, const BaseContainer& bc) {
    fs::create_directories(path.parent_path());
    std::string why;
    ASSERT_TRUE(host::WriteHyperFile(F(path), HYPERFILE_IDENT_TEMP, bc, &why)) << why;
  }
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static std::string ReadBytes(const fs::path& path) {
    std::string out;
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (f == nullptr) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out;
  }
  static std::vector<std::string> Names(const maxon::BaseArray<String>& a) {
    std::vector<std::string> out;
    for (const String& s : a) out.push_back(s.GetUtf8());
    return out;
  }
  std::vector<std::string> PresetFiles() const {
    std::vector<std::string> out;
    for (const PresetPath& p : tag_->categoryPresets) out.push_back(p.fileName.GetUtf8());
    return out;
  }

  // Lists the folders, selects category c and lists its presets, as the interface does.
  void Select(Int32 c) {
    data_.SetInt32(CATEGORY, c);
    tag_->AlphabetizeFolders(Filename(), &data_);
    tag_->AlphabetizePresets(Filename(), &data_);
  }

  VorbinCamClass& tag() { return *tag_; }

  BaseContainer data_;
  fs::path scratch_;

 private:
  VorbinCamClass* tag_ = nullptr;
};
