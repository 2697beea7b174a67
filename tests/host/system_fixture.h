// Shared fixture of the host system tests: a fresh host and a temporary folder per test,
// with the preferences folder inside it so nothing touches the real home folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host.h"
#include "hostsdk/c4d.h"

inline void WriteText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

inline std::string ReadText(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Host& h = host::Host::Get();
    h.Reset();
    h.Install();
    h.env = host::Environment();
    std::string pattern = (std::filesystem::temp_directory_path() / "vc_system_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    h.env.prefsFolder = Path("prefs");
  }

  void TearDown() override {
    host::Host::Get().Reset();
    host::Host::Get().env = host::Environment();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A path inside the test's folder.
  Filename Path(const std::string& rel) const { return Filename(String((root_ / rel).string())); }
  std::string Str(const std::string& rel) const { return (root_ / rel).string(); }

  std::filesystem::path root_;
};
