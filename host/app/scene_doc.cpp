/*
 * Turns a parsed scene file into a live host document and a live document back into a scene file.
 * On the way in, every object is made and named before anything is resolved, so links can be
 * looked up in an ObjectIndex; tags follow, and the file's tag edits come last, after the host has
 * evaluated newly added tags. On the way out, objects are compared with a fresh one of their type
 * and mostly the differences are written. Trouble met while building travels as a thrown Fault and
 * becomes an error record or a false return at the outer functions.
 */
#include "scene_doc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <set>
#include <unordered_set>

#include "host/host.h"
#include "host/scene.h"
#include "output.h"
#include "printouts.h"

namespace vchost {

namespace {

// Object rotations given in degrees are multiplied by this before they are stored: 180 becomes PI.
// Rotations given as raw parameters skip it, being in radians already.
constexpr Float kDegToRad = PI / 180.0;

// The exception the resolving and building code throws. Build and ResolveValue catch it, so it
// does not leave this translation unit; throw it only from code that runs under one of them.
struct Fault {
  Where where;
  std::string message;
  // The value at fault is a container entry that takes its place from its container: where's
  // pointer is the rest of the way from that container, which adds its own (Rebase).
  Bool belowEntry = false;
};

std::string Utf8(const String& s) { return s.GetUtf8(); }

std::string TypeText(Int32 type) {
  const char* n = ObjectTypeName(type);
  return n != nullptr ? n : std::to_string(type);
}

// List order matters to the callers: the position in this vector is what TagRef's index counts,
// both when the active tag is captured and when FindTag looks one up.
std::vector<BaseTag*> TagsOf(BaseObject* op) {
  std::vector<BaseTag*> tags;
  for (BaseTag* t = op->GetFirstTag(); t != nullptr; t = t->GetNext()) tags.push_back(t);
  return tags;
}

// The wording completes Misfit's sentence after "not", so each text has to read as a noun phrase
// there. An integer in short form is a bare true or false in the file and is named as such.
const char* KindText(const Value& v) {
  using K = Value::Kind;
  switch (v.kind) {
    case K::None:
      return "nothing";
    case K::Int32:
      return v.shortForm ? "true or false" : "an integer";
    case K::Int64:
      return "a 64-bit integer";
    case K::Float:
      return "a number";
    case K::Vector:
      return "a vector";
    case K::Matrix:
      return "a matrix";
    case K::String:
      return "a text";
    case K::Filename:
      return "a file name";
    case K::Frames:
    case K::Time:
      return "a time";
    case K::Container:
      return "a container";
    case K::Link:
      return "a link";
    case K::Priority:
      return "a priority";
    case K::Spline:
      return "a spline";
  }
  return "a value";
}

// Both bounds are included. NaN fails because it equals nothing, itself included, and an infinity
// fails against a finite bound, so a number that passes can be cast to an integer type that holds
// lo and hi.
Bool Whole(Float f, Float lo, Float hi) { return std::floor(f) == f && f >= lo && f <= hi; }

// "nan", "inf" and "-inf" stand for those numbers wherever the format takes a number.
std::optional<Float> NonFiniteText(const Value& v) {
  // Only the bare text counts. A string given in its explicit form stays a text, even when it
  // reads "nan".
  if (v.kind != Value::Kind::String || !v.shortForm) return std::nullopt;
  const std::string t = v.data.GetString().GetUtf8();
  if (t == "nan") return std::numeric_limits<Float>::quiet_NaN();
  if (t == "inf") return std::numeric_limits<Float>::infinity();
  if (t == "-inf") return -std::numeric_limits<Float>::infinity();
  return std::nullopt;
}

// Why a parameter of the description's data type cannot hold the file's value; "" when it can.
// Nothing (null) fits every type, as it does today; types the check does not know take anything.
std::string Misfit(const Value& v, Int32 dtype) {
  using K = Value::Kind;
  if (v.kind == K::None) return "";
  // Read only behind a test that the kind is Float; the 0.0 for other kinds is never judged.
  const Float f = v.kind == K::Float ? v.data.GetFloat() : 0.0;
  const char* want = nullptr;
  switch (dtype) {
    case DTYPE_REAL:
      if (v.kind == K::Float || NonFiniteText(v)) return "";
      want = "a real takes a number";
      break;
    case DTYPE_LONG:
      // A bare 2.0 passes and is later cast to the integer 2, while 2.5 fails with "an integer
      // takes a whole number, not a number". The bounds are those of Int32, which keeps that cast
      // in range.
      if (v.kind == K::Int32 || (v.kind == K::Float && v.shortForm && Whole(f, -2147483648.0, 2147483647.0))) return "";
      // {"float": x} asks for a Float as such, as a module may store one (the tag writes 2.0 into 907).
      if (v.kind == K::Float && !v.shortForm) return "";
      want = "an integer takes a whole number";
      break;
    case DTYPE_BOOL:
      if (v.kind == K::Int32) return "";
      want = "a checkbox takes true or false";
      break;
    case DTYPE_TIME:
      // A bare whole number is read as a frame count. The bound of 1e15 lies under 2^53, so
      // doubles up to it hold whole numbers exactly, and it fits an Int64.
      if (v.kind == K::Frames || v.kind == K::Time || (v.kind == K::Float && v.shortForm && Whole(f, -1e15, 1e15)))
        return "";
      want = "a time takes whole frames or {\"seconds\": S}";
      break;
    case DTYPE_VECTOR:
      if (v.kind == K::Vector) return "";
      want = "a vector takes [x, y, z]";
      break;
    case DTYPE_STRING:
      if (v.kind == K::String) return "";
      want = "a text parameter takes a text";
      break;
    case DTYPE_FILENAME:
      if (v.kind == K::Filename || v.kind == K::String) return "";
      want = "a file name takes a text";
      break;
    case DTYPE_BASELISTLINK:
      if (v.kind == K::Link) return "";
      want = "a link takes {\"link\": \"OBJECT\"}";
      break;
    case CUSTOMDATATYPE_PRIORITY:
      if (v.kind == K::Priority) return "";
      want = "a priority takes {\"priority\": {...}}";
      break;
    case CUSTOMDATATYPE_SPLINE:
      if (v.kind == K::Spline) return "";
      want = "a spline takes {\"spline\": [...]}";
      break;
    case DTYPE_GROUP:
    case DTYPE_BUTTON:
    case DTYPE_SEPARATOR:
      // There is no accepting branch here: apart from null, which returned at the top, whatever
      // the file gives is refused.
      want = "a group, button or separator holds no value";
      break;
    default:
      return "";
  }
  return std::string(want) + ", not " + KindText(v);
}

// Declared ahead because containers and values resolve each other recursively. A dtype of 0 means
// that no description type is known, and the type check and its conversions are then skipped.
GeData ResolveOrThrow(const Value& v, const ObjectIndex& index, Int32 fps, Int32 dtype);

// A fault of container v's entry e, on its way out of v: the pointer from v on, and whole once v
// has a place of its own (an entry that takes its container's has none).
void Rebase(Fault* f, const Value& v, const Value::Entry& e) {
  // A fault whose pointer is already whole passes through untouched. Otherwise each container on
  // the way out puts its own part in front, so the pointer grows from the innermost entry
  // outwards.
  if (!f->belowEntry) return;
  f->where.pointer = Value::EntryPointer(v.where.Pointer(), e) + f->where.pointer;
  // While v has no place of its own either, the flag stays set and the container around v adds the
  // next part. The first container with a place ends the chain.
  f->belowEntry = v.where.Empty();
}

// A container value's entries, built in place: a tag's container is the largest thing a scene
// holds, and each copy of it on the way into the tag costs its whole size again.
BaseContainer ResolveContainer(const Value& v, const ObjectIndex& index, Int32 fps) {
  BaseContainer bc(v.containerId);
  for (const Value::Entry& e : v.entries) {
    try {
      // Entries are resolved with dtype 0, as no description is consulted for them: a 2.0 stays a
      // Float here, and the text "nan" stays a text.
      bc.SetData(e.id, ResolveOrThrow(e.value, index, fps, 0));
    } catch (Fault& f) {
      Rebase(&f, v, e);
      throw;
    }
  }
  return bc;
}

// As ResolveContainer, emptying v on the way: each block of its entries is freed once it is in
// the container, so the model and the container are not both held whole.
BaseContainer DrainContainer(Value& v, const ObjectIndex& index, Int32 fps) {
  // The entries are gone afterwards, also when a fault stops the work halfway, so v cannot be
  // resolved a second time. Its kind and containerId are not touched.
  BaseContainer bc(v.containerId);
#ifdef __GLIBC__
  // 32768 entries at roughly 64 bytes each give the 2 MB. The count is local to one call, so a
  // nested container starts its own from zero and a small one may never reach a trim.
  constexpr size_t kTrimEvery = 1u << 15;  // entries, about 2 MB of the model
  size_t drained = 0;
#endif
  v.entries.Drain([&](Value::Entry&& e) {
#ifdef __GLIBC__
    // The freed blocks are small and stay with the C allocator, which cannot give them to the
    // container's large arrays: hand their pages back now and then, or the model stays resident.
    if (++drained % kTrimEvery == 0) ::malloc_trim(0);
#endif
    // Nested containers are drained too rather than copied through ResolveContainer, which keeps
    // the saving at every depth. The catch adds this entry's part of the pointer before the fault
    // leaves the callback.
    try {
      if (e.value.kind == Value::Kind::Container)
        bc.SetData(e.id, GeData(DrainContainer(e.value, index, fps)));
      else
        bc.SetData(e.id, ResolveOrThrow(e.value, index, fps, 0));
    } catch (Fault& f) {
      Rebase(&f, v, e);
      throw;
    }
  });
  return bc;
}

// Makes the host value for a file value. With a dtype, Misfit runs first, and the casts in the
// switch rely on it having refused fractions and numbers out of range. Without one, the value goes
// in as the file typed it.
GeData ResolveOrThrow(const Value& v, const ObjectIndex& index, Int32 fps, Int32 dtype) {
  using K = Value::Kind;
  if (dtype != 0) {
    if (std::string why = Misfit(v, dtype); !why.empty()) throw Fault{v.where, why};
    // This has to come before the switch, which would hand "inf" back as a plain text. Misfit has
    // already let such a text through for a real.
    if (dtype == DTYPE_REAL) {
      if (const std::optional<Float> f = NonFiniteText(v)) return GeData(*f);
    }
  }
  switch (v.kind) {
    case K::None:
      return GeData();
    case K::Frames:
      // A frame count turns into time only here, with the document's rate: 45 frames at 30 fps are
      // 1.5 seconds.
      return GeData(BaseTime(v.Frames(), fps));
    case K::Float:
      // What a user types into a field of that type.
      // What a user types into a field of that type (Misfit let only whole numbers through).
      if (v.shortForm && dtype == DTYPE_TIME) return GeData(BaseTime(static_cast<Int64>(v.data.GetFloat()), fps));
      // Only the short form is cast. A number given explicitly as a float falls through to the
      // return below and remains a Float in an integer parameter.
      if (v.shortForm && dtype == DTYPE_LONG) return GeData(static_cast<Int32>(v.data.GetFloat()));
      return v.data;
    case K::Link: {
      const std::string name = v.LinkName();
      // A link without a name is a deliberate empty link and no error; only a name that cannot be
      // found, or is not unique, is a fault.
      if (name.empty()) return GeData(GeLink{});
      std::string err;
      BaseObject* op = index.Find(name, &err);
      // The third field marks a link inside a container entry that has no place of its own, which
      // tells Rebase to complete the pointer on the way out.
      if (op == nullptr) throw Fault{v.where, err, v.where.Empty()};
      return GeData(static_cast<const BaseList2D*>(op));
    }
    case K::Container:
      return GeData(ResolveContainer(v, index, fps));
    default:
      return v.data;
  }
}

// Used for one build. It owns the document until Build succeeds and hands it over; it also keeps
// pointers into the scene's specs, so the scene must outlive it and its object and tag lists must
// not be changed meanwhile.
class Builder {
 public:
  // drain: the tags' containers are emptied as they move into the tags (scene is then `drain`).
  Builder(const SceneFile& scene, SceneFile* drain) : scene_(scene), drain_(drain), fps_(scene.document.fps) {}

