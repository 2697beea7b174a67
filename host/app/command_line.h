// vchost's command line: the options, their parsing and the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostsdk/c4d.h"
#include "scene_file.h"

namespace vchost {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a file could not be written
constexpr int kExitUsage = 2;   // bad command line or bad scene file

struct Options {
  std::string command;           // "play", "run", "save", "dump", "preset" or "help"
  std::string scene;             // preset: the preset file
  std::string out;               // save: the file written
  std::string csv;               // play, run: rows also written here
  std::string tag;               // dump: the object whose plug-in tag is printed ("" = every plug-in tag)
  std::vector<FrameRun> frames;  // play: empty = the document's range
  std::optional<std::string> prefs;
  std::optional<Int32> hostVersion, edition, os;
  std::vector<std::string> pluginDirs;
  std::optional<std::string> modules;  // the only folder of modules (not plugins/ nor the user's)
};

// Reads argv (options may stand before or after the command). False with *error set on bad input.
Bool ParseArgs(int argc, const char* const* argv, Options* opt, std::string* error);
const char* HelpText();

}  // namespace vchost
