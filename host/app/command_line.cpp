// vchost's command line: options may stand before or after the command.
#include <charconv>
#include <string>
#include <vector>

#include "command_line.h"

namespace vchost {

namespace {

// Accepts a number only if it fills the whole string: "12x" stops before the end, an empty string
// has no digits, and a value beyond Int32 gives an error code. A leading minus is accepted, a
// leading plus is not. *out may already hold 12 after "12x" fails, so use it only on true.
Bool ParseInt(const std::string& s, Int32* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

}  // namespace

// Sorts argv into options and plain words first, then checks the words and which options suit the
// command. On false, *opt may be partly filled.
Bool ParseArgs(int argc, const char* const* argv, Options* opt, std::string* error) {
  std::vector<std::string> words;
  // Takes the next argument and moves the caller's index past it, which is why i is a reference.
  // The argument is taken as it stands, even with a leading dash, so "--edition -1" works and
  // "--csv --tag" names a file "--tag".
  auto value = [&](int& i, const std::string& name, std::string* v) {
    if (i + 1 >= argc) {
      *error = name + " needs a value";
      return false;
    }
    *v = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string v;
    // Returns at once, so nothing after it is checked, while an error before it is still reported.
    // The bare word counts in any position, so a scene file called help has to be given as ./help.
    if (a == "--help" || a == "-h" || a == "help") {
      opt->command = "help";
      return true;
    } else if (a == "--prefs") {
      if (!value(i, a, &v)) return false;
      opt->prefs = v;
    } else if (a == "--modules") {
      if (!value(i, a, &v)) return false;
      opt->modules = v;
    } else if (a == "--plugins") {
      if (!value(i, a, &v)) return false;
      opt->pluginDirs.push_back(v);
    } else if (a == "--host-version" || a == "--edition" || a == "--os") {
      if (!value(i, a, &v)) return false;
      Int32 n = 0;
      if (!ParseInt(v, &n)) {
        *error = a + " takes a whole number, not \"" + v + "\"";
        return false;
      }
      (a == "--host-version" ? opt->hostVersion : a == "--edition" ? opt->edition : opt->os) = n;
    } else if (a == "--frames") {
      if (!value(i, a, &v)) return false;
      // ParseFrameRuns receives error itself, so no message is set here.
      if (!ParseFrameRuns(v, &opt->frames, error)) return false;
    } else if (a == "--csv") {
      if (!value(i, a, &opt->csv)) return false;
    } else if (a == "--tag") {
      if (!value(i, a, &opt->tag)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      // A lone "-" and an empty argument also land here as plain words.
      words.push_back(a);
    }
  }
  if (words.empty()) {
    *error = "no command (play, run, save, dump, preset; --help tells more)";
    return false;
  }
  opt->command = words[0];
  const std::string& c = opt->command;
  // The count includes the command word itself: save, SCENE and OUT make 3.
  const size_t want = c == "save" ? 3 : 2;
  if (c != "play" && c != "run" && c != "save" && c != "dump" && c != "preset") {
    *error = "unknown command \"" + c + "\" (play, run, save, dump, preset)";
    return false;
  }
  if (words.size() != want) {
    *error = c == "save"     ? "save takes SCENE and OUT"
             : c == "preset" ? "preset takes one FILE"
                             : c + " takes one SCENE";
    return false;
  }
  // The count check above guarantees that words[1] exists, and words[2] for save.
  opt->scene = words[1];
  if (c == "save") opt->out = words[2];
  // These checks wait until all of argv is read, because an option may stand before the command it
  // belongs to.
  if (!opt->frames.empty() && c != "play") {
    *error = "--frames goes with play";
    return false;
  }
  if (!opt->csv.empty() && c != "play" && c != "run") {
    *error = "--csv goes with play or run";
    return false;
  }
  if (!opt->tag.empty() && c != "dump") {
    *error = "--tag goes with dump";
    return false;
  }
  return true;
}

}  // namespace vchost