  // Throws Fault on the first problem and writes refs and loaded only near the end. Warnings are
  // appended as the tag edits are made, so they may hold entries even when a later edit fails.
  BaseDocument* Build(RefMap* refs, std::vector<BaseTag*>* loaded, std::vector<SceneError>* warnings) {
    doc_ = host::NewDocument();
    if (doc_ == nullptr) throw Fault{{}, "the host could not make a document"};
    const DocumentSpec& d = scene_.document;
    host::SetDocumentFps(doc_, d.fps);
    host::SetDocumentTimeRange(doc_, BaseTime(d.minFrame, fps_), BaseTime(d.maxFrame, fps_));
    doc_->SetTime(BaseTime(d.frame, fps_));
    // Naming a view camera is enough to get a view, even if the file does not ask for one; without
    // a view there would be nothing to set the camera on below.
    host::SetActiveView(doc_, d.view || !d.viewCamera.empty());

    // Every object first, so links may point forward in the file.
    Insert(scene_.objects, nullptr);
    // Refs must be unique among themselves, since a link could not choose between two equal ones.
    // A ref may still equal some object's name, in which case ObjectIndex::Find prefers the ref.
    std::unordered_set<std::string> given;
    for (const Made& m : made_) {
      if (m.spec->ref.empty()) continue;
      if (!given.insert(m.spec->ref).second)
        throw Fault{m.spec->where, "the ref \"" + m.spec->ref + "\" is given twice"};
      refs_[m.op->GetUniqueId()] = m.spec->ref;
    }
    // The index is a snapshot of names and refs, so it is built once all objects carry theirs and
    // before Fill resolves the first link.
    const ObjectIndex index(doc_, refs_);
    for (const Made& m : made_) Fill(m, index);

    std::string err;
    if (!d.viewCamera.empty()) {
      BaseObject* cam = index.Find(d.viewCamera, &err);
      if (cam == nullptr) throw Fault{{"/document/view", {}}, err};
      if (BaseDraw* bd = doc_->GetActiveBaseDraw()) bd->SetSceneCamera(cam);
    }
    if (!d.activeObject.empty()) {
      BaseObject* op = index.Find(d.activeObject, &err);
      if (op == nullptr) throw Fault{{"/document/activeObject", {}}, err};
      doc_->SetActiveObject(op);
    }
    // Looked up only after the Fill loop, because before it no object has received its tags from
    // the file.
    if (d.activeTag) {
      BaseTag* tag = FindTag(doc_, index, *d.activeTag, &err);
      if (tag == nullptr) throw Fault{d.activeTag->where, err};
      doc_->SetActiveTag(tag);
    }
    // A host evaluates the document when a tag is added; the user's edits come after that.
    if (added_) host::Evaluate(doc_, doc_->GetTime());
    SetTagParams(index, warnings);
    *refs = refs_;
    *loaded = loaded_;
    BaseDocument* out = doc_;
    // Clearing the member is what passes ownership to the caller; otherwise the destructor would
    // delete the document being returned.
    doc_ = nullptr;
    return out;
  }

