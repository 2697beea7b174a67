// A fresh host for module tests that link the module's code directly.
//
// The module's folder is the source tree (its res/ holds the description resource and
// the icons); the preferences live in a scratch folder of the build tree per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/host.h"
#include "host/scene.h"

// The host installed once per test program and reset to its start state.
inline void FreshHost() {
  static const bool installed = [] {
    host::Host::Get().Install();
    return true;
  }();
  (void)installed;
  host::Host::Get().Reset();
}

class ModuleHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshHost();
    host::Host& h = host::Host::Get();

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::filesystem::path(VC_BINARY_DIR) / "test-scratch" / info->test_suite_name() / info->name();
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "prefs");
    h.env = host::Environment{};
    h.env.prefsFolder = Filename((scratch_ / "prefs").string().c_str());

    const Filename folder(VC_SOURCE_DIR);
    h.currentModuleFolder = folder;
    hostsdk::SetPluginPath(folder);
  }

  void TearDown() override {
    host::DeleteAllDocuments();
    host::Host::Get().Reset();
  }

  // A new object of `type` named `name`, inserted into `doc`.
  static BaseObject* InsertObject(BaseDocument* doc, Int32 type, const char* name) {
    BaseObject* op = BaseObject::Alloc(type);
    EXPECT_NE(op, nullptr);
    if (op == nullptr) return nullptr;
    op->SetName(name);
    doc->InsertObject(op);
    return op;
  }

  std::filesystem::path scratch_;
};
