// A vchost session: the host installed, the modules loaded, the scene's document built and acted on.
#include "session.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "host/host.h"
#include "host/hyperfile.h"
#include "host/loader.h"
#include "host/scene.h"
#include "output.h"
#include "printouts.h"
#include "scene_doc.h"

namespace vchost {

namespace fs = std::filesystem;

namespace {

// The folder holding the running executable (plugins/ sits beside it).
fs::path ExecutableFolder() {
  // If the link cannot be read, the current folder stands in. The error_code forms keep either
  // lookup from throwing.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

// Points at the running session's status_ from Start to Finish. It is the one link between the two
// callbacks below and the session, so two sessions alive at once would share it.
StatusLine* g_status = nullptr;  // the host calls a plain function pointer

// Any value is drawn, a negative one too (a bake over negative frames starts below 0 %).
void OnStatus(Int32 percent) {
  if (g_status == nullptr) return;
  g_status->Value(percent);
  // Flushed at once so that progress shows while the host is still busy.
  std::cout << std::flush;
}

void OnStatusClear() {
  if (g_status == nullptr) return;
  g_status->Clear();
  std::cout << std::flush;
}

class Session {
 public:
  explicit Session(const Options& opt) : opt_(opt) {}
  // The destructor's body runs before the members are destroyed, so Finish can still print through
  // status_ and unload through loader_.
  ~Session() { Finish(); }

  int Run() {
    if (!opt_.csv.empty()) {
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
      if (!scene_.actions.empty())
        Line("[warning] play does not carry out the scene's " + std::to_string(scene_.actions.size()) +
             " action(s); run does");
      rc = Play(opt_.frames);
    } else if (opt_.command == "run") {
      for (size_t i = 0; i < scene_.actions.size() && rc == kExitOk; ++i) rc = Do(scene_.actions[i]);
      if (rc == kExitOk) UnusedAnswers();
    } else if (opt_.command == "save") {
      rc = Save(opt_.out);
    } else {  // dump
      TagRef ref;
      ref.given = !opt_.tag.empty();
      ref.object = opt_.tag;
      rc = Dump(ref, Where{}, !ref.given);
    }
    Flush();
    if (csvOpen_) csv_.flush();
    if (rc == kExitOk && csvOpen_ && !csv_) {
      std::cerr << "vchost: cannot write " << opt_.csv << "\n";
      rc = kExitFailed;
    }
    // A reader that stopped early (a pipe into head) costs the output, not the run: the CSV file is whole.
    if (rc == kExitOk && !std::cout) {
      std::cerr << "vchost: the output was closed early" << (csvOpen_ ? "; every row is in " + opt_.csv : "") << "\n";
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
  Bool nonFinite_ = false;  // a row with NaN or infinity was warned of
  std::ofstream csv_;
  Bool csvOpen_ = false;
  Bool finished_ = false;
  // Told whether the output is a terminal, as opposed to a file or a pipe.
  StatusLine status_{std::cout, isatty(STDOUT_FILENO) != 0};
  // How much of each record list has been printed.
  size_t console_ = 0, warnings_ = 0, dialogs_ = 0, web_ = 0, folders_ = 0;

  int Start() {
    host::Host& h = host::Host::Get();
    h.Install();
    // The overrides are in place before the first module is loaded below; set later, they would
    // miss whatever a module reads while it loads.
    if (opt_.prefs) h.env.prefsFolder = Filename(String(fs::absolute(*opt_.prefs).lexically_normal().string()));
    if (opt_.hostVersion) h.env.version = *opt_.hostVersion;
    if (opt_.edition) h.env.edition = *opt_.edition;
    if (opt_.os) h.env.os = *opt_.os;
    // Flush prints the recorded console lines itself, with a prefix, so the host is told not to
    // echo them.
    h.records.echoConsole = false;
    g_status = &status_;
    h.records.onStatus = &OnStatus;
    h.records.onStatusClear = &OnStatusClear;

    // --modules replaces both usual folders, so a scratch copy of a module runs alone.
    std::vector<Filename> folders;
    if (opt_.modules) {
      if (!fs::is_directory(*opt_.modules)) {
        std::cerr << "vchost: --modules " << *opt_.modules << ": no such folder\n";
        return kExitUsage;
      }
      folders.push_back(Filename(String(fs::absolute(*opt_.modules).lexically_normal().string())));
    } else {
      // Without --modules the folder beside the executable comes first, then the user's. Neither
      // is checked here, while a folder named in an option must exist or the run ends with
      // kExitUsage.
      folders = {Filename(String((ExecutableFolder() / "plugins").string())), h.env.UserPluginsFolder()};
    }
    // These folders are added after the ones above, whether or not --modules was given.
    for (const std::string& d : opt_.pluginDirs) {
      if (!fs::is_directory(d)) {
        std::cerr << "vchost: --plugins " << d << ": no such folder\n";
        return kExitUsage;
      }
      folders.push_back(Filename(String(fs::absolute(d).lexically_normal().string())));
    }
    // One module at a time, so each one's console lines follow its name.
    for (const Filename& f : folders) {
      for (const Filename& file : host::ModuleLoader::ModuleFiles(f)) {
        std::string err;
        // A module that fails to load is reported and passed over; the others still load and Start
        // still succeeds. The Flush before the message brings out what was recorded up to then.
        if (!loader_.Load(file, &err)) {
          Flush();
          std::cerr << "vchost: " << err << "\n";
          continue;
        }
        Line("[module] " + file.GetString().GetUtf8());
        Flush();
      }
    }
    return kExitOk;
  }

  // Takes the error by value because PlaceError gets a pointer to it and may fill it in before it
  // is formatted. Pending output is flushed first, so the fault comes after what led to it. The
  // result is always kExitUsage, which callers return as it is.
  int SceneFault(SceneError e) {
    PlaceError(scene_, &e);
    Flush();
    std::cerr << e.Format() << "\n";
    return kExitUsage;
  }

  int LoadScene() {
    ParseResult p = LoadSceneFile(opt_.scene);
    if (!p.scene) return SceneFault(p.error);
    scene_ = std::move(*p.scene);
    // The document holds the objects now; their model would only double what a large scene costs.
    BuildResult b = MoveIntoDocument(&scene_);
    if (b.doc == nullptr) return SceneFault(b.error);
    doc_ = b.doc;
    refs_ = std::move(b.refs);
    for (const SceneError& w : b.warnings) Line("[warning] " + w.Format());
    host::Host::Get().activeDocument = doc_;
    // A host tells the tags of a loaded document that it was loaded; a tag the scene adds new comes
    // after the load, as a user adds it, and hears nothing of it.
    for (BaseTag* t : b.loaded)
      if (IsPluginTag(t)) host::UserDocumentInfo(t, MSG_DOCUMENTINFO_TYPE_LOAD);
    ShowAttributes();
    Flush();
    return kExitOk;
  }

  // Scripted answers that no dialog asked for: most often an answer given after the action whose
  // dialog it was meant for.
  void UnusedAnswers() {
    const host::UserScript& sc = host::Host::Get().script;
    std::string left;
    auto add = [&](size_t n, const char* what) {
      if (n != 0) left += (left.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    };
    add(sc.questions.size(), sc.questions.size() == 1 ? "question" : "questions");
    add(sc.renames.size(), sc.renames.size() == 1 ? "rename" : "renames");
    add(sc.folders.size(), sc.folders.size() == 1 ? "folder" : "folders");
    if (!left.empty())
      Line("[warning] scripted answers that no dialog used: " + left +
           " (an answer goes before the action whose dialog it answers)");
  }

  void Finish() {
    // Makes a second call harmless.
    if (finished_) return;
    finished_ = true;
    Flush();
    // Tags run their module's code until they are freed: documents go before the modules.
    host::DeleteAllDocuments();
    doc_ = nullptr;
    host::Host::Get().activeDocument = nullptr;
    loader_.UnloadAll();
    // Freeing the tags and unloading the modules can add records too, so they are printed once
    // more here.
    Flush();
    // The callbacks go last because code run during the teardown may still report status. They
    // must not outlast the session, since g_status points into it.
    host::Host::Get().records.onStatus = nullptr;
    host::Host::Get().records.onStatusClear = nullptr;
    g_status = nullptr;
  }

  // The attribute manager shows the selected tag: its description is built as a host's interface would.
  void ShowAttributes() {
    if (doc_ == nullptr) return;
    // With no selection, or with a tag that is not from a plugin, nothing is queried.
    if (BaseTag* t = doc_->GetActiveTag(); t != nullptr && IsPluginTag(t)) host::QueryDescription(t);
  }

  // Prints what was recorded since the last call. The lists are not emptied; each has a counter of
  // the entries already printed, so the lists must not shrink while the session runs. Within one
  // call the kinds come out one after another, console lines first, so the order between kinds is
  // not kept. Frequent calls keep output near its cause.
  void Flush() {
    host::Records& r = host::Host::Get().records;
    for (; console_ < r.console.size(); ++console_) Line("[console] " + r.console[console_].GetUtf8());
    for (; warnings_ < r.warnings.size(); ++warnings_) Line("[host] " + r.warnings[warnings_]);
    for (; dialogs_ < r.dialogs.size(); ++dialogs_) {
      const host::DialogRecord& d = r.dialogs[dialogs_];
      std::string s = "[dialog] " + d.kind + " " + Quote(d.text.GetUtf8());
      // Messages and errors get no suffix, a question ends in yes or no, and other kinds show the
      // quoted reply or "cancelled".
      const Bool shown = d.kind == "message" || d.kind == "error";  // nothing to answer
      if (d.kind == "question")
        s += d.answer ? " -> yes" : " -> no";
      else if (!shown)
        s += d.answer ? " -> " + Quote(d.reply.GetUtf8()) : " -> cancelled";
      Line(s);
    }
    for (; web_ < r.openedHtml.size(); ++web_) Line("[web] " + r.openedHtml[web_].GetUtf8());
    for (; folders_ < r.shownFolders.size(); ++folders_)
      Line("[folder] " + r.shownFolders[folders_].GetString().GetUtf8());
    status_.End();
    std::cout << std::flush;
  }

  void Line(const std::string& s) {
    // Ends the status line first, so that the text does not land on it. This does not flush;
    // callers do where it matters.
    status_.End();
    std::cout << s << "\n";
  }

  void Rows(Int32 frame) {
    for (BaseObject* op : host::CollectObjects(doc_)) {
      if (op->GetType() != Ocamera) continue;
      Bool tagged = false;
      for (BaseTag* t = op->GetFirstTag(); t != nullptr && !tagged; t = t->GetNext()) tagged = IsPluginTag(t);
      if (!tagged) continue;
      CameraRow row;
      row.camera = op->GetName().GetUtf8();
      row.frame = frame;
      const Matrix mg = op->GetMg();
      row.position = mg.off;
      row.rotationDeg = MatrixToHPB(mg) * (180.0 / PI);
      GeData d;
      if (op->GetParameter(DescID(CAMERA_FOCAL_LENGTH), d)) row.focal = d.GetFloat();
      if (op->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), d)) row.focus = d.GetFloat();
      if (!rowHeader_) {
        Line(CsvHeader());
        rowHeader_ = true;
      }
      // Once a run: a camera gone to NaN or infinity stays there, and every later row would say so again.
      const Float values[] = {row.position.x,    row.position.y,    row.position.z, row.rotationDeg.x,
                              row.rotationDeg.y, row.rotationDeg.z, row.focal,      row.focus};
      if (!nonFinite_ && std::any_of(std::begin(values), std::end(values), [](Float v) { return !std::isfinite(v); })) {
        nonFinite_ = true;
        Line("[warning] " + Quote(row.camera) + " at frame " + std::to_string(frame) +
             ": a value is not finite (given in the wrong unit? scenes take fractions for percent and radians for "
             "degrees); later rows are not warned of");
      }
      // Each row leaves at once, so an interrupted run keeps what it printed.
      const std::string line = CsvLine(row);
      Line(line);
      std::cout << std::flush;
      if (csvOpen_) csv_ << line << "\n" << std::flush;
    }
  }

  int Play(const std::vector<FrameRun>& given) {
    std::vector<FrameRun> runs = given;
    // Without given runs the document's own range is played, converted to frames at its frame
    // rate.
    if (runs.empty()) {
      const Int32 fps = doc_->GetFps();
      runs.push_back({doc_->GetMinTime().GetFrame(fps), doc_->GetMaxTime().GetFrame(fps)});
    }
    for (const FrameRun& r : runs) {
      // A run may go backwards: 10 to 8 evaluates 10, 9, 8. The loop has no end condition of its
      // own; it stops after the frame that equals r.last, so a run of 5 to 5 evaluates one frame.
      const Int32 dir = r.last >= r.first ? 1 : -1;
      for (Int64 f = r.first;; f += dir) {
        const Int32 frame = static_cast<Int32>(f);
        host::EvaluateFrame(doc_, frame);
        // Before the rows, so that what the modules printed during a frame stands above that
        // frame's values.
        Flush();
        Rows(frame);
        if (frame == r.last) break;
      }
    }
    return kExitOk;
  }

  // Reports a fault at the action's own place in the scene file and returns the exit code for Do
  // to pass on.
  int ActionFault(const Action& a, const std::string& what) {
    SceneError e;
    e.file = scene_.path;
    e.where = a.where;
    e.message = what;
    return SceneFault(e);
  }

  BaseTag* Tag(const Action& a, std::string* err) {
    // The index is built anew for each lookup because earlier actions may have added, renamed or
    // deleted objects.
    const ObjectIndex index(doc_, refs_);
    return FindTag(doc_, index, a.tag, err);
  }

  std::string TagText(BaseTag* t) {
    BaseObject* op = t->GetObject();
    // A tag may sit on no object, so op is tested before its name is read.
    return Quote(t->GetName().GetUtf8()) + " on " + (op != nullptr ? Quote(op->GetName().GetUtf8()) : "no object");
  }

  // A warning with its place in the scene file.
  void Warn(SceneError w) {
    PlaceError(scene_, &w);
    Line("[warning] " + w.Format());
  }

  int Do(const Action& a) {
    using K = Action::Kind;
    host::Host& h = host::Host::Get();
    std::string err;
    BaseTag* tag = nullptr;
    const Bool needsTag = a.kind == K::Button || a.kind == K::Set || a.kind == K::DoubleClick || a.kind == K::Drop ||
                          a.kind == K::Icon || (a.kind == K::DocInfo && a.tag.given) ||
                          (a.kind == K::Dump && a.tag.given) || a.kind == K::Interface || a.kind == K::Catalogue ||
                          a.kind == K::Preset;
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
          if (a.commandName == "Camera") id = Ocamera;
          for (const auto& [cid, c] : h.commandPlugins)
            if (c.name.GetUtf8() == a.commandName) id = cid;
          if (id == 0) return ActionFault(a, "no command named \"" + a.commandName + "\" is loaded");
        } else if (id != Ocamera && h.commandPlugins.count(id) == 0) {
          return ActionFault(a, "no command with id " + std::to_string(id) + " is loaded");
        }
        const auto named = h.commandPlugins.find(id);
        const std::string name = id == Ocamera ? "Camera" : named->second.name.GetUtf8();
        Line("[action] command " + std::to_string(id) + " " + Quote(name));
        const Int32 events = h.records.eventAdds;
        host::RunCommand(id, 0);
        // A host redraws after a command's EventAdd: the document is evaluated at its frame, so
        // what the command made takes its first evaluation now, not at the next played frame.
        if (h.records.eventAdds != events) host::Evaluate(doc_, doc_->GetTime());
        break;
      }
      case K::Button: {
        // A person cannot press a greyed button; a script may, when it says so.
        if (!a.force && !host::QueryEnabling(tag, EntryId(tag, a.id))) {
          Line("[action] button " + std::to_string(a.id) + " of " + TagText(tag) + " -> greyed, not pressed");
          break;
        }
        const Bool r = host::UserPressButton(tag, DescID(a.id));
        Line("[action] button " + std::to_string(a.id) + " of " + TagText(tag) + (r ? "" : " -> false"));
        break;
      }
      case K::Set: {
        const ObjectIndex index(doc_, refs_);
        for (const Param& p : a.params) {
          TagEdit edit;
          Where where;
          if (!ResolveTagEdit(doc_, index, tag, p, &edit, &where, &err)) return SceneFault({scene_.path, where, err});
          const std::string what =
              "[action] set " + std::to_string(p.id) + " = " + ValueText(edit.value, doc_) + " on " + TagText(tag);
          // A person cannot edit a greyed entry; a script may, when it says so.
          if (!a.force && !host::QueryEnabling(tag, edit.id)) {
            Line(what + " -> greyed, not set");
            continue;
          }
          if (!edit.clamped.empty()) Warn({scene_.path, p.value.where, edit.clamped});
          const Bool r = host::UserSetParameter(tag, DescID(p.id), edit.value);
          Line(what + (r ? "" : " -> false"));
        }
        break;
      }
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
        const Int32 before = h.script.qualifiers;
        Int32 q = before;
        if (a.shift) q = *a.shift ? (q | QSHIFT) : (q & ~QSHIFT);
        if (a.ctrl) q = *a.ctrl ? (q | QCTRL) : (q & ~QCTRL);
        h.script.qualifiers = q;
        const host::DropResult r = host::UserDropObjects(tag, objs);
        h.script.qualifiers = before;
        const Bool accepted = ((r.flagsHeld | r.flagsReleased) & DRAG_ACCEPT) != 0;
        Line("[action] drop " + std::to_string(objs.size()) + " object(s) on " + TagText(tag) +
             (accepted ? " -> accepted" : " -> refused"));
        break;
      }
      case K::Answer:
        for (Bool q : a.questions) h.script.questions.push_back(q);
        for (const auto& r : a.renames)
          h.script.renames.push_back(r ? std::optional<String>(String(*r)) : std::nullopt);
        for (const auto& f : a.folders)
          h.script.folders.push_back(f ? std::optional<Filename>(Filename(String(*f))) : std::nullopt);
        break;
      case K::Input:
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
        Line("[action] delete " + Quote(a.objects[0]));
        break;
      }
      case K::Save:
        rc = Save(a.file, &a);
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
      case K::Interface: {
        std::string text;
        if (!InterfaceText(tag, doc_, a.entry ? &*a.entry : nullptr, &text, &err)) return ActionFault(a, err);
        Line("interface of " + TagText(tag));
        std::cout << text;  // Line closed the status line
        break;
      }
      case K::Objects:
        status_.End();
        std::cout << ObjectsText(doc_);
        break;
      case K::Catalogue:
        rc = Catalogue(a, tag);
        break;
      case K::Preset:
        rc = ChoosePreset(a, tag);
        break;
    }
    ShowAttributes();
    Flush();
    return rc;
  }

  // The description's ID of the node's entry id (with its data type), or the plain id.
  static DescID EntryId(BaseList2D* node, Int32 id) {
    // Looks at single-level IDs and takes the first that matches.
    const host::DescQuery q = host::QueryDescription(node);
    for (const host::DescEntry& e : q.entries)
      if (e.id.GetDepth() == 1 && e.id[0].id == id) return e.id;
    return DescID(id);
  }

  static std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // The menu entry whose text is `text` (the catalogue's "Category" and "Preset"), or null.
  static const host::DescEntry* Menu(const host::DescQuery& q, const std::string& text) {
    // The result points into q.entries, so q must stay alive and unchanged while it is used. The
    // first match wins.
    for (const host::DescEntry& e : q.entries) {
      if (!e.attributes || e.id.GetDepth() != 1) continue;
      // An entry counts as a menu if its attributes hold a container of choices under DESC_CYCLE;
      // other entries with the same name are passed over.
      if (e.attributes->GetData(DESC_CYCLE).GetType() != DA_CONTAINER) continue;
      if (Trimmed(e.attributes->GetString(DESC_NAME).GetUtf8()) == text) return &e;
    }
    return nullptr;
  }

  // The catalogue as the two menus show it: the categories, the selected category's presets,
  // and the preset applied (the Preset menu's selected entry).
  int Catalogue(const Action& a, BaseTag* tag) {
    // Kept in a local for the whole method because category and preset point into it.
    const host::DescQuery q = host::QueryDescription(tag);
    const host::DescEntry* category = Menu(q, "Category");
    const host::DescEntry* preset = Menu(q, "Preset");
    if (category == nullptr || preset == nullptr)
      return ActionFault(a, TagText(tag) + " has no \"Category\" and \"Preset\" menus");
    Line("catalogue of " + TagText(tag));
    for (const host::DescEntry* m : {category, preset}) {
      std::string text, err;
      const Int32 id = m->id[0].id;
      if (!InterfaceText(tag, doc_, &id, &text, &err)) return ActionFault(a, err);
      std::cout << text;
    }
    GeData chosen;
    tag->GetParameter(DescID(preset->id[0].id), chosen);
    // The choices are keyed by the value each one stands for, so the tag's current value looks up
    // its text directly.
    const String applied = preset->attributes->GetContainer(DESC_CYCLE).GetString(chosen.GetInt32());
    Line("applied: " + Quote(applied.GetUtf8()));
    return kExitOk;
  }

  static constexpr int kGreyed = -1;  // choose's answer for a greyed menu: reported, nothing set

  // A user's choice from the menus: the category first (its build lists its presets), then the
  // preset, each set as the set action sets a value; the description build applies the choice.
  int ChoosePreset(const Action& a, BaseTag* tag) {
    auto choose = [&](const char* menu, const std::string& wanted) -> int {
      const host::DescQuery q = host::QueryDescription(tag);
      const host::DescEntry* m = Menu(q, menu);
      if (m == nullptr) return ActionFault(a, TagText(tag) + " has no \"" + menu + "\" menu");
      const BaseContainer cycle = m->attributes->GetContainer(DESC_CYCLE);
      Int32 id = 0;
      const GeData* d = nullptr;
      std::string choices;
      for (Int32 i = 0; cycle.GetIndex(i, &id, &d); ++i) {
        const std::string text = d->GetString().GetUtf8();
        if (Trimmed(text) == wanted && !wanted.empty()) {
          if (!a.force && !host::QueryEnabling(tag, m->id)) {
            Line("[action] set " + std::to_string(m->id[0].id) + " = " + std::to_string(id) + " (" + Quote(text) +
                 ") on " + TagText(tag) + " -> greyed, not set");
            return kGreyed;
          }
          const Bool r = host::UserSetParameter(tag, DescID(m->id[0].id), GeData(id));
          Line("[action] set " + std::to_string(m->id[0].id) + " = " + std::to_string(id) + " (" + Quote(text) +
               ") on " + TagText(tag) + (r ? "" : " -> false"));
          ShowAttributes();
          Flush();
          return kExitOk;
        }
        if (!text.empty()) choices += (choices.empty() ? "" : ", ") + Quote(text);
      }
      return ActionFault(a, std::string("the ") + menu + " menu has no entry \"" + wanted + "\" (" + choices + ")");
    };
    // A greyed Category menu leaves the Preset menu alone too: the choice is not made.
    if (int rc = choose("Category", a.category); rc != kExitOk) return rc == kGreyed ? kExitOk : rc;
    const int rc = choose("Preset", a.preset);
    return rc == kGreyed ? kExitOk : rc;
  }

  // The document written to path; action: the save action that asked for it (its place goes
  // with a failure), or null for the save command.
  int Save(const std::string& path, const Action* action = nullptr) {
    std::vector<std::string> warnings;
    const SceneFile s = CaptureDocument(doc_, &warnings, &refs_, true);  // written before the document changes
    for (const std::string& w : warnings) Line("[warning] " + w);
    std::string err;
    if (!SaveSceneFile(s, path, &err)) {
      Flush();
      if (action != nullptr) {
        SceneError e{scene_.path, action->where, err};
        PlaceError(scene_, &e);
        std::cerr << e.Format() << "\n";
      } else {
        std::cerr << "vchost: " << err << "\n";
      }
      return kExitFailed;
    }
    Line("[saved] " + path);
    return kExitOk;
  }

  int Dump(const TagRef& ref, const Where& where, Bool all) {
    std::vector<BaseTag*> tags;
    if (all) {
      for (BaseTag* t : host::CollectTags(doc_))
        if (IsPluginTag(t)) tags.push_back(t);
    } else {
      std::string err;
      BaseTag* t = FindTag(doc_, ObjectIndex(doc_, refs_), ref, &err);
      if (t == nullptr) {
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
      if (bc != nullptr) WriteContainer(std::cout, *bc, doc_);
    }
    return kExitOk;
  }
};

}  // namespace