  // Runs with a document still set only when Build threw, and then removes the half-built document
  // during unwinding.
  ~Builder() {
    if (doc_ != nullptr) host::DeleteDocument(doc_);
  }

 private:
  // Ties an object to the spec it came from, so that the second pass can fill it without walking
  // the tree again. spec points into the scene and is not owned.
  struct Made {
    const ObjectSpec* spec;
    BaseObject* op;
  };
  const SceneFile& scene_;
  SceneFile* drain_;
  Int32 fps_;
  BaseDocument* doc_ = nullptr;
  std::vector<Made> made_;
  RefMap refs_;
  Bool added_ = false;  // a tag was added new (not loaded from a saved container)
  std::vector<BaseTag*> loaded_;
  // Tag edits put off until each object has its tags and the document has been evaluated.
  std::vector<std::pair<const TagSpec*, BaseTag*>> edits_;

  // Works depth first, so made_ lists a parent before its children and those before the next
  // sibling: A with child B, followed by C, gives A, B, C. Passing the previous sibling as pred
  // keeps the file's order in the document.
  void Insert(const std::vector<ObjectSpec>& specs, BaseObject* parent) {
    BaseObject* pred = nullptr;
    for (const ObjectSpec& s : specs) {
      BaseObject* op = host::NewObject(s.type);
      if (op == nullptr) throw Fault{s.where, "the host could not make a " + TypeText(s.type)};
      doc_->InsertObject(op, parent, pred);
      // An object without a name in the file keeps the name the host gave it.
      if (s.name) op->SetName(String(*s.name));
      made_.push_back({&s, op});
      pred = op;
      Insert(s.children, op);
    }
  }

  GeData Resolve(const Value& v, const ObjectIndex& index, Int32 dtype = 0) const {
    return ResolveOrThrow(v, index, fps_, dtype);
  }

  // mustExist probes with a read first, so that an unknown ID is reported as missing and not as
  // refused. It is set for parameters the file lists by ID; tag edits leave it off because
  // ResolveTagEdit has checked the ID already.
  void Set(BaseList2D* node, const DescID& id, const GeData& value, const Where& where, Bool mustExist) const {
    GeData probe;
    if (mustExist && !node->GetParameter(id, probe))
      throw Fault{where, "a " + TypeText(node->GetType()) + " has no parameter " + std::to_string(id[0].id)};
    if (!node->SetParameter(id, value))
      throw Fault{where, "the parameter " + std::to_string(id[0].id) + " was refused"};
  }

  void Tracks(BaseList2D* node, const std::vector<Track>& tracks, const ObjectIndex& index) const {
    for (const Track& t : tracks) {
      // Checked before a track is made: the file may not give two tracks for one parameter, nor
      // one for a parameter that already has a track on this node.
      if (node->FindCTrack(t.id) != nullptr) throw Fault{t.where, "a second track of the same parameter"};
      CTrack* track = host::NewTrack(node, t.id);
      if (track == nullptr) throw Fault{t.where, "the host could not make the track"};
      node->InsertTrackSorted(track);
      CCurve* curve = track->GetCurve(CCURVE::CURVE, true);
      if (curve == nullptr) throw Fault{t.where, "the host could not make the track's curve"};
      for (const Key& k : t.keys) {
        const BaseTime time = k.inFrames ? BaseTime(k.frame, fps_) : k.time;
        // Keys are compared by time and not by how the file wrote them, so a key given in frames
        // can clash with one given in seconds.
        if (curve->FindKey(time, nullptr, FINDANIM::EXACT) != nullptr)
          throw Fault{k.where, "a second key at the same time"};
        CKey* key = curve->AddKey(time);
        if (key == nullptr) throw Fault{k.where, "the host could not make the key"};
        if (k.value) key->SetValue(curve, *k.value);
        // A key may carry a number, a data value or both, and each is set only if given. The data
        // is resolved without a dtype, so its type is not checked against the parameter.
        if (k.data) key->SetGeData(curve, Resolve(*k.data, index));
        key->SetStep(k.step);
      }
    }
  }

