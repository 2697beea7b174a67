/*
 * Carries out one vchost command: it reads the command line, loads the plug-in modules, builds the
 * document from a scene file and then plays, runs, saves or dumps it. ParseArgs fills an Options,
 * and RunSession gives it to a Session that lives for that one call. Session::Run goes through
 * Start, LoadScene and the command, stopping at the first exit code that is not kExitOk; the
 * destructor then frees documents before modules. What plug-ins report during a step collects in
 * the host's records, and Flush prints the part not yet shown. Line and Flush end an open status
 * line first, so other text does not run into it.
 */
#include "runner.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "host/host.h"
#include "host/loader.h"
#include "host/scene.h"
#include "scene_doc.h"

namespace vchost {

namespace fs = std::filesystem;

// The text is a raw string literal, so quotes and backslashes stand in it as they are, but a
// closing parenthesis directly followed by a double quote would end it early. Options, defaults
// and actions are listed by hand: a change in ParseArgs or Session::Do has to be repeated here.
const char* HelpText() {
  return R"(vchost: the headless host. Loads the modules, reads a scene file, does what it
says as a user would, and prints what the cameras did.

Usage:
  vchost [options] play SCENE [--frames LIST] [--csv FILE]
      Plays the document frame by frame and prints one row per frame for each
      camera that carries a plug-in tag. LIST: runs A:B or single frames A,
      comma separated, in either direction (e.g. 0:3,10:12 jumps from 3 to 10);
      default: the document's range. The scene's actions are not carried out.
  vchost [options] run SCENE [--csv FILE]
      Carries out the scene's actions in order; "play" and "goto" print rows.
  vchost [options] save SCENE OUT
      Builds the document and writes it to OUT as a scene file (parameters,
      tracks, keys and tag containers included) that vchost loads again.
  vchost [options] dump SCENE [--tag OBJECT]
      Prints the data container (ID, type, value per entry) of the plug-in tag
      on OBJECT, or of every plug-in tag.
  vchost --help

Options:
  --prefs DIR        preferences folder (default ~/.vchost/prefs); DIR/../plugins
                     is the user plug-ins folder
  --plugins DIR      also load the modules in DIR (may be repeated)
  --host-version N   host version the modules see (default 20026)
  --edition N        host edition (default 0)
  --os N             operating system: 1 Windows, 2 macOS, 3 Linux (default 3)
  --csv FILE         also write the rows to FILE, with a header line

Modules: every *.so below plugins/ beside vchost, below the user plug-ins folder
and below each --plugins folder.

Output: rows "camera,frame,x,y,z,h,p,b,focal,focus" (position, rotation h p b in
degrees, focal length, focus distance); every other line starts with a tag in
brackets: [module] [console] [host] [action] [dialog] [status] [web] [folder]
[saved] [warning]. Errors go to stderr as FILE:LINE:COLUMN: /json/pointer: what.
Modules that fail to load are reported on stderr and left out.
Exit status: 0 done, 1 a file could not be written, 2 a bad command line or a
bad scene file (an action naming something that is not there included).

Scene file (JSON; unknown fields are errors; relative paths start at the scene
file's folder):
  { "version": 1,
    "document": { "fps": 30, "minFrame": 0, "maxFrame": 90, "frame": 0,
                  "view": true | false | "OBJECT",   the active view, its camera
                  "activeObject": "OBJECT", "activeTag": TAG },
    "objects": [ OBJECT, ... ],
    "actions": [ ACTION, ... ] }
  OBJECT   { "type": "camera" | "null" | "cube" | "light" (or 5103 5140 5159 5102),
             "name": "Cam", "ref": "R" (what links use when names repeat),
             "position": [x, y, z], "rotation": [h, p, b] (degrees), "scale": [x, y, z],
             "editorMode": N, "params": { "ID": VALUE, ... }, "tracks": [ TRACK, ... ],
             "tags": [ TAGSPEC, ... ], "children": [ OBJECT, ... ] }
  TAGSPEC  { "type": "PluginName" | ID, "name": "...",
             "container": { "ID": VALUE, ... }, "containerId": N   (replaces the
                                                  new tag's whole container)
             "params": { "ID": VALUE, ... },  (then set one by one)
             "tracks": [ TRACK, ... ] }
  TRACK    { "param": ID | [ID, ID] | [[ID, DTYPE, CREATOR], ...], "keys": [ KEY, ... ] }
  KEY      { "frame": N | "seconds": S, "value": X, "step": true, "data": VALUE }
  VALUE    3.5 (Float) | true (Bool) | "text" | [x, y, z] (Vector) | null (none)
           | {"int": N} | {"int64": N} | {"float": X | "nan" | "inf" | "-inf"}
           | {"bool": B} | {"vector": [x, y, z]} | {"matrix": [off, v1, v2, v3]}
           | {"string": S} | {"filename": PATH} | {"frames": N}
           | {"seconds": S | [NUMERATOR, DENOMINATOR]} | {"link": "OBJECT" | null}
           | {"container": { "ID": VALUE, ... }, "id": N}
           | {"priority": {"priority": N, "mode": N, "cameraDependent": B}}
           | {"spline": [ {"pos": [x, y, z], "left": [...], "right": [...], "flags": N}, ... ]}
           A short-form number given to a tag parameter takes the parameter's
           type: whole frames for a time, an Int32 for an integer.
  TAG      "OBJECT" (its first plug-in tag) | {"object": "OBJECT", "index": N (its
           N-th tag, from 0)}; left out: the document's only plug-in tag.
  ACTION   {"do": "play", "frames": "0:30"}             play (default: the range)
           {"do": "goto", "frame": 12}                  scrub to a frame
           {"do": "command", "command": "NAME" | ID}    run a command ("Camera": 5103)
           {"do": "button", "tag": TAG, "id": ID}       press a button
           {"do": "set", "tag": TAG, "params": { "ID": VALUE, ... }}
           {"do": "doubleclick", "tag": TAG}
           {"do": "drop", "tag": TAG, "objects": ["OBJECT", ...], "shift": B, "ctrl": B}
           {"do": "answer", "questions": [B, ...], "renames": ["name" | null, ...],
                  "folders": ["path" | null, ...]}      answers for the next dialogs
                                                        (null: cancel)
           {"do": "input", "shift": B, "ctrl": B, "mouse": B, "fails": B}
           {"do": "docinfo", "tag": TAG, "kind": 1001}  document information (to
                                                        every plug-in tag without "tag")
           {"do": "icon", "tag": TAG}                   ask for the tag's icon
           {"do": "delete", "object": "OBJECT"}         delete an object (undoable)
           {"do": "save", "file": "out.json"}           write the document
           {"do": "undo"}   {"do": "redo"}
           {"do": "dump", "tag": TAG}                   print a tag's container

As a host would: after loading, every plug-in tag gets the document-information
message (kind 1001, load); acting on a tag selects it; the selected tag's
description is built (the attribute manager shows it) after loading and after
every action.
)";
}

namespace {

// The whole string has to be a number: "12x" fails because parsing stops before the end, and "", "
// 5", "+5" and values beyond Int32 fail in from_chars. *out may already be written when the result
// is false (12 for "12x"), so callers must check the result first.
Bool ParseInt(const std::string& s, Int32* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

// Shortest text that reads back as the same double; -0 prints as 0.
std::string Num(Float v) {
  // -0.0 compares equal to 0.0, so this assignment replaces a negative zero with a positive one.
  if (v == 0.0) v = 0.0;
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, p) : std::string("?");
}

// Six decimals for the rows, so columns from different runs compare as text. A tiny negative value
// such as -0.0000001 rounds to "-0.000000"; the sign is dropped so that it matches a true zero.
std::string Fixed(Float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  if (s == "-0.000000") s = "0.000000";
  return s;
}

// Line breaks and double quotes are escaped, which keeps a text with several lines on one output
// line.
std::string Quote(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '\n') o += "\\n";
    else if (c == '"') o += "\\\"";
    else o += c;
  }
  return o + "\"";
}

std::string VecText(const Vector& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

// A type without a case still gets a readable name with its number, for example "Type1234", so a
// dump shows entries this list does not know.
std::string TypeName(Int32 type) {
  switch (type) {
    case DA_NIL: return "None";
    case DA_LONG: return "Int32";
    case DA_LLONG: return "Int64";
    case DA_REAL: return "Float";
    case DA_VECTOR: return "Vector";
    case DA_MATRIX: return "Matrix";
    case DA_STRING: return "String";
    case DA_FILENAME: return "Filename";
    case DA_TIME: return "Time";
    case DA_CONTAINER: return "Container";
    case DA_ALIASLINK: return "Link";
    case CUSTOMDATATYPE_PRIORITY: return "Priority";
    case CUSTOMDATATYPE_SPLINE: return "Spline";
    default: return "Type" + std::to_string(type);
  }
}

// One value as text on a single line, for dumps and for the "set" action's line. doc may be null:
// times then lack their frame number, and a link that is set cannot be looked up, so it reads as a
// missing node. A sub-container gives just its entry count here; FormatContainer prints its
// contents.
std::string ValueText(const GeData& d, BaseDocument* doc) {
  switch (d.GetType()) {
    case DA_NIL: return "-";
    case DA_LONG: return std::to_string(d.GetInt32());
    case DA_LLONG: return std::to_string(d.GetInt64());
    case DA_REAL: return Num(d.GetFloat());
    case DA_VECTOR: return VecText(d.GetVector());
    case DA_MATRIX: {
      const Matrix m = d.GetMatrix();
      return "off " + VecText(m.off) + " v1 " + VecText(m.sqmat_v1) + " v2 " + VecText(m.sqmat_v2) + " v3 " +
             VecText(m.sqmat_v3);
    }
    case DA_STRING: return Quote(d.GetString().GetUtf8());
    case DA_FILENAME: return Quote(d.GetFilename().GetString().GetUtf8());
    case DA_TIME: {
      const BaseTime t = d.GetTime();
      std::string s = std::to_string(t.GetNumerator()) + "/" + std::to_string(t.GetDenominator()) + " s";
      if (doc != nullptr) {
        const Int32 f = t.GetFrame(doc->GetFps());
        // The frame is added when converting it back gives the same time. 1/7 s at 30 fps lies
        // between frames 4 and 5, so it is printed without a frame rather than with a rounded one.
        if (BaseTime(f, doc->GetFps()) == t) s += " (frame " + std::to_string(f) + ")";
      }
      return s;
    }
    case DA_CONTAINER: {
      const BaseContainer* bc = d.GetContainerPtr();
      return std::to_string(bc != nullptr ? bc->GetCount() : 0) + " entries";
    }
    case DA_ALIASLINK: {
      const UInt64 uid = d.GetLinkId().uid;
      // uid 0 means the link is empty. That is kept apart from a uid whose node is not found in
      // the document.
      if (uid == 0) return "no link";
      BaseList2D* node = doc != nullptr ? doc->FindNode(uid) : nullptr;
      if (node == nullptr) return "link to a missing node";
      return "-> " + Quote(node->GetName().GetUtf8());
    }
    case CUSTOMDATATYPE_PRIORITY: {
      // The custom data pointer can be null, so the text falls back to "-" here and to "0 knots"
      // for a spline.
      const auto* p = static_cast<const PriorityData*>(d.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
      return p != nullptr ? "priority " + std::to_string(p->GetPriority()) : "-";
    }
    case CUSTOMDATATYPE_SPLINE: {
      const auto* s = static_cast<const SplineData*>(d.GetCustomDataType(CUSTOMDATATYPE_SPLINE));
      std::string o = std::to_string(s != nullptr ? s->GetKnotCount() : 0) + " knots";
      for (Int32 i = 0; s != nullptr && i < s->GetKnotCount(); ++i) o += " " + VecText(s->GetKnot(i)->vPos);
      return o;
    }
    default: return "?";
  }
}

}  // namespace

const char* CsvHeader() { return "camera,frame,x,y,z,h,p,b,focal,focus"; }

// One row whose fields must stay in CsvHeader's order. A name with a comma, quote or line break is
// put in quotes with inner quotes doubled: Cam "A", left becomes "Cam ""A"", left". A line break
// inside a name is kept, so such a row covers two text lines.
std::string CsvLine(const CameraRow& r) {
  std::string name = r.camera;
  if (name.find_first_of(",\"\n") != std::string::npos) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    name = q + "\"";
  }
  return name + "," + std::to_string(r.frame) + "," + Fixed(r.position.x) + "," + Fixed(r.position.y) + "," +
         Fixed(r.position.z) + "," + Fixed(r.rotationDeg.x) + "," + Fixed(r.rotationDeg.y) + "," +
         Fixed(r.rotationDeg.z) + "," + Fixed(r.focal) + "," + Fixed(r.focus);
}

// One line per entry in the container's own order, with sub-containers following their entry two
// columns deeper. The indent also serves as the depth counter: nesting stops once it reaches 2 + 2
// * kMaxContainerDepth, which bounds the recursion.
std::string FormatContainer(const BaseContainer& bc, BaseDocument* doc, int indent) {
  std::string out;
  Int32 id = 0;
  const GeData* d = nullptr;
  char line[96];
  for (Int32 i = 0; bc.GetIndex(i, &id, &d); ++i) {
    // The fixed buffer takes just the indent, ID and type name, which have a bounded length; the
    // value can be long and is appended as a string. Eleven columns fit the longest Int32,
    // -2147483648.
    std::snprintf(line, sizeof line, "%*s%-11d %-10s ", indent, "", id, TypeName(d->GetType()).c_str());
    out += line + ValueText(*d, doc) + "\n";
    if (d->GetType() == DA_CONTAINER && d->GetContainerPtr() != nullptr && indent < 2 + 2 * kMaxContainerDepth)
      out += FormatContainer(*d->GetContainerPtr(), doc, indent + 2);
  }
  return out;
}

// Shows progress without starting a new output line. On a terminal the carriage return redraws the
// bar in place; in a file or pipe the values are strung together, as in "[status] 10% 20%". A
// repeated percentage prints nothing. The line stays open until End.
void StatusLine::Value(Int32 percent) {
  if (percent == last_) return;
  last_ = percent;
  if (tty_) {
    // Twenty cells of 5 percent each, rounded down: 47 gives 9 filled and 11 dots. The clamp keeps
    // both string lengths from going negative for values outside 0 to 100, while the number
    // printed after the bar is the one received.
    const int filled = std::clamp(percent, 0, 100) / 5;
    out_ << "\r[status] [" << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(20 - filled), '.') << "] " << percent << "%";
  } else {
    out_ << (open_ ? " " : "[status] ") << percent << "%";
  }
  open_ = true;
}