// A preset file as the module reads it: its one container, entry by entry. The module's reader
// stops after the container, so bytes after it are only worth a warning.
int PrintPresetFile(const std::string& path) {
  constexpr Int32 kPresetIdent = 0x74656D70;  // 'temp', the identifier of preset files
  BaseContainer bc;
  std::string err;
  size_t trailing = 0;
  const std::string abs = fs::absolute(path).lexically_normal().string();
  if (!host::ReadHyperFileFront(Filename(String(abs)), kPresetIdent, &bc, &trailing, &err)) {
    std::cerr << "vchost: " << err << "\n";
    return kExitUsage;
  }
  std::cout << "preset " << Quote(path) << ", " << bc.GetCount() << " entries\n" << FormatContainer(bc, nullptr);
  if (trailing != 0) {
    std::cout << "[warning] " << trailing << (trailing == 1 ? " byte" : " bytes")
              << " after the container, which the module does not read\n";
  }
  return std::cout.flush() ? kExitOk : kExitFailed;
}

int RunSession(const Options& opt) {
  // A preset needs the host installed but no modules and no scene, so no Session is made.
  // opt.scene holds the preset's path in this case.
  if (opt.command == "preset") {
    host::Host::Get().Install();
    return PrintPresetFile(opt.scene);
  }
  Session s(opt);
  // The exit code is settled before the destructor runs Finish.
  return s.Run();
}

}  // namespace vchost