  // The name wins over the ID when both are given. For a name that several plug-ins share, the
  // first in the registry's order is taken, which is why Capturer::Tag writes the ID in that case.
  static Int32 TagType(const TagSpec& s) {
    const auto& plugins = host::Host::Get().tagPlugins;
    if (s.typeName.empty()) {
      if (plugins.count(s.typeId) == 0)
        throw Fault{s.where, "no tag plug-in with id " + std::to_string(s.typeId) + " is loaded" + Loaded()};
      return s.typeId;
    }
    for (const auto& [id, p] : plugins)
      if (Utf8(p.name) == s.typeName) return id;
    throw Fault{s.where, "no tag plug-in named \"" + s.typeName + "\" is loaded" + Loaded()};
  }

  // Ends the error text with what could have been chosen, for example " (loaded: Foo (11), Bar
  // (12))".
  static std::string Loaded() {
    std::string s;
    for (const auto& [id, p] : host::Host::Get().tagPlugins)
      s += (s.empty() ? "" : ", ") + Utf8(p.name) + " (" + std::to_string(id) + ")";
    return s.empty() ? " (no tag plug-in is loaded)" : " (loaded: " + s + ")";
  }

  // Second pass over one object. The transform fields go in before the listed parameters, so a
  // parameter with the same ID overrides them.
  void Fill(const Made& m, const ObjectIndex& index) {
    const ObjectSpec& s = *m.spec;
    BaseObject* op = m.op;
    const Where& w = s.where;
    if (s.position) Set(op, DescID(OBJECT_REL_POSITION), GeData(*s.position), w, false);
    if (s.rotationDeg) Set(op, DescID(OBJECT_REL_ROTATION), GeData(*s.rotationDeg * kDegToRad), w, false);
    if (s.scale) Set(op, DescID(OBJECT_REL_SCALE), GeData(*s.scale), w, false);
    if (s.editorMode) op->SetEditorMode(*s.editorMode);
    // ParamType supplies the description's type, so a bare 3.0 for an integer parameter is stored
    // as 3. An ID unknown to the description gives type 0, and the probe in Set then decides
    // whether it exists.
    for (const Param& p : s.params)
      Set(op, DescID(p.id), Resolve(p.value, index, ParamType(op, p.id)), p.value.where, true);
    Tracks(op, s.tracks, index);

    BaseTag* pred = nullptr;
    for (const TagSpec& t : s.tags) {
      const Int32 type = TagType(t);
      BaseTag* tag = host::NewTag(type);
      if (tag == nullptr) throw Fault{t.where, "the tag plug-in " + std::to_string(type) + " made no tag"};
      op->InsertTag(tag, pred);
      pred = tag;
      if (t.name) tag->SetName(String(*t.name));
      // A loaded tag: its saved container replaces the new one whole.
      if (t.container) {
        // The objects' models are the drained scene's own when drain_ is set, so they may change.
        BaseContainer bc = drain_ != nullptr ? DrainContainer(const_cast<Value&>(*t.container), index, fps_)
                                             : ResolveContainer(*t.container, index, fps_);
        if (BaseContainer* data = tag->GetDataInstance()) {
          // Moved in, as SetData(bc, false) would copy it: the tag keeps its own id.
          const Int32 keep = data->GetId();
          *data = std::move(bc);
          // The move brings the file's containerId along with the entries, so the ID read before
          // it has to be put back.
          data->SetId(keep);
        } else {
          tag->SetData(bc, false);
        }
        loaded_.push_back(tag);
      } else {
        // One new tag is enough for Build to evaluate the document; a scene whose tags were all
        // loaded from saved containers skips that step.
        added_ = true;
      }
      Tracks(tag, t.tracks, index);
      // The pointer to the spec stays valid when draining, since only the entries of the tag's
      // container are emptied and the spec itself stays in place.
      if (!t.params.empty()) edits_.push_back({&t, tag});
    }
  }

  // What the file's params say a user set after adding the tag, as the attribute manager takes it.
  void SetTagParams(const ObjectIndex& index, std::vector<SceneError>* warnings) const {
    // Edits are applied one by one in file order, and ResolveTagEdit queries the description anew
    // for each, so an earlier edit is in place when a later one is checked. A clamped value is
    // still set, with a warning, while an unresolvable one ends the build.
    for (const auto& [t, tag] : edits_) {
      for (const Param& p : t->params) {
        TagEdit edit;
        Where where;
        std::string err;
        if (!ResolveTagEdit(doc_, index, tag, p, &edit, &where, &err)) throw Fault{where, err};
        if (!edit.clamped.empty()) warnings->push_back({scene_.path, p.value.where, edit.clamped});
        Set(tag, DescID(p.id), edit.value, p.value.where, false);
      }
    }
  }
};

// Has to be held by a shared_ptr, because LiveEntries keeps its capturer alive through
// shared_from_this. The document and its tags must also last until those entries have been
// written, as they are read from the live container.
class Capturer : public std::enable_shared_from_this<Capturer> {
 public:
  Capturer(BaseDocument* doc, std::vector<std::string>* warnings, const RefMap* refs, Bool forWriting)
      : doc_(doc), fps_(doc->GetFps()), warnings_(warnings), given_(refs), forWriting_(forWriting) {}
  // The comparison objects are never inserted into the document, so nothing else frees them. With
  // LiveEntries about, this runs when the last of those is gone.
  ~Capturer() {
    for (auto& [type, op] : fresh_) host::DeleteObject(op);
  }

  // Values made after the capture (a container's entries as they are written) repeat what it
  // warned of already.
  void Silence() { warnings_ = nullptr; }

