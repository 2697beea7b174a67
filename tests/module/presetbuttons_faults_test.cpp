// Every preset file operation under every host fault that can reach it: Save, Delete, Export
// Current, Export All, Import, Preset Path and Reset Path each end with a message or do their
// whole job; no file already saved is lost or half written; the tag's values stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/hyperfile.h"
#include "presetbuttons_rig.h"

namespace {

namespace fs = std::filesystem;

// Counted faults are tried at every call of their kind that an operation makes, up to this many.
constexpr Int32 kMaxCountedCalls = 400;

// One operation: how its scene is prepared, how it runs and what its whole job is.
struct Operation {
  const char* name;
  std::function<void()> prepare;
  std::function<void()> run;
  std::function<Bool()> succeeded;
  // A file the lists cannot read is no preset to them: an export may pass over it unsaid.
  Bool passesOverUnreadable = false;
};

// One fault switch: arms it for the call `nth` of its kind (counted faults), or for every call.
struct Fault {
  const char* name;
  std::function<void(Int32 nth)> arm;
  hostsdk::FaultKind counted = hostsdk::FaultKind::COUNT;  // COUNT: not counted
  Bool readSide = false;                                   // the fault keeps files from being read
};

class PresetFaultTable : public PresetButtons {
 protected:
  Path Exports() const { return scratch_ / "plugins" / "VorbinCam" / "Exports"; }
  Path Imports() const { return moduleFolder / "Imports"; }
  Path Chosen() const { return scratch_ / "chosen"; }

  // The library every case starts from; the lists are built before the fault is armed.
  void Lay() {
    for (const Path& p : {Category("00_Handheld"), user, Exports(), Imports(), Chosen()}) fs::remove_all(p);
    fs::create_directories(user);
    fs::create_directories(Chosen());
    WritePresetFile(Category("00_Handheld") / "00_Calm", "Calm", {{POSITION_SLOW, GeData(0.2)}});
    WritePresetFile(user / "00_keep", "keep", {{POSITION_SLOW, GeData(0.1)}});
    WritePresetFile(user / "01_Other", "Other", {{POSITION_SLOW, GeData(0.3)}});
    WritePresetFile(Imports() / "User" / "02_New", "New");
    WritePresetFile(Imports() / "Handheld" / "01_Walk", "Walk");
    WritePresetFile(Imports() / "Aerial" / "00_Fly", "Fly");
    StoreUserPresetFolder(F(user));
    data->SetString(PRESET_PATH, F(user).GetString());
    data->SetFloat(POSITION_SLOW, 0.9);
    data->SetFloat(ROTATION_FAST, 0.05);
    data->SetInt32(SEED, 77);
    Script() = host::UserScript();
    Seen().dialogs.clear();
    Seen().shownFolders.clear();
  }

  static std::string Bytes(const Path& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
  }