void StatusLine::Clear() {
  End();
  out_ << "[status] cleared\n";
}

// Ends the open line if there is one, so calling it again does no harm. Resetting last_ lets the
// same percentage show again on the next status line.
void StatusLine::End() {
  if (open_) out_ << "\n";
  open_ = false;
  last_ = -1;
}

// Options and plain words may be mixed in any order: options are stored as they come, words are
// collected and checked after the loop, when the command is known. On false *opt may be partly
// filled. A help option returns at once, so whatever follows it is not checked.
Bool ParseArgs(int argc, const char* const* argv, Options* opt, std::string* error) {
  std::vector<std::string> words;
  // Takes the next argument as the option's value and moves the caller's index past it, which is
  // why i is a reference. The value may start with a dash, so "--frames -5:0" takes "-5:0" as its
  // value rather than as an option.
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
    if (a == "--help" || a == "-h" || a == "help") {
      opt->command = "help";
      return true;
    } else if (a == "--prefs") {
      if (!value(i, a, &v)) return false;
      opt->prefs = v;
    } else if (a == "--plugins") {
      if (!value(i, a, &v)) return false;
      opt->pluginDirs.push_back(v);
    } else if (a == "--host-version" || a == "--edition" || a == "--os") {
      // The three number options share one path. Those not given stay unset in Options, and Start
      // then leaves the host's own value in place.
      if (!value(i, a, &v)) return false;
      Int32 n = 0;
      if (!ParseInt(v, &n)) {
        *error = a + " takes a whole number, not \"" + v + "\"";
        return false;
      }
      (a == "--host-version" ? opt->hostVersion : a == "--edition" ? opt->edition : opt->os) = n;
    } else if (a == "--frames") {
      if (!value(i, a, &v)) return false;
      if (!ParseFrameRuns(v, &opt->frames, error)) return false;
    } else if (a == "--csv") {
      if (!value(i, a, &opt->csv)) return false;
    } else if (a == "--tag") {
      if (!value(i, a, &opt->tag)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) {
    *error = "no command (play, run, save, dump; --help tells more)";
    return false;
  }
  opt->command = words[0];
  const std::string& c = opt->command;
  // The count includes the command word itself: "save SCENE OUT" is 3, the other commands are 2.
  const size_t want = c == "save" ? 3 : 2;
  if (c != "play" && c != "run" && c != "save" && c != "dump") {
    *error = "unknown command \"" + c + "\" (play, run, save, dump)";
    return false;
  }
  if (words.size() != want) {
    *error = c == "save" ? "save takes SCENE and OUT" : c + " takes one SCENE";
    return false;
  }
  opt->scene = words[1];
  if (c == "save") opt->out = words[2];
  // These options are parsed before the command is known, so whether they go together is checked
  // here. An empty value counts as not given.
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

namespace {

// The folder holding the running executable (plugins/ sits beside it).
fs::path ExecutableFolder() {
  std::error_code ec;
  // On Linux this link names the running binary, so plugins/ is found whatever the working
  // directory is. If it cannot be read, the working directory stands in.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

StatusLine* g_status = nullptr;  // the host calls a plain function pointer

// Called by the host while plug-in code runs. A negative percentage means the status was cleared.
// The flush is needed because an open status line has no line break yet and could otherwise stay
// in the buffer.
void OnStatus(Int32 percent) {
  if (g_status == nullptr) return;
  if (percent < 0) g_status->Clear();
  else g_status->Value(percent);
  std::cout << std::flush;
}

// Holds the state of one command from loading to teardown. opt_ is a reference, so the Options
// must outlive the session. doc_ belongs to the host: Finish has the host delete it, and it must
// not be freed here.
class Session {
 public:
  explicit Session(const Options& opt) : opt_(opt) {}
  ~Session() { Finish(); }

  // Returns the exit code; the step that fails has already printed its message. Teardown is left
  // to the destructor, so the early returns need no cleanup of their own.
  int Run() {
    if (!opt_.csv.empty()) {
      // Opened before modules and scene are loaded, so an unwritable path fails early. An existing
      // file is emptied at this point, even if the scene later turns out to be bad.
      csv_.open(opt_.csv, std::ios::trunc);
      csvOpen_ = true;
      if (!csv_) {
        std::cerr << "vchost: cannot write " << opt_.csv << "\n";
        return kExitFailed;
      }
      csv_ << CsvHeader() << "\n";
    }
    if (int rc = Start(); rc != kExitOk) return rc;
    if (int rc = LoadScene(); rc != kExitOk) return rc;
    int rc = kExitOk;
    if (opt_.command == "play") {
      rc = Play(opt_.frames);
    } else if (opt_.command == "run") {
      // The first action that fails ends the run; what earlier actions changed or saved stays.
      for (size_t i = 0; i < scene_.actions.size() && rc == kExitOk; ++i) rc = Do(scene_.actions[i]);
    } else if (opt_.command == "save") {
      rc = Save(opt_.out);
    } else {  // dump
      TagRef ref;
      ref.given = !opt_.tag.empty();
      ref.object = opt_.tag;
      // The empty Where tells Dump that the tag came from the command line and not from a scene
      // file. Without --tag the last argument asks for the plug-in tags of the whole document.
      rc = Dump(ref, Where{}, !ref.given);
    }
    Flush();
    // Writes are buffered, so a full disk may show up only at this flush. The stream's state is
    // checked after it, and a failure replaces the exit code just when the command itself
    // succeeded.
    if (csvOpen_) csv_.flush();
    if (rc == kExitOk && csvOpen_ && !csv_) {
      std::cerr << "vchost: cannot write " << opt_.csv << "\n";
      rc = kExitFailed;
    }
    return rc;
  }

 private:
  const Options& opt_;
  host::ModuleLoader loader_;
  SceneFile scene_;
  BaseDocument* doc_ = nullptr;
  RefMap refs_;
  Bool rowHeader_ = false;
  std::ofstream csv_;
  Bool csvOpen_ = false;
  Bool finished_ = false;
  StatusLine status_{std::cout, isatty(STDOUT_FILENO) != 0};
  // How much of each record list has been printed.
  size_t console_ = 0, warnings_ = 0, dialogs_ = 0, web_ = 0, folders_ = 0;

  // Prepares the host and loads the modules. The environment is set before the first module loads,
  // so module start-up code sees the chosen version, edition and system. A module that fails to
  // load is reported and skipped; a missing --plugins folder ends the session, while the two
  // standard folders may be absent.
  int Start() {
    host::Host& h = host::Host::Get();
    h.Install();
    // Must come before UserPluginsFolder is asked below, since that folder is found relative to
    // the preferences folder. The path is made absolute so that it does not depend on the working
    // directory.
    if (opt_.prefs) h.env.prefsFolder = Filename(String(fs::absolute(*opt_.prefs).lexically_normal().string()));
    if (opt_.hostVersion) h.env.version = *opt_.hostVersion;
    if (opt_.edition) h.env.edition = *opt_.edition;
    if (opt_.os) h.env.os = *opt_.os;
    h.records.echoConsole = false;
    g_status = &status_;
    h.records.onStatus = &OnStatus;

    std::vector<Filename> folders = {Filename(String((ExecutableFolder() / "plugins").string())),
                                     h.env.UserPluginsFolder()};
    for (const std::string& d : opt_.pluginDirs) {
      if (!fs::is_directory(d)) {
        std::cerr << "vchost: --plugins " << d << ": no such folder\n";
        return kExitUsage;
      }
      folders.push_back(Filename(String(fs::absolute(d).lexically_normal().string())));
    }
    // One module at a time (in the loader's order), so each one's console lines follow its name.
    for (const Filename& f : folders) {
      for (const fs::path& file : ModuleFiles(fs::path(f.GetString().GetUtf8()))) {
        std::string err;
        if (!loader_.Load(Filename(String(file.string())), &err)) {
          // Prints what the module logged before it failed, so those lines come ahead of the
          // error.
          Flush();
          std::cerr << "vchost: " << err << "\n";
          continue;
        }
        Line("[module] " + file.string());
        Flush();
      }
    }
    return kExitOk;
  }

  // Every "*.so" file below folder, in path byte order; nothing for a missing folder.
  static std::vector<fs::path> ModuleFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    // With the error code the iterator does not throw: unreadable folders are skipped, and another
    // error ends the search with the files found so far. Links to folders are not followed.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().extension() == ".so") files.push_back(it->path());
    }
    // Compared as strings because fs::path compares folder by folder. As strings "a-b/x.so" comes
    // before "a/x.so", since '-' sorts before '/'; as paths it would be the other way round.
    // Directory order varies between systems, so the sort also keeps the load order stable.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
    return files;
  }

  // Flushes standard output first, so the error follows the lines of the steps that led to it.
  int SceneFault(const SceneError& e) {
    Flush();
    std::cerr << e.Format() << "\n";
    return kExitUsage;
  }

  // Parses the scene, builds the document and makes it the host's active one before plug-in tags
  // hear of it, so their code finds it during the load message. scene_ is kept because "run" still
  // needs its actions and errors need its path; refs_ is kept for later name lookups and for
  // saving.
  int LoadScene() {
    ParseResult p = LoadSceneFile(opt_.scene);
    if (!p.scene) return SceneFault(p.error);
    scene_ = std::move(*p.scene);
    BuildResult b = BuildDocument(scene_);
    if (b.doc == nullptr) return SceneFault(b.error);
    doc_ = b.doc;
    refs_ = std::move(b.refs);
    host::Host::Get().activeDocument = doc_;
    // A host tells every tag that its document was loaded.
    for (BaseTag* t : host::CollectTags(doc_))
      if (IsPluginTag(t)) host::UserDocumentInfo(t, MSG_DOCUMENTINFO_TYPE_LOAD);
    ShowAttributes();
    Flush();
    return kExitOk;
  }

  void Finish() {
    // The order matters throughout. Freeing documents and unloading modules run plug-in code that
    // may still log, hence the second Flush. The status callback is removed last, while status_
    // still exists, because g_status would otherwise point into a destroyed session.
    if (finished_) return;
    finished_ = true;
    Flush();
    // Tags run their module's code until they are freed: documents go before the modules.
    host::DeleteAllDocuments();
    doc_ = nullptr;
    host::Host::Get().activeDocument = nullptr;
    loader_.UnloadAll();
    Flush();
    host::Host::Get().records.onStatus = nullptr;
    g_status = nullptr;
  }

  // The attribute manager shows the selected tag: its description is built as a host's interface would.
  void ShowAttributes() {
    if (doc_ == nullptr) return;
    if (BaseTag* t = doc_->GetActiveTag(); t != nullptr && IsPluginTag(t)) host::QueryDescription(t);
  }

  void Flush() {
    // The records are left in place and the counters remember how far each list was printed, so
    // repeated calls print just what is new. Lines come out grouped by kind, not in the order in
    // which different kinds arose. Ending the status line afterwards makes later progress start on
    // a fresh one.
    host::Records& r = host::Host::Get().records;
    for (; console_ < r.console.size(); ++console_) Line("[console] " + r.console[console_].GetUtf8());
    for (; warnings_ < r.warnings.size(); ++warnings_) Line("[host] " + r.warnings[warnings_]);
    for (; dialogs_ < r.dialogs.size(); ++dialogs_) {
      const host::DialogRecord& d = r.dialogs[dialogs_];
      std::string s = "[dialog] " + d.kind + " " + Quote(d.text.GetUtf8());
      const Bool shown = d.kind == "message" || d.kind == "error";  // nothing to answer
      if (d.kind == "question") s += d.answer ? " -> yes" : " -> no";
      else if (!shown) s += d.answer ? " -> " + Quote(d.reply.GetUtf8()) : " -> cancelled";
      Line(s);
    }
    for (; web_ < r.openedHtml.size(); ++web_) Line("[web] " + r.openedHtml[web_].GetUtf8());
    for (; folders_ < r.shownFolders.size(); ++folders_) Line("[folder] " + r.shownFolders[folders_].GetString().GetUtf8());
    status_.End();
    std::cout << std::flush;
  }

  void Line(const std::string& s) {
    status_.End();
    std::cout << s << "\n";
  }

  // Prints a row for each camera with at least one plug-in tag, as the document stands now; the
  // caller must have evaluated the frame. The header goes to standard output once per session,
  // however many plays there are, while the CSV file got its own in Run.
  void Rows(Int32 frame) {
    for (BaseObject* op : host::CollectObjects(doc_)) {
      if (op->GetType() != Ocamera) continue;
      Bool tagged = false;
      for (BaseTag* t = op->GetFirstTag(); t != nullptr && !tagged; t = t->GetNext()) tagged = IsPluginTag(t);
      if (!tagged) continue;
      CameraRow row;
      row.camera = op->GetName().GetUtf8();
      row.frame = frame;
      // The global matrix is used, so a camera below a moving parent reports where it really is.
      // Its angles come in radians and are turned into degrees: PI / 2 becomes 90.
      const Matrix mg = op->GetMg();
      row.position = mg.off;
      row.rotationDeg = MatrixToHPB(mg) * (180.0 / PI);
      GeData d;
      // If the camera does not give a parameter, the row keeps CameraRow's initial value.
      if (op->GetParameter(DescID(CAMERA_FOCAL_LENGTH), d)) row.focal = d.GetFloat();
      if (op->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), d)) row.focus = d.GetFloat();
      if (!rowHeader_) {
        Line(CsvHeader());
        rowHeader_ = true;
      }
      const std::string line = CsvLine(row);
      Line(line);
      if (csvOpen_) csv_ << line << "\n";
    }
  }

  // Evaluates the frames of each run in order, both ends included and in either direction: 3:0
  // gives 3, 2, 1, 0. With no runs it covers the document's range. Flushing between evaluation and
  // Rows puts a frame's log lines ahead of its rows.
  int Play(const std::vector<FrameRun>& given) {
    std::vector<FrameRun> runs = given;
    if (runs.empty()) {
      const Int32 fps = doc_->GetFps();
      runs.push_back({doc_->GetMinTime().GetFrame(fps), doc_->GetMaxTime().GetFrame(fps)});
    }
    for (const FrameRun& r : runs) {
      const Int32 dir = r.last >= r.first ? 1 : -1;
      // The loop leaves when it reaches the last frame, before stepping on, and counts in Int64,
      // so a run ending at the largest or smallest Int32 does not overflow.
      for (Int64 f = r.first;; f += dir) {
        const Int32 frame = static_cast<Int32>(f);
        host::EvaluateFrame(doc_, frame);
        Flush();
        Rows(frame);
        if (frame == r.last) break;
      }
    }
    return kExitOk;
  }

  // Reports the fault at the action's own place in the scene file.
  int ActionFault(const Action& a, const std::string& what) {
    SceneError e;
    e.file = scene_.path;
    e.where = a.where;
    e.message = what;
    return SceneFault(e);
  }

  BaseTag* Tag(const Action& a, std::string* err) {
    // The index is built anew for each lookup, because actions can add, delete or bring back
    // objects and an older one could hold pointers to objects that are gone.
    const ObjectIndex index(doc_, refs_);
    return FindTag(doc_, index, a.tag, err);
  }

  std::string TagText(BaseTag* t) {
    BaseObject* op = t->GetObject();
    return Quote(t->GetName().GetUtf8()) + " on " + (op != nullptr ? Quote(op->GetName().GetUtf8()) : "no object");
  }

  // Short-form numbers take the parameter's type from the tag's description.
  GeData ValueFor(BaseTag* tag, const Param& p, std::string* err, Bool* ok) {
    const ObjectIndex index(doc_, refs_);
    GeData out;
    *ok = ResolveValue(doc_, index, p.value, ParamType(tag, p.id), &out, err);
    return out;
  }

  // Carries out one action as a user would. Actions on a tag find and select it first. The
  // action's line is printed before the final Flush, so the console and dialog lines it caused
  // follow it; Play prints its own frame by frame.
  int Do(const Action& a) {
    using K = Action::Kind;
    host::Host& h = host::Host::Get();
    std::string err;
    BaseTag* tag = nullptr;
    // A dump or document information names a tag only optionally; without one tag stays null and
    // those cases go over the document's plug-in tags.
    const Bool needsTag = a.kind == K::Button || a.kind == K::Set || a.kind == K::DoubleClick ||
                          a.kind == K::Drop || a.kind == K::Icon || (a.kind == K::DocInfo && a.tag.given) ||
                          (a.kind == K::Dump && a.tag.given);
    if (needsTag) {
      tag = Tag(a, &err);
      if (tag == nullptr) return ActionFault(a, err);
      // The user selects the tag to act on it, and the attribute manager shows it.
      if (a.kind != K::Dump) {
        doc_->SetActiveTag(tag);
        ShowAttributes();
        Flush();
      }
    }
    int rc = kExitOk;
    switch (a.kind) {
      case K::Play:
        rc = Play(a.frames);
        break;
      case K::Goto:
        rc = Play({{a.frame, a.frame}});
        break;
      case K::Command: {
        Int32 id = a.commandId;
        if (!a.commandName.empty()) {
          // "Camera" is the built-in command, but a loaded plug-in command with the same name
          // replaces it. If several share the name, the last one visited wins. An id still 0
          // afterwards means that nothing matched.
          if (a.commandName == "Camera") id = Ocamera;
          for (const auto& [cid, c] : h.commandPlugins)
            if (c.name.GetUtf8() == a.commandName) id = cid;
          if (id == 0) return ActionFault(a, "no command named \"" + a.commandName + "\" is loaded");
        } else if (id != Ocamera && h.commandPlugins.count(id) == 0) {
          return ActionFault(a, "no command with id " + std::to_string(id) + " is loaded");
        }
        Line("[action] command " + std::to_string(id));
        host::RunCommand(id, 0);
        break;
      }
      case K::Button: {
        const Bool r = host::UserPressButton(tag, DescID(a.id));
        Line("[action] button " + std::to_string(a.id) + " of " + TagText(tag) + (r ? "" : " -> false"));
        break;
      }
      case K::Set:
        for (const Param& p : a.params) {
          Bool ok = false;
          // Resolved one at a time, after the earlier parameters are set, since the type is read
          // from the tag's description at that moment. A bad value stops the action at that
          // value's place in the file, and parameters set before it keep their new values.
          const GeData v = ValueFor(tag, p, &err, &ok);
          if (!ok) return SceneFault({scene_.path, p.value.where, err});
          const Bool r = host::UserSetParameter(tag, DescID(p.id), v);
          Line("[action] set " + std::to_string(p.id) + " = " + ValueText(v, doc_) + " on " + TagText(tag) +
               (r ? "" : " -> false"));
        }
        break;
      case K::DoubleClick: {
        const Bool r = host::UserDoubleClick(tag);
        Line("[action] double-click " + TagText(tag) + (r ? "" : " -> false"));
        break;
      }
      case K::Drop: {
        const ObjectIndex index(doc_, refs_);
        std::vector<BaseObject*> objs;
        for (const std::string& n : a.objects) {
          BaseObject* op = index.Find(n, &err);
          if (op == nullptr) return ActionFault(a, err);
          objs.push_back(op);
        }
        // The keys given with a drop hold for that drop alone and are restored afterwards. A key
        // left out keeps the state an earlier "input" action gave it: with shift held from before
        // and "ctrl": true here, both are down during the drop.
        const Int32 before = h.script.qualifiers;
        Int32 q = before;
        if (a.shift) q = *a.shift ? (q | QSHIFT) : (q & ~QSHIFT);
        if (a.ctrl) q = *a.ctrl ? (q | QCTRL) : (q & ~QCTRL);
        h.script.qualifiers = q;
        const host::DropResult r = host::UserDropObjects(tag, objs);
        h.script.qualifiers = before;
        // The tag may accept while the objects are held over it or when they are released; either
        // one counts.
        const Bool accepted = ((r.flagsHeld | r.flagsReleased) & DRAG_ACCEPT) != 0;
        Line("[action] drop " + std::to_string(objs.size()) + " object(s) on " + TagText(tag) +
             (accepted ? " -> accepted" : " -> refused"));
        break;
      }
      case K::Answer:
        // Answers are added at the end of the queues, so several "answer" actions add up. An empty
        // optional stands for cancelling that dialog.
        for (Bool q : a.questions) h.script.questions.push_back(q);
        for (const auto& r : a.renames)
          h.script.renames.push_back(r ? std::optional<String>(String(*r)) : std::nullopt);
        for (const auto& f : a.folders)
          h.script.folders.push_back(f ? std::optional<Filename>(Filename(String(*f))) : std::nullopt);
        break;
      case K::Input:
        // Unlike the keys of a drop, these stay in force until another "input" changes them.
        // Fields left out are not touched.
        if (a.shift) h.script.qualifiers = *a.shift ? (h.script.qualifiers | QSHIFT) : (h.script.qualifiers & ~QSHIFT);
        if (a.ctrl) h.script.qualifiers = *a.ctrl ? (h.script.qualifiers | QCTRL) : (h.script.qualifiers & ~QCTRL);
        if (a.mouse) h.script.mouseDown = *a.mouse;
        if (a.fails) h.faults.inputStateFails = *a.fails;
        break;
      case K::DocInfo:
        if (tag != nullptr) {
          host::UserDocumentInfo(tag, a.id);
        } else {
          for (BaseTag* t : host::CollectTags(doc_))
            if (IsPluginTag(t)) host::UserDocumentInfo(t, a.id);
        }
        Line("[action] document information " + std::to_string(a.id));
        break;
      case K::Icon: {
        const Int32 icon = host::UserRequestIcon(tag);
        Line("[action] icon of " + TagText(tag) + " -> " + (icon != 0 ? std::to_string(icon) : "none"));
        break;
      }
      case K::Delete: {
        const ObjectIndex index(doc_, refs_);
        BaseObject* op = index.Find(a.objects[0], &err);
        if (op == nullptr) return ActionFault(a, err);
        host::UserDeleteObject(op);
        // Uses the name from the action rather than from op, so the object is not read after it
        // was deleted.
        Line("[action] delete " + Quote(a.objects[0]));
        break;
      }
      case K::Save:
        rc = Save(a.file);
        break;
      case K::Undo:
        Line(std::string("[action] undo") + (host::Undo(doc_) ? "" : " -> nothing to undo"));
        break;
      case K::Redo:
        Line(std::string("[action] redo") + (host::Redo(doc_) ? "" : " -> nothing to redo"));
        break;
      case K::Dump:
        rc = Dump(a.tag, a.where, !a.tag.given);
        break;
    }
    // An action may have changed the selected tag or its parameters, so the description is built
    // again, and the Flush after it also prints what that logged.
    ShowAttributes();
    Flush();
    return rc;
  }

  // Writes the document as it is now, including changes made by actions. Things the capture warns
  // about are printed but do not stop the save; a failed write gives kExitFailed.
  int Save(const std::string& path) {
    std::vector<std::string> warnings;
    const SceneFile s = CaptureDocument(doc_, &warnings, &refs_);
    for (const std::string& w : warnings) Line("[warning] " + w);
    std::string err;
    if (!SaveSceneFile(s, path, &err)) {
      Flush();
      std::cerr << "vchost: " << err << "\n";
      return kExitFailed;
    }
    Line("[saved] " + path);
    return kExitOk;
  }

  // With all set, ref is ignored and a document without plug-in tags prints nothing and still
  // succeeds. Otherwise ref must name one tag.
  int Dump(const TagRef& ref, const Where& where, Bool all) {
    std::vector<BaseTag*> tags;
    if (all) {
      for (BaseTag* t : host::CollectTags(doc_))
        if (IsPluginTag(t)) tags.push_back(t);
    } else {
      std::string err;
      BaseTag* t = FindTag(doc_, ObjectIndex(doc_, refs_), ref, &err);
      if (t == nullptr) {
        // An empty pointer means there is no place in the scene file to name, so the message
        // refers to the --tag option.
        if (where.pointer.empty()) {
          Flush();
          std::cerr << "vchost: --tag " << ref.object << ": " << err << "\n";
          return kExitUsage;
        }
        return SceneFault({scene_.path, where, err});
      }
      tags.push_back(t);
    }
    for (BaseTag* t : tags) {
      BaseContainer* bc = t->GetDataInstance();
      Line("tag " + TagText(t) + " (type " + std::to_string(t->GetType()) + "), " +
           std::to_string(bc != nullptr ? bc->GetCount() : 0) + " entries");
      // Written directly because the text already ends its own lines; the Line call just before
      // has closed an open status line.
      if (bc != nullptr) std::cout << FormatContainer(*bc, doc_);
    }
    return kExitOk;
  }
};

}  // namespace

// The session is destroyed on return, so documents are freed and modules unloaded when the caller
// gets the exit code. What teardown logs is printed, but it does not change that code.
int RunSession(const Options& opt) {
  Session s(opt);
  return s.Run();
}

}  // namespace vchost