  // NameObjects comes first because every link, the view camera and the active object are written
  // through the names it assigns.
  SceneFile Capture() {
    NameObjects();
    SceneFile s;
    DocumentSpec& d = s.document;
    d.fps = fps_;
    d.minFrame = doc_->GetMinTime().GetFrame(fps_);
    d.maxFrame = doc_->GetMaxTime().GetFrame(fps_);
    d.frame = doc_->GetTime().GetFrame(fps_);
    BaseDraw* bd = doc_->GetActiveBaseDraw();
    d.view = bd != nullptr;
    if (bd != nullptr) {
      if (BaseObject* cam = bd->GetSceneCamera(doc_)) d.viewCamera = LinkName(cam);
    }
    if (BaseObject* op = doc_->GetActiveObject()) d.activeObject = LinkName(op);
    if (BaseTag* tag = doc_->GetActiveTag(); tag != nullptr && tag->GetObject() != nullptr) {
      TagRef r;
      r.given = true;
      r.object = LinkName(tag->GetObject());
      const auto tags = TagsOf(tag->GetObject());
      r.index = static_cast<Int32>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
      d.activeTag = r;
    }
    for (BaseObject* op = doc_->GetFirstObject(); op != nullptr; op = op->GetNext()) s.objects.push_back(Object(op));
    return s;
  }

 private:
  BaseDocument* doc_;
  Int32 fps_;
  // A tag's container as its entries are written: made one at a time by the capture that saw it.
  class LiveEntries : public EntrySource {
   public:
    // Keeps a shared hold on the capturer but only a plain pointer to the tag's container, which
    // must neither move nor change while the entries are read.
    LiveEntries(std::shared_ptr<const Capturer> by, const BaseContainer* bc) : by_(std::move(by)), bc_(bc) {}
    size_t Count() const override { return static_cast<size_t>(bc_->GetCount()); }
    // Makes each value just before it is passed on, so one entry at a time is held. Depth 1 is
    // what ContainerValue would give the same entries, so the nesting limit cuts at the same
    // level. Stops with false as soon as the callback does.
    Bool Each(const std::function<Bool(const Value::Entry&)>& f) const override {
      Int32 id = 0;
      const GeData* item = nullptr;
      for (Int32 i = 0; bc_->GetIndex(i, &id, &item); ++i)
        if (!f({id, by_->ValueOf(*item, 1)})) return false;
      return true;
    }

   private:
    std::shared_ptr<const Capturer> by_;
    const BaseContainer* bc_;
  };

  std::vector<std::string>* warnings_;  // null once the capture is made: what is made later repeats it
  const RefMap* given_;
  Bool forWriting_;
  // What a link to each object is written as, by unique ID: its name if that is unique, else its
  // ref.
  std::map<UInt64, std::string> linkName_;
  // Holds only objects whose name is empty or repeated; they are the ones whose spec gets a "ref".
  std::map<UInt64, std::string> ref_;
  std::map<Int32, BaseObject*> fresh_;

  void Warn(const std::string& w) const {
    if (warnings_ != nullptr) warnings_->push_back(w);
  }

  // Unique names link as themselves; repeated names keep the ref their file gave them, or get
  // one that no name or other ref takes.
  void NameObjects() {
    // All names are collected as taken before any ref is chosen, so a ref cannot equal a name that
    // comes later. Two objects named Cube get Cube#1 and Cube#2; if a third is itself named
    // Cube#1, they get Cube#2 and Cube#3.
    const std::vector<BaseObject*> all = host::CollectObjects(doc_);
    std::map<std::string, int> count;
    std::set<std::string> taken;
    for (BaseObject* op : all) {
      const std::string n = Utf8(op->GetName());
      ++count[n];
      taken.insert(n);
    }
    std::map<std::string, int> next;
    for (BaseObject* op : all) {
      const std::string n = Utf8(op->GetName());
      if (count[n] == 1 && !n.empty()) {
        linkName_[op->GetUniqueId()] = n;
        continue;
      }
      std::string ref;
      if (given_ != nullptr) {
        auto it = given_->find(op->GetUniqueId());
        // A ref from the file is kept only if the insertion shows it to be free. If it now equals
        // a name or an earlier ref, the object falls through and gets a numbered one.
        if (it != given_->end() && taken.insert(it->second).second) {
          linkName_[op->GetUniqueId()] = ref_[op->GetUniqueId()] = it->second;
          continue;
        }
      }
      do ref = (n.empty() ? std::string("object") : n) + "#" + std::to_string(++next[n]);
      while (!taken.insert(ref).second);
      linkName_[op->GetUniqueId()] = ref;
      ref_[op->GetUniqueId()] = ref;
    }
  }

  std::string LinkName(BaseObject* op) const {
    auto it = linkName_.find(op->GetUniqueId());
    return it != linkName_.end() ? it->second : Utf8(op->GetName());
  }

  // One comparison object per type, made at first use. A null result is cached as well, so a type
  // the host cannot make is not tried again for each object, and callers must be ready for null.
  BaseObject* Fresh(Int32 type) {
    auto it = fresh_.find(type);
    if (it != fresh_.end()) return it->second;
    BaseObject* op = host::NewObject(type);
    fresh_[type] = op;
    return op;
  }

  // Read in place: a tag's container is the largest thing a document holds, and each copy of it
  // costs its whole size again.
  Value ContainerValue(const BaseContainer* bc, int depth) const {
    Value v;
    v.kind = Value::Kind::Container;
    if (bc == nullptr) return v;
    v.containerId = bc->GetId();
    // A container at the limit keeps its ID but loses its entries. A tag's own container counts as
    // depth 0 and its entries as depth 1.
    if (depth >= kMaxContainerDepth) {
      Warn("containers nested deeper than " + std::to_string(kMaxContainerDepth) + " levels were cut");
      return v;
    }
    Int32 id = 0;
    const GeData* item = nullptr;
    for (Int32 i = 0; bc->GetIndex(i, &id, &item); ++i) v.entries.push_back({id, ValueOf(*item, depth + 1)});
    return v;
  }