  // Name -> bytes of every file of the library's folders and the import folder.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const Path& root : {moduleFolder / "res" / "Presets", user, Exports(), Chosen(), Imports()}) {
      std::error_code ec;
      for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec))
        if (!it->is_directory()) out[it->path().string()] = Bytes(it->path());
    }
    return out;
  }

  static Bool IsWholePreset(const std::string& path) {
    BaseContainer bc;
    return host::ReadHyperFile(F(path), HYPERFILE_IDENT_TEMP, &bc) && !bc.GetString(PRESET_NAME).IsEmpty();
  }

  static Bool Same(const Path& a, const Path& b) {
    return fs::is_regular_file(a) && fs::is_regular_file(b) && Bytes(a) == Bytes(b);
  }

  std::vector<Operation> Operations() {
    return {
        {"Save over a name",
         [&] {
           Select(CATEGORY_USER, 0);
           Answer(String("keep"), {true});
         },
         [&] { Press(SAVE_PRESET); },
         [&] {
           return fs::exists(user / "00_keep") && ReadFile(user / "00_keep").GetFloat(POSITION_SLOW) == 0.9 &&
                  PresetButtons::Files(user) == std::vector<std::string>{"00_keep", "01_Other"};
         }},
        {"Save a new name",
         [&] {
           Select(CATEGORY_USER, 0);
           Answer(String("Fresh"));
         },
         [&] { Press(SAVE_PRESET); }, [&] { return ReadFile(user / "02_Fresh").GetFloat(POSITION_SLOW) == 0.9; }},
        {"Delete", [&] { Select(CATEGORY_USER, 1); }, [&] { Press(DELETE_PRESET); },
         [&] { return !fs::exists(user / "01_Other") && data->GetInt32(PRESET) == PRESET_CUSTOM; }},
        {"Export Current", [&] { Select(CATEGORY_USER, 0); }, [&] { Press(EXPORT_CURRENT); },
         [&] { return Same(user / "00_keep", Exports() / "User" / "00_keep") && Seen().shownFolders.size() == 1; }},
        {"Export All",
         [&] {
           Select(CATEGORY_USER, PRESET_CUSTOM);
           Script().qualifiers = QSHIFT;
         },
         [&] { Press(EXPORT_ALL); },
         [&] {
           return Same(user / "00_keep", Exports() / "User" / "00_keep") &&
                  Same(user / "01_Other", Exports() / "User" / "01_Other") &&
                  Same(Category("00_Handheld") / "00_Calm", Exports() / "00_Handheld" / "00_Calm") &&
                  Seen().shownFolders.size() == 1;
         },
         true},
        {"Import", [&] { Select(CATEGORY_USER, PRESET_CUSTOM); }, [&] { vc->ImportUserPresets(); },
         [&] {
           return Same(Imports() / "User" / "02_New", user / "02_New") &&
                  Same(Imports() / "Handheld" / "01_Walk", Category("00_Handheld") / "01_Walk") &&
                  Same(Imports() / "Aerial" / "00_Fly", moduleFolder / "res" / "Presets" / "Aerial" / "00_Fly");
         }},
        {"Preset Path",
         [&] {
           Select(CATEGORY_USER, 0);
           Script().folders.push_back(F(Chosen()));
         },
         [&] { Press(CHOOSE_PRESET_PATH); },
         [&] {
           return UserPresetFolder() == F(Chosen()) && data->GetString(PRESET_PATH) == F(Chosen()).GetString() &&
                  fs::is_directory(Chosen() / "Exports");
         }},
        {"Reset Path",
         [&] {
           Select(CATEGORY_USER, 0);
           StoreUserPresetFolder(F(Chosen()));
         },
         [&] { Press(RESET_PRESET_PATH); },
         [&] { return UserPresetFolder() == F(user) && data->GetString(PRESET_PATH) == F(user).GetString(); }},
    };
  }

  static std::vector<Fault> Faults() {
    host::Faults& f = host::Host::Get().faults;
    std::vector<Fault> out = {
        {"copy", [&f](Int32) { f.FailFileCopy(Filename()); }},
        {"kill", [&f](Int32) { f.FailFileKill(Filename()); }},
        {"folder creation", [&f](Int32) { f.FailCreateDir(Filename()); }},
        {"HyperFile open", [&f](Int32) { f.FailFileOpen(Filename()); }, hostsdk::FaultKind::COUNT, true},
        {"HyperFile read", [&f](Int32) { f.FailFileRead(Filename()); }, hostsdk::FaultKind::COUNT, true},
        {"HyperFile write", [&f](Int32) { f.FailFileWrite(Filename()); }},
        {"HyperFile close", [&f](Int32) { f.FailFileClose(Filename()); }, hostsdk::FaultKind::COUNT, true},
        {"file time", [&f](Int32) { f.FailFileTime(Filename()); }},
        {"listing", [&f](Int32 n) { f.Arm(hostsdk::FaultKind::BROWSEFILES, n); }, hostsdk::FaultKind::BROWSEFILES},
        {"HyperFile allocation", [&f](Int32 n) { f.Arm(hostsdk::FaultKind::HYPERFILE, n); },
         hostsdk::FaultKind::HYPERFILE, true},
        {"memory", [&f](Int32 n) { f.Arm(hostsdk::FaultKind::MEMORY, n); }, hostsdk::FaultKind::MEMORY},
    };
    for (const Int32 id : {CATEGORY, PRESET, POSITION_SLOW, SEED, PRESET_PATH}) {
      out.push_back({"parameter read", [&f, id](Int32) {
                       f.FailContainerRead(id);
                       f.FailParameterRead(0, id);
                     }});
      out.push_back({"parameter write", [&f, id](Int32) { f.FailParameterWrite(0, id); }});
    }
    return out;
  }
};

TEST_F(PresetFaultTable, EveryOperationUnderEveryFaultEndsWithAMessageOrItsWholeJob) {
  host::Faults& faults = host::Host::Get().faults;
  for (const Operation& op : Operations()) {
    for (const Fault& fault : Faults()) {
      const Bool counted = fault.counted != hostsdk::FaultKind::COUNT;
      for (Int32 nth = 1; nth <= (counted ? kMaxCountedCalls : 1); ++nth) {
        SCOPED_TRACE(std::string(op.name) + " under " + fault.name +
                     (counted ? " at call " + std::to_string(nth) : ""));
        Lay();
        op.prepare();
        const auto before = Files();
        BaseContainer values;
        for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id)
          if (id != PRESET_PATH && data->GetDataPointer(id) != nullptr) values.SetData(id, data->GetData(id));

        fault.arm(nth);
        op.run();
        const Bool consumed = counted && !faults.Pending(fault.counted);
        faults.Reset();

        Bool messaged = false;
        for (const auto& d : Seen().dialogs) messaged = messaged || d.kind == "message";
        const Bool whole = op.succeeded();
        if (!(fault.readSide && op.passesOverUnreadable)) {
          EXPECT_TRUE(messaged || whole) << "neither a message nor the whole job";
        }
        // Files saved before are as they were, or replaced whole by a preset; a file gone is the
        // one Delete was asked to remove. Nothing new is half written.
        const auto after = Files();
        for (const auto& [path, bytes] : before) {
          if (after.count(path) == 0) {
            EXPECT_EQ(path, (user / "01_Other").string());
          } else if (after.at(path) != bytes) {
            EXPECT_TRUE(IsWholePreset(path)) << path;
          }
        }
        for (const auto& [path, bytes] : after) {
          if (before.count(path) == 0) {
            EXPECT_TRUE(IsWholePreset(path)) << path;
          }
        }
        // The tag's values are untouched.
        for (Int32 i = 0; i < values.GetCount(); ++i) {
          Int32 id = 0;
          const GeData* v = nullptr;
          values.GetIndex(i, &id, &v);
          EXPECT_EQ(data->GetData(id), *v) << id;
        }
        if (counted && !consumed) break;  // the operation makes no further call of this kind
      }
    }
  }
}

}  // namespace
