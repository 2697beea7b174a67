// vchost's command line and the session that carries it out.
//
// A session installs the host, loads every module it finds, reads the scene,
// builds its document, does what the command asks (play, run, save, dump) and
// then frees every document before it unloads the modules, so no tag outlives
// its module's code. What the modules showed a person (console lines, dialogs,
// the status bar, web pages, folders) is printed as it is recorded.
#pragma once

#include <optional>
#include <ostream>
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
  std::string command;  // "play", "run", "save", "dump" or "help"
  std::string scene;
  std::string out;  // save: the file written
  std::string csv;  // play, run: rows also written here
  std::string tag;  // dump: the object whose plug-in tag is printed ("" = every plug-in tag)
  std::vector<FrameRun> frames;  // play: empty = the document's range
  std::optional<std::string> prefs;
  std::optional<Int32> hostVersion, edition, os;
  std::vector<std::string> pluginDirs;
};

// Reads argv (options may stand before or after the command). False with *error set on bad input.
Bool ParseArgs(int argc, const char* const* argv, Options* opt, std::string* error);
const char* HelpText();

// Carries out the options; returns the exit code.
int RunSession(const Options& opt);

// One row of camera output; the CSV header and row text.
struct CameraRow {
  std::string camera;
  Int32 frame = 0;
  Vector position;
  Vector rotationDeg;
  Float focal = 0.0;
  Float focus = 0.0;
};
const char* CsvHeader();
std::string CsvLine(const CameraRow& row);

// The host's status bar as a person sees it: on a terminal one progress line redrawn in place,
// elsewhere the values one after another on one line. A value equal to the last is not drawn
// again; End closes the line before anything else is printed.
class StatusLine {
 public:
  StatusLine(std::ostream& out, Bool terminal) : out_(out), tty_(terminal) {}
  void Value(Int32 percent);
  // The host cleared the bar.
  void Clear();
  void End();

 private:
  std::ostream& out_;
  Bool tty_;
  Bool open_ = false;
  Int32 last_ = -1;
};

// A container as the dump prints it: one line per entry (ID, type, value), nested containers indented.
// links name objects of doc (may be null).
std::string FormatContainer(const BaseContainer& bc, BaseDocument* doc, int indent = 2);

}  // namespace vchost