  Value ValueOf(const GeData& d, int depth) const {
    using K = Value::Kind;
    // Containers branch off before the line that copies d into v, so they are read through the
    // pointer and not copied whole.
    if (d.GetType() == DA_CONTAINER) return ContainerValue(d.GetContainerPtr(), depth);
    Value v;
    v.data = d;
    switch (d.GetType()) {
      case DA_NIL:
        v.kind = K::None;
        break;
      case DA_LONG:
        v.kind = K::Int32;
        break;
      case DA_LLONG:
        v.kind = K::Int64;
        break;
      case DA_REAL:
        v.kind = K::Float;
        break;
      case DA_VECTOR:
        v.kind = K::Vector;
        break;
      case DA_MATRIX:
        v.kind = K::Matrix;
        break;
      case DA_STRING:
        v.kind = K::String;
        break;
      case DA_FILENAME:
        v.kind = K::Filename;
        break;
      case CUSTOMDATATYPE_PRIORITY:
        v.kind = K::Priority;
        break;
      case CUSTOMDATATYPE_SPLINE:
        v.kind = K::Spline;
        break;
      case DA_TIME: {
        const BaseTime t = d.GetTime();
        const Int32 f = t.GetFrame(fps_);
        // A time is written as frames only if converting back gives the same time. At 30 fps, 1
        // second is frame 30 and stays so; 1.01 seconds does not return from a whole frame and is
        // kept as an exact time.
        if (BaseTime(f, fps_) == t) {
          v.kind = K::Frames;
          v.data = GeData(static_cast<Int64>(f));
        } else {
          v.kind = K::Time;
        }
        break;
      }
      case DA_ALIASLINK: {
        v.kind = K::Link;
        // The link itself is dropped and the target's name stored in its place. Clearing first
        // means that each path that finds no object leaves an empty link.
        v.data = GeData();
        const UInt64 uid = d.GetLinkId().uid;
        if (uid == 0) break;
        BaseList2D* node = doc_->FindNode(uid);
        // The type test guards the cast below: the node may also be a tag, which cannot be treated
        // as a BaseObject.
        if (node != nullptr && ObjectTypeName(node->GetType()) != nullptr) {
          v.data = GeData(String(LinkName(static_cast<BaseObject*>(node))));
        } else {
          Warn(node != nullptr ? "a link to a tag was written as an empty link"
                               : "a link to an object no longer in the document was written as an empty link");
        }
        break;
      }
      default:
        Warn("a value of type " + std::to_string(d.GetType()) + " was written as none");
        v.kind = K::None;
        v.data = GeData();
        break;
    }
    return v;
  }

  std::vector<Track> Tracks(BaseList2D* node) const {
    std::vector<Track> out;
    for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) {
      Track tr;
      tr.id = t->GetDescriptionID();
      // Passing false asks for an existing curve only, so that capturing does not add one. A track
      // without a curve is written with no keys.
      if (CCurve* c = t->GetCurve(CCURVE::CURVE, false)) {
        for (Int32 i = 0; i < c->GetKeyCount(); ++i) {
          CKey* k = c->GetKey(i);
          if (k == nullptr) continue;
          Key key;
          const BaseTime time = k->GetTime();
          key.frame = time.GetFrame(fps_);
          key.inFrames = BaseTime(key.frame, fps_) == time;
          key.time = time;
          const GeData data = k->GetGeData();
          if (!data.IsNone()) key.data = ValueOf(data, 0);
          // The number is left out when the key has data and its number is 0.0, and written
          // otherwise. A key with neither data nor a non-zero number thus still gets an explicit
          // 0.
          if (data.IsNone() || k->GetValue() != 0.0) key.value = k->GetValue();
          key.step = k->IsStep();
          tr.keys.push_back(std::move(key));
        }
      }
      out.push_back(std::move(tr));
    }
    return out;
  }

  std::vector<DescID> ObjectParams(BaseObject* op) const {
    std::vector<DescID> ids;
    const host::DescQuery q = host::QueryDescription(op);
    for (const host::DescEntry& e : q.entries) {
      // Takes only single-level IDs that have attributes, since a parameter is written as one
      // plain number.
      if (e.id.GetDepth() != 1 || !e.attributes) continue;
      ids.push_back(e.id);
    }
    // Without a usable description the list falls back to the transform, the display colour and,
    // for a camera, its lens and focus parameters, so that these are still saved.
    if (!q.ok || ids.empty()) {
      ids = {DescID(OBJECT_REL_POSITION), DescID(OBJECT_REL_ROTATION), DescID(OBJECT_REL_SCALE),
             DescID(OBJECT_USE_COLOR), DescID(OBJECT_DISPLAY_COLOR)};
      if (op->GetType() == Ocamera) {
        for (Int32 id : {CAMERA_FOCAL_LENGTH, CAMERA_APERTURE, CAMERA_FOCUS_DISTANCE, CAMERA_FOCUS_OBJECT})
          ids.push_back(DescID(id));
      }
    }
    return ids;
  }

  ObjectSpec Object(BaseObject* op) {
    ObjectSpec s;
    s.type = op->GetType();
    s.name = Utf8(op->GetName());
    if (auto it = ref_.find(op->GetUniqueId()); it != ref_.end()) s.ref = it->second;
    BaseObject* fresh = Fresh(s.type);
    // If no comparison object could be made, the mode is written regardless, as there is no
    // default to measure it against.
    if (fresh == nullptr || op->GetEditorMode() != fresh->GetEditorMode()) s.editorMode = op->GetEditorMode();
    // What differs from a new object of the type, exactly (rotation in radians, as stored).
    for (const DescID& id : ObjectParams(op)) {
      if (id[0].id == ID_BASELIST_NAME) continue;
      GeData now, def;
      if (!op->GetParameter(id, now)) continue;
      // A parameter is skipped only when the fresh object has it too and with an equal value; if
      // the fresh object is missing or cannot answer, the value is written.
      if (fresh != nullptr && fresh->GetParameter(id, def) && def == now) continue;
      Value value = ValueOf(now, 0);
      // A bare number would come back as the integer the description asks for.
      if (value.kind == Value::Kind::Float && ParamType(op, id[0].id) == DTYPE_LONG) value.typedFloat = true;
      s.params.push_back({id[0].id, std::move(value)});
    }
    s.tracks = Tracks(op);
    for (BaseTag* tag : TagsOf(op)) {
      // This check also protects Tag, whose lookup with at() would throw for a type that is not in
      // the registry.
      if (!IsPluginTag(tag)) {
        Warn("a tag of unknown type " + std::to_string(tag->GetType()) + " was left out");
        continue;
      }
      s.tags.push_back(Tag(tag));
    }
    for (BaseObject* c = op->GetDown(); c != nullptr; c = c->GetNext()) s.children.push_back(Object(c));
    return s;
  }

  TagSpec Tag(BaseTag* tag) const {
    TagSpec t;
    const auto& plugins = host::Host::Get().tagPlugins;
    const String& name = plugins.at(tag->GetType()).name;
    const auto sameName =
        std::count_if(plugins.begin(), plugins.end(), [&](const auto& p) { return p.second.name == name; });
    // The readable name is used when exactly one loaded plug-in has it; otherwise only the ID
    // identifies the type when the file is read back.
    if (sameName == 1 && !name.IsEmpty())
      t.typeName = Utf8(name);
    else
      t.typeId = tag->GetType();
    t.name = Utf8(tag->GetName());
    const BaseContainer* live = tag->GetDataInstance();
    if (live != nullptr && forWriting_) {
      // Its warnings now, in the order a copy gives them; its entries again as they are written.
      Int32 id = 0;
      const GeData* item = nullptr;
      // The results are thrown away: the loop runs for the warnings ValueOf records, since Silence
      // has cut them off by the time LiveEntries makes the same values.
      for (Int32 i = 0; live->GetIndex(i, &id, &item); ++i) ValueOf(*item, 1);
      // The container written here has its kind and ID but no entries; those come from
      // liveEntries, and code that reads the spec has to take them from there.
      t.container = Value();
      t.container->kind = Value::Kind::Container;
      t.container->containerId = live->GetId();
      t.liveEntries = std::make_shared<LiveEntries>(shared_from_this(), live);
    } else if (live != nullptr) {
      t.container = ContainerValue(live, 0);
    } else {
      // With no live data to read in place, the tag's data is fetched into a local container,
      // which has to outlive the conversion on the next line.
      const BaseContainer bc = tag->GetData();
      t.container = ContainerValue(&bc, 0);
    }
    GeData priority;
    // The priority is saved as a parameter beside the container, so on reading it passes through
    // SetTagParams like an edit made by a user.
    if (tag->GetParameter(DescID(EXPRESSION_PRIORITY), priority) && !priority.IsNone())
      t.params.push_back({EXPRESSION_PRIORITY, ValueOf(priority, 0)});
    t.tracks = Tracks(tag);
    return t;
  }
};

}  // namespace

namespace {

// Turns exceptions into a result: r.doc is null exactly when the build failed. By the time a catch
// block runs, the Builder has been destroyed and with it any partial document.
BuildResult Build(const SceneFile& scene, SceneFile* drain) {
  BuildResult r;
  r.error.file = scene.path;
  try {
    Builder b(scene, drain);
    r.doc = b.Build(&r.refs, &r.loaded, &r.warnings);
  } catch (const Fault& f) {
    r.error.where = f.where;
    r.error.message = f.message;
    PlaceError(scene, &r.error);
  } catch (const std::bad_alloc&) {
    r.error.where = {};
    r.error.message = "out of memory building the document";
  }
  // A failed build returns its error alone; warnings gathered before the fault are dropped with
  // the rest.
  if (r.doc == nullptr) {
    r.refs.clear();
    r.loaded.clear();
    r.warnings.clear();
  }
  for (SceneError& w : r.warnings) PlaceError(scene, &w);
  return r;
}

}  // namespace

BuildResult BuildDocument(const SceneFile& scene) { return Build(scene, nullptr); }

// Cheaper in memory than BuildDocument but uses the scene up: its objects are cleared on failure
// too, as their containers may be half drained by then. Errors are placed inside Build, while the
// objects still exist.
BuildResult MoveIntoDocument(SceneFile* scene) {
  BuildResult r = Build(*scene, scene);
  scene->objects = {};
  return r;
}

SceneFile CaptureDocument(BaseDocument* doc, std::vector<std::string>* warnings, const RefMap* refs, Bool forWriting) {
  const auto c = std::make_shared<Capturer>(doc, warnings, refs, forWriting);
  SceneFile s = c->Capture();
  // From here on the capturer no longer touches the caller's warnings vector, which may therefore
  // go away before the entries are written.
  c->Silence();
  return s;
}

// Records names and refs as they stand now; objects added or renamed later are not seen. Each name
// keeps its first object and a count, which is enough for Find to tell a unique name from a
// repeated one.
ObjectIndex::ObjectIndex(BaseDocument* doc, const RefMap& refs) {
  for (BaseObject* op : host::CollectObjects(doc)) {
    if (auto it = refs.find(op->GetUniqueId()); it != refs.end()) refs_.emplace(it->second, op);
    Named& n = names_[op->GetName().GetUtf8()];
    if (n.count++ == 0) n.first = op;
  }
}

// Refs are tried before names, so a ref that equals another object's name hides that name. A name
// held by two objects is refused rather than settled by order.
BaseObject* ObjectIndex::Find(const std::string& nameOrRef, std::string* error) const {
  if (const auto r = refs_.find(nameOrRef); r != refs_.end()) return r->second;
  const auto it = names_.find(nameOrRef);
  const int n = it != names_.end() ? it->second.count : 0;
  if (n == 1) return it->second.first;
  if (error != nullptr) {
    *error = n == 0 ? "no object is named \"" + nameOrRef + "\""
                    : std::to_string(n) + " objects are named \"" + nameOrRef + "\" (give them a \"ref\")";
  }
  return nullptr;
}

// The non-throwing way into ResolveOrThrow. On failure *out is left as it was and only the message
// is passed on, so the caller has to supply the place. Without a document, frame counts are
// converted at 30 fps.
Bool ResolveValue(BaseDocument* doc, const ObjectIndex& index, const Value& v, Int32 dtype, GeData* out,
                  std::string* error) {
  try {
    *out = ResolveOrThrow(v, index, doc != nullptr ? doc->GetFps() : 30, dtype);
    return true;
  } catch (const Fault& f) {
    if (error != nullptr) *error = f.message;
    return false;
  }
}

// Gives 0 when the description cannot be built or lacks the ID, which ResolveOrThrow takes as "do
// not check". Each call queries the node's description again.
Int32 ParamType(BaseList2D* node, Int32 id) {
  const host::DescQuery q = host::QueryDescription(node);
  const host::DescEntry* e = q.ok ? q.Find(DescID(id)) : nullptr;
  return e != nullptr ? e->id[0].dtype : 0;
}

namespace {

// The value of a number limit or parameter (Int32, Int64 or Float; a time in seconds).
std::optional<Float> NumberOf(const GeData& d) {
  // Puts a value and its limits on one scale so that they can be compared even when their types
  // differ, such as an integer value with a real maximum. Anything that is not a number has no
  // limit to break.
  switch (d.GetType()) {
    case DA_LONG:
      return static_cast<Float>(d.GetInt32());
    case DA_LLONG:
      return static_cast<Float>(d.GetInt64());
    case DA_REAL:
      return d.GetFloat();
    case DA_TIME:
      return d.GetTime().Get();
    default:
      return std::nullopt;
  }
}

// v moved to the limit it passed, in v's own type.
GeData AtLimit(const GeData& v, Float limit) {
  // The limit is in NumberOf's units, so for a time it is seconds. Keeping v's type means that
  // clamping does not change what kind of value the parameter holds.
  switch (v.GetType()) {
    case DA_LONG:
      return GeData(static_cast<Int32>(limit));
    case DA_LLONG:
      return GeData(static_cast<Int64>(limit));
    case DA_TIME:
      return GeData(BaseTime(limit));
    default:
      return GeData(limit);
  }
}

}  // namespace

// Works out what an edit would store without storing it; the caller sets the value. On false,
// *where and *error say why, and for an unknown parameter the place is the key rather than the
// value.
Bool ResolveTagEdit(BaseDocument* doc, const ObjectIndex& index, BaseTag* tag, const Param& p, TagEdit* out,
                    Where* where, std::string* error) {
  // Every tag has a name and a priority of the host's own, whatever its description says.
  if (p.id == ID_BASELIST_NAME || p.id == EXPRESSION_PRIORITY) {
    out->id = DescID(p.id);
    out->clamped.clear();
    if (ResolveValue(doc, index, p.value, p.id == ID_BASELIST_NAME ? DTYPE_STRING : CUSTOMDATATYPE_PRIORITY,
                     &out->value, error))
      return true;
    *where = p.value.where;
    return false;
  }
  const host::DescQuery q = host::QueryDescription(tag);
  const host::DescEntry* e = q.ok ? q.Find(DescID(p.id)) : nullptr;
  if (e == nullptr) {
    const auto& plugins = host::Host::Get().tagPlugins;
    const auto it = plugins.find(tag->GetType());
    const std::string name = it != plugins.end() ? Utf8(it->second.name) : "the tag";
    *where = p.value.where;
    where->key = true;
    *error = name + " has no parameter " + std::to_string(p.id);
    return false;
  }
  out->id = e->id;
  const Int32 dtype = e->id[0].dtype;
  if (!ResolveValue(doc, index, p.value, dtype, &out->value, error)) {
    *where = p.value.where;
    return false;
  }
  out->clamped.clear();
  const std::optional<Float> given = NumberOf(out->value);
  // Limits apply to finite numbers in real, integer and time parameters. NaN and the infinities
  // pass unclamped, as do other types.
  if (!e->attributes || !given || !std::isfinite(*given) ||
      (dtype != DTYPE_REAL && dtype != DTYPE_LONG && dtype != DTYPE_TIME))
    return true;
  const BaseContainer& attr = *e->attributes;
  const std::optional<Float> lo = NumberOf(attr.GetData(DESC_MIN)), hi = NumberOf(attr.GetData(DESC_MAX));
  // A value equal to a limit is within it, and a missing limit never counts as passed. Should a
  // value break both, the minimum wins.
  const Bool below = lo && *given < *lo, above = hi && *given > *hi;
  if (!below && !above) return true;
  const GeData set = AtLimit(out->value, below ? *lo : *hi);
  const std::string text = Utf8(attr.GetString(DESC_NAME));
  // Built before the value is replaced, since it shows both. With a maximum of 1, a 3 for
  // parameter 1001 named Gain reads: 1001 "Gain": 3 is above its maximum, set to 1.
  out->clamped = std::to_string(p.id) + (text.empty() ? "" : " " + Quote(text)) + ": " +
                 FieldText(out->value, dtype, &attr, doc) + " is " +
                 (below ? "below its minimum" : "above its maximum") + ", set to " + FieldText(set, dtype, &attr, doc);
  out->value = set;
  return true;
}

Bool IsPluginTag(BaseTag* tag) { return tag != nullptr && host::Host::Get().tagPlugins.count(tag->GetType()) != 0; }

// Without a reference, the document must hold exactly one plug-in tag. With an object and an index
// of 0 or more, the index counts all of its tags, plug-in or not; a negative index picks its first
// plug-in tag.
BaseTag* FindTag(BaseDocument* doc, const ObjectIndex& index, const TagRef& ref, std::string* error) {
  if (!ref.given) {
    std::vector<BaseTag*> tags;
    for (BaseTag* t : host::CollectTags(doc))
      if (IsPluginTag(t)) tags.push_back(t);
    if (tags.size() == 1) return tags[0];
    *error = tags.empty() ? "the document has no plug-in tag"
                          : "the document has " + std::to_string(tags.size()) +
                                " plug-in tags: say which with \"tag\": \"object name\"";
    return nullptr;
  }
  BaseObject* op = index.Find(ref.object, error);
  if (op == nullptr) return nullptr;
  const std::vector<BaseTag*> tags = TagsOf(op);
  if (ref.index >= 0) {
    // The index is known not to be negative here, so the cast keeps its value. An object with 2
    // tags accepts 0 and 1, and 2 is an error.
    if (static_cast<size_t>(ref.index) < tags.size()) return tags[static_cast<size_t>(ref.index)];
    *error = "\"" + ref.object + "\" has " + std::to_string(tags.size()) + " tags, no tag " + std::to_string(ref.index);
    return nullptr;
  }
  for (BaseTag* t : tags)
    if (IsPluginTag(t)) return t;
  *error = "\"" + ref.object + "\" carries no plug-in tag";
  return nullptr;
}

}  // namespace vchost
