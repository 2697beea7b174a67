// Scene text into the model: every field checked, every error placed in the file.
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "scene_file.h"

namespace vchost {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The reader's single error, thrown only inside this file and caught in ParseScene.
struct Fault {
  // At the moment of the throw it holds just the JSON pointer and the key flag, with the position
  // still 0:0. ParseScene looks up the line and column in its catch block, so a scene that reads
  // well pays nothing for positions.
  Where where;
  std::string message;
};

// The separator goes in once s holds something, so {"container", "id"} gives "container, id" and
// an empty list gives an empty text.
std::string Join(std::initializer_list<const char*> names) {
  std::string s;
  for (const char* n : names) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s;
}

// Whole decimal Int32 text ("-12"), as container and parameter keys are written.
Bool ParseInt32Key(const std::string& s, Int32* out) {
  // The longest Int32 text, "-2147483648", has 11 characters. Capping the length here also keeps v
  // within 11 digits, so the Int64 sum below cannot overflow before the range test runs.
  if (s.empty() || s.size() > 11) return false;
  size_t k = (s[0] == '-') ? 1 : 0;
  // A lone "-" has no digits and would otherwise read as 0.
  if (k == s.size()) return false;
  Int64 v = 0;
  for (; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    v = v * 10 + (s[k] - '0');
  }
  // The sign is applied before the range test, because 2147483648 is out of range as a positive
  // number but valid once negated.
  if (s[0] == '-') v = -v;
  if (v < std::numeric_limits<Int32>::min() || v > std::numeric_limits<Int32>::max()) return false;
  *out = static_cast<Int32>(v);
  return true;
}

// What the reader made of one long collection while the text was still being parsed: a tag's
// container, a parameter list, the keys of a track, a list of objects or of actions. Each item is
// read as soon as its text has been parsed and its JSON is dropped, so no whole tree of the
// scene is ever held. The first item that fails keeps its fault, which the reader throws when it
// reaches the collection in its own order, so faults come out in the order they always did.
struct Stream {
  std::exception_ptr fault;  // the first item's fault; the items after it are not read
  std::vector<ObjectSpec> objects;
  std::vector<Key> keys;
  std::vector<Action> actions;
  Value::Entries entries;  // container entries, and parameters as entries
};
// By the address of the collection's array or object in the tree, which stays put when the
// JSON value holding it moves.
using Streams = std::unordered_map<const void*, std::unique_ptr<Stream>>;

const void* NodeId(const Json& j) {
  if (j.is_object()) return &j.get_ref<const Json::object_t&>();
  if (j.is_array()) return &j.get_ref<const Json::array_t&>();
  return nullptr;
}

class StreamBuilder;

class Reader {
  friend class StreamBuilder;

 public:
  Reader(std::string folder, Streams* streams) : folder_(std::move(folder)), streams_(streams) {}

  SceneFile Scene(const Json& j) {
    SceneFile scene;
    Fields(j, "", {"version", "document", "objects", "actions"}, {"version"});
    const Int32 v = Int("/version", j["version"]);
    if (v != kSceneVersion)
      Fail("/version", "unsupported version " + std::to_string(v) + " (this vchost reads version " +
                           std::to_string(kSceneVersion) + ")");
    if (j.contains("document")) scene.document = Document("/document", j["document"]);
    if (j.contains("objects")) {
      const Json& objs = Array("/objects", j["objects"]);
      if (Stream* s = Taken(objs))
        scene.objects = std::move(s->objects);
      else
        for (size_t i = 0; i < objs.size(); ++i) scene.objects.push_back(Object(Ptr("/objects", i), objs[i], 0));
    }
    if (j.contains("actions")) {
      const Json& acts = Array("/actions", j["actions"]);
      if (Stream* s = Taken(acts))
        scene.actions = std::move(s->actions);
      else
        for (size_t i = 0; i < acts.size(); ++i) scene.actions.push_back(ActionOf(Ptr("/actions", i), acts[i]));
    }
    return scene;
  }

  // One item of a collection, read as the text is parsed (StreamBuilder) or from the tree.
  // ptr: the container's or parameter list's pointer; depth: the container's nesting.
  Value::Entry ContainerEntry(const std::string& ptr, const std::string& key, const Json& item, int depth) const {
    const std::string ip = Ptr(ptr, key);
    Int32 entry = 0;
    if (!ParseInt32Key(key, &entry)) FailKey(ip, "a container key is a whole number, not \"" + key + "\"");
    // An entry whose key is its ID as the writer puts it takes its place from its container.
    return {entry, ValueOf(ip, item, depth + 1, key == std::to_string(entry) ? Place() : Place(ip))};
  }
  Value::Entry ParamEntry(const std::string& ptr, const std::string& key, const Json& value) const {
    const std::string vp = Ptr(ptr, key);
    Int32 id = 0;
    if (!ParseInt32Key(key, &id)) FailKey(vp, "a parameter id is a whole number, not \"" + key + "\"");
    return {id, ValueOf(vp, value, 0, Place(vp))};
  }

 private:
  std::string folder_;
  Streams* streams_;  // what was read while parsing; null when the tree holds everything

  // The collection read while parsing that j stands for, its first fault thrown; null if none.
  Stream* Taken(const Json& j) const {
    if (streams_ == nullptr) return nullptr;
    const auto it = streams_->find(NodeId(j));
    if (it == streams_->end()) return nullptr;
    if (it->second->fault) std::rethrow_exception(it->second->fault);
    return it->second.get();
  }

  static std::string Ptr(const std::string& p, size_t i) { return p + "/" + std::to_string(i); }
  static std::string Ptr(const std::string& p, const std::string& key) { return p + "/" + EscapePointerToken(key); }
  // The place in the file is found from the pointer only when an error is reported.
  static Where At(const std::string& ptr) { return {ptr, {}}; }
  static Place PlaceOf(const std::string& ptr) { return Place(ptr); }

  [[noreturn]] void Fail(const std::string& ptr, const std::string& msg) const { throw Fault{At(ptr), msg}; }
  // Marks the fault as lying on the member's name, so the position lookup goes to the key and not
  // to its value. It serves unknown fields and ids that are not whole numbers, where the value may
  // be perfectly good.
  [[noreturn]] void FailKey(const std::string& ptr, const std::string& msg) const { throw Fault{{ptr, {}, true}, msg}; }

  // j must be an object holding only `allowed` keys (and every `required` one).
  void Fields(const Json& j, const std::string& ptr, std::initializer_list<const char*> allowed,
              std::initializer_list<const char*> required = {}) const {
    if (!j.is_object()) Fail(ptr, std::string("expected an object, found ") + j.type_name());
    // Unknown names are looked for before missing ones, so a misspelt required field is reported
    // by the name the user typed: {"typ": "camera"} complains about "typ" and lists the allowed
    // fields, not about a missing "type".
    for (const auto& [key, value] : j.items()) {
      Bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) FailKey(Ptr(ptr, key), "unknown field \"" + key + "\" (expected " + Join(allowed) + ")");
    }
    // The const operator[] of nlohmann's json needs the key to exist. Callers may index a name
    // listed as required straight after this check; any other field has to be tested with contains
    // first.
    for (const char* r : required)
      if (!j.contains(r)) Fail(ptr, std::string("missing field \"") + r + "\"");
  }

  // Hands back the same j it was given, so the caller's reference points into the parsed tree and
  // lives as long as that tree does.
  const Json& Array(const std::string& ptr, const Json& j) const {
    if (!j.is_array()) Fail(ptr, std::string("expected an array, found ") + j.type_name());
    return j;
  }

  Int64 Int64Of(const std::string& ptr, const Json& j) const {
    // True for unsigned numbers too. Those above the Int64 maximum must be caught before
    // get<Int64>, which would wrap them to a negative value.
    if (j.is_number_integer()) {
      if (j.is_number_unsigned() && j.get<UInt64>() > static_cast<UInt64>(std::numeric_limits<Int64>::max()))
        Fail(ptr, "number out of range");
      return j.get<Int64>();
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      // Whole numbers written as floats are accepted: 12.0 gives 12 and 1e3 gives 1000, while 2.5
      // is refused. The bound 9.0e18 lies below 2^63 (about 9.22e18), so the cast stays within
      // Int64.
      if (std::floor(d) == d && std::fabs(d) < 9.0e18) return static_cast<Int64>(d);
    }
    Fail(ptr, std::string("expected a whole number, found ") + (j.is_number() ? "a fraction" : j.type_name()));
  }

  Int32 Int(const std::string& ptr, const Json& j) const {
    const Int64 v = Int64Of(ptr, j);
    if (v < std::numeric_limits<Int32>::min() || v > std::numeric_limits<Int32>::max())
      Fail(ptr, "number out of range for a 32-bit integer");
    return static_cast<Int32>(v);
  }

  Float Num(const std::string& ptr, const Json& j) const {
    if (j.is_number()) return j.get<double>();
    // JSON has no notation for non-finite numbers, so these three texts stand for them wherever a
    // number is read through here, including vector components. A bare "nan" as a parameter value
    // is still a String; the float needs {"float": "nan"}.
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      if (s == "nan") return std::numeric_limits<Float>::quiet_NaN();
      if (s == "inf") return std::numeric_limits<Float>::infinity();
      if (s == "-inf") return -std::numeric_limits<Float>::infinity();
    }
    Fail(ptr, std::string("expected a number, found ") + j.type_name());
  }

  Bool Boolean(const std::string& ptr, const Json& j) const {
    if (!j.is_boolean()) Fail(ptr, std::string("expected true or false, found ") + j.type_name());
    return j.get<bool>();
  }

  std::string Text(const std::string& ptr, const Json& j) const {
    if (!j.is_string()) Fail(ptr, std::string("expected a text, found ") + j.type_name());
    return j.get<std::string>();
  }

  Vector Vec(const std::string& ptr, const Json& j) const {
    if (!j.is_array() || j.size() != 3) Fail(ptr, "expected three numbers [x, y, z]");
    // Each component carries its own pointer, so a bad second number in a position is reported at
    // ".../position/1" and not at the whole array.
    return {Num(Ptr(ptr, 0), j[0]), Num(Ptr(ptr, 1), j[1]), Num(Ptr(ptr, 2), j[2])};
  }

  // Relative paths start from the scene file's folder.
  std::string PathOf(const std::string& ptr, const Json& j) const {
    const std::string s = Text(ptr, j);
    // An empty text comes back empty instead of turning into the scene's folder, which lets a
    // caller such as the save action tell that no name was given.
    if (s.empty() || fs::path(s).is_absolute()) return s;
    // Normalising works on the text alone, so the file need not exist yet. With the folder
    // /work/scenes, "../out/a.json" becomes /work/out/a.json.
    return (fs::path(folder_) / s).lexically_normal().string();
  }

  BaseTime Seconds(const std::string& ptr, const Json& j) const {
    // The array form keeps a time exact: [1, 30] is one thirtieth of a second, which a decimal
    // number can only approximate. Both parts must be whole numbers, and the sign belongs to the
    // numerator because the denominator has to be positive.
    if (j.is_array()) {
      if (j.size() != 2) Fail(ptr, "expected [numerator, denominator]");
      const Int64 num = Int64Of(Ptr(ptr, 0), j[0]);
      const Int64 den = Int64Of(Ptr(ptr, 1), j[1]);
      if (den <= 0) Fail(Ptr(ptr, 1), "the denominator must be above 0");
      return BaseTime::FromFraction(num, den);
    }
    const Float s = Num(ptr, j);
    // Num also accepts "nan" and "inf", which have no meaning as a time, so they are turned away
    // here.
    if (!std::isfinite(s)) Fail(ptr, "a time must be finite");
    return BaseTime(s);
  }

  DescID IdOf(const std::string& ptr, const Json& j) const {
    // A bare number is an id with one level. In an array each item is a level of its own, so [700,
    // 12, 5] means three levels, while one level with its dtype and creator has to be written
    // [[700, 12, 5]].
    if (!j.is_array()) return DescID(Int(ptr, j));
    if (j.empty() || j.size() > 3) Fail(ptr, "expected 1 to 3 levels");
    DescID id;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string lp = Ptr(ptr, i);
      if (j[i].is_array()) {
        if (j[i].size() != 3) Fail(lp, "a level is an id or [id, dtype, creator]");
        id.PushId(DescLevel(Int(Ptr(lp, 0), j[i][0]), Int(Ptr(lp, 1), j[i][1]), Int(Ptr(lp, 2), j[i][2])));
      } else {
        id.PushId(DescLevel(Int(lp, j[i])));
      }
    }
    return id;
  }

  std::vector<Param> Params(const std::string& ptr, const Json& j) const {
    if (!j.is_object()) Fail(ptr, std::string("expected an object of \"id\": value, found ") + j.type_name());
    std::vector<Param> out;
    auto add = [&](Value::Entry&& e) { out.push_back({e.id, std::move(e.value)}); };
    if (Stream* s = Taken(j)) {
      out.reserve(s->entries.size());
      s->entries.Drain(add);
      return out;
    }
    for (const auto& [key, value] : j.items()) add(ParamEntry(ptr, key, value));
    return out;
  }

  // where: ptr as the model keeps it.
  Value ValueOf(const std::string& ptr, const Json& j, int depth, Place where) const {
    Value v;
    v.where = std::move(where);
    v.shortForm = !j.is_object();
    switch (j.type()) {
      case Json::value_t::null:
        return v;
      case Json::value_t::boolean:
        v.kind = Value::Kind::Int32;
        v.data = GeData(j.get<bool>());
        return v;
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float:
        v.kind = Value::Kind::Float;
        v.data = GeData(j.get<double>());
        return v;
      case Json::value_t::string:
        v.kind = Value::Kind::String;
        v.data = GeData(String(j.get<std::string>()));
        return v;
      case Json::value_t::array:
        v.kind = Value::Kind::Vector;
        v.data = GeData(Vec(ptr, j));
        return v;
      case Json::value_t::object:
        break;
      default:
        Fail(ptr, std::string("expected a value, found ") + j.type_name());
    }
    static constexpr std::initializer_list<const char*> kTypes = {
        "none",     "int",    "int64",   "float",     "bool", "vector",   "matrix", "string",
        "filename", "frames", "seconds", "container", "link", "priority", "spline"};
    const Bool isContainer = j.contains("container");
    if (isContainer) {
      Fields(j, ptr, {"container", "id"}, {"container"});
    } else {
      Fields(j, ptr, kTypes);
      if (j.size() != 1) Fail(ptr, "a typed value has exactly one type key (" + Join(kTypes) + ")");
    }
    const std::string type = isContainer ? "container" : j.begin().key();
    const std::string vp = Ptr(ptr, type);
    const Json& x = j[type];
    if (type == "none") {
      if (!x.is_null()) Fail(vp, "\"none\" takes null");
    } else if (type == "int") {
      v.kind = Value::Kind::Int32, v.data = GeData(Int(vp, x));
    } else if (type == "int64") {
      v.kind = Value::Kind::Int64, v.data = GeData(Int64Of(vp, x));
    } else if (type == "float") {
      v.kind = Value::Kind::Float, v.data = GeData(Num(vp, x));
    } else if (type == "bool") {
      v.kind = Value::Kind::Int32, v.data = GeData(Boolean(vp, x));
    } else if (type == "vector") {
      v.kind = Value::Kind::Vector, v.data = GeData(Vec(vp, x));
    } else if (type == "matrix") {
      if (!x.is_array() || x.size() != 4) Fail(vp, "expected [offset, v1, v2, v3], each [x, y, z]");
      v.kind = Value::Kind::Matrix;
      v.data =
          GeData(Matrix(Vec(Ptr(vp, 0), x[0]), Vec(Ptr(vp, 1), x[1]), Vec(Ptr(vp, 2), x[2]), Vec(Ptr(vp, 3), x[3])));
    } else if (type == "string") {
      v.kind = Value::Kind::String, v.data = GeData(String(Text(vp, x)));
    } else if (type == "filename") {
      v.kind = Value::Kind::Filename, v.data = GeData(Filename(String(PathOf(vp, x))));
    } else if (type == "frames") {
      v.kind = Value::Kind::Frames, v.data = GeData(Int64Of(vp, x));
    } else if (type == "seconds") {
      v.kind = Value::Kind::Time, v.data = GeData(Seconds(vp, x));
    } else if (type == "link") {
      v.kind = Value::Kind::Link;
      if (!x.is_null()) {
        const std::string name = Text(vp, x);
        if (name.empty()) Fail(vp, "a link names an object (null for no link)");
        v.data = GeData(String(name));
      }
    } else if (type == "priority") {
      Fields(x, vp, {"priority", "mode", "cameraDependent"});
      PriorityData pd;
      if (x.contains("mode")) pd.SetPriorityValue(PRIORITYVALUE_MODE, GeData(Int(Ptr(vp, "mode"), x["mode"])));
      if (x.contains("priority"))
        pd.SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(Int(Ptr(vp, "priority"), x["priority"])));
      if (x.contains("cameraDependent"))
        pd.SetPriorityValue(PRIORITYVALUE_CAMERADEPENDENT,
                            GeData(Boolean(Ptr(vp, "cameraDependent"), x["cameraDependent"])));
      v.kind = Value::Kind::Priority, v.data = GeData(CUSTOMDATATYPE_PRIORITY, pd);
    } else if (type == "spline") {
      v.kind = Value::Kind::Spline, v.data = GeData(CUSTOMDATATYPE_SPLINE, Spline(vp, x));
    } else {  // container
      return ContainerOf(ptr, x, j.contains("id") ? &j["id"] : nullptr, Ptr(ptr, "id"), depth, std::move(v.where));
    }
    return v;
  }

  // {"container": x, "id": id} standing at ptr (a typed value, or a tag's "container" and "containerId").
  Value ContainerOf(const std::string& ptr, const Json& x, const Json* id, const std::string& idPtr, int depth,
                    Place where) const {
    const std::string vp = Ptr(ptr, "container");
    if (depth >= kMaxContainerDepth)
      Fail(vp, "containers nested deeper than " + std::to_string(kMaxContainerDepth) + " levels");
    if (!x.is_object()) Fail(vp, std::string("expected an object of \"id\": value, found ") + x.type_name());
    Value v;
    v.where = std::move(where);
    v.kind = Value::Kind::Container;
    if (id != nullptr) v.containerId = Int(idPtr, *id);
    if (Stream* s = Taken(x)) {
      v.entries = std::move(s->entries);
      return v;
    }
    for (const auto& [key, item] : x.items()) v.entries.push_back(ContainerEntry(vp, key, item, depth));
    return v;
  }

  SplineData Spline(const std::string& ptr, const Json& j) const {
    if (!j.is_array()) Fail(ptr, "expected an array of knots");
    // Sized once before the loop, so the reference k taken for each knot stays valid and the
    // finished array can be handed over in a single call.
    std::vector<CustomSplineKnot> knots(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string kp = Ptr(ptr, i);
      Fields(j[i], kp, {"pos", "left", "right", "flags"}, {"pos"});
      CustomSplineKnot& k = knots[i];
      k.vPos = Vec(Ptr(kp, "pos"), j[i]["pos"]);
      // Only "pos" is required. Missing flags count as 0, and a missing tangent keeps the knot's
      // initial value.
      k.lFlagsSettings = j[i].contains("flags") ? Int(Ptr(kp, "flags"), j[i]["flags"]) : 0;
      if (j[i].contains("left")) k.vTangentLeft = Vec(Ptr(kp, "left"), j[i]["left"]);
      if (j[i].contains("right")) k.vTangentRight = Vec(Ptr(kp, "right"), j[i]["right"]);
    }
    // Sorted once at the end: one sorted insert per knot is quadratic for a falling curve.
    SplineData sd;
    sd.InsertKnots(knots.data(), static_cast<Int32>(knots.size()));
    return sd;
  }

  std::vector<Track> Tracks(const std::string& ptr, const Json& j) const {
    std::vector<Track> out;
    Array(ptr, j);
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string tp = Ptr(ptr, i);
      Fields(j[i], tp, {"param", "keys"}, {"param"});
      Track t;
      t.where = PlaceOf(tp);
      t.id = IdOf(Ptr(tp, "param"), j[i]["param"]);
      if (j[i].contains("keys")) {
        const std::string ksp = Ptr(tp, "keys");
        const Json& keys = Array(ksp, j[i]["keys"]);
        if (Stream* s = Taken(keys))
          t.keys = std::move(s->keys);
        else
          for (size_t k = 0; k < keys.size(); ++k) t.keys.push_back(KeyOf(Ptr(ksp, k), keys[k]));
      }
      out.push_back(std::move(t));
    }
    return out;
  }

  Key KeyOf(const std::string& ptr, const Json& j) const {
    Fields(j, ptr, {"frame", "seconds", "value", "data", "step"});
    Key k;
    k.where = PlaceOf(ptr);
    if (j.contains("frame") == j.contains("seconds")) Fail(ptr, "a key needs its time: \"frame\" or \"seconds\"");
    if (j.contains("frame")) {
      k.frame = Int64Of(Ptr(ptr, "frame"), j["frame"]);
    } else {
      k.inFrames = false;
      k.time = Seconds(Ptr(ptr, "seconds"), j["seconds"]);
    }
    if (j.contains("value")) k.value = Num(Ptr(ptr, "value"), j["value"]);
    if (j.contains("data")) {
      k.data = ValueOf(Ptr(ptr, "data"), j["data"], 0, PlaceOf(Ptr(ptr, "data")));
      using K = Value::Kind;
      const K kind = k.data->kind;
      if (kind != K::Int32 && kind != K::Float && kind != K::Frames && kind != K::Time && kind != K::String &&
          kind != K::Link && kind != K::None)
        Fail(Ptr(ptr, "data"), "a data key holds a Bool, an Int32, a time, a text or a link");
    }
    if (j.contains("step")) k.step = Boolean(Ptr(ptr, "step"), j["step"]);
    return k;
  }

  TagSpec Tag(const std::string& ptr, const Json& j) const {
    Fields(j, ptr, {"type", "name", "container", "containerId", "params", "tracks"}, {"type"});
    TagSpec t;
    t.where = PlaceOf(ptr);
    const Json& type = j["type"];
    if (type.is_string()) {
      t.typeName = type.get<std::string>();
      if (t.typeName.empty()) Fail(Ptr(ptr, "type"), "the tag type is a plug-in name or id");
    } else {
      t.typeId = Int(Ptr(ptr, "type"), type);
    }
    if (j.contains("name")) t.name = Text(Ptr(ptr, "name"), j["name"]);
    if (j.contains("container")) {
      // Read as the typed value {"container": ...} standing at the tag, so entries keep their own pointers.
      t.container = ContainerOf(ptr, j["container"], j.contains("containerId") ? &j["containerId"] : nullptr,
                                Ptr(ptr, "containerId"), 0, PlaceOf(ptr));
    } else if (j.contains("containerId")) {
      Fail(Ptr(ptr, "containerId"), "\"containerId\" goes with \"container\"");
    }
    if (j.contains("params")) t.params = Params(Ptr(ptr, "params"), j["params"]);
    if (j.contains("tracks")) t.tracks = Tracks(Ptr(ptr, "tracks"), j["tracks"]);
    return t;
  }

  ObjectSpec Object(const std::string& ptr, const Json& j, int depth) const {
    if (depth >= kMaxObjectDepth)
      Fail(ptr, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    Fields(
        j, ptr,
        {"type", "name", "ref", "position", "rotation", "scale", "editorMode", "params", "tracks", "tags", "children"},
        {"type"});
    ObjectSpec o;
    o.where = PlaceOf(ptr);
    const std::string tp = Ptr(ptr, "type");
    const Json& type = j["type"];
    if (type.is_string()) {
      const std::string s = type.get<std::string>();
      if (s == "camera")
        o.type = Ocamera;
      else if (s == "null")
        o.type = Onull;
      else if (s == "cube")
        o.type = Ocube;
      else if (s == "light")
        o.type = Olight;
      else
        Fail(tp, "unknown object type \"" + s + "\" (camera, null, cube, light)");
    } else {
      o.type = Int(tp, type);
      if (ObjectTypeName(o.type) == nullptr)
        Fail(tp, "unknown object type " + std::to_string(o.type) + " (5103, 5140, 5159, 5102)");
    }
    if (j.contains("name")) o.name = Text(Ptr(ptr, "name"), j["name"]);
    if (j.contains("ref")) {
      o.ref = Text(Ptr(ptr, "ref"), j["ref"]);
      if (o.ref.empty()) Fail(Ptr(ptr, "ref"), "a ref must not be empty");
    }
    if (j.contains("position")) o.position = Vec(Ptr(ptr, "position"), j["position"]);
    if (j.contains("rotation")) o.rotationDeg = Vec(Ptr(ptr, "rotation"), j["rotation"]);
    if (j.contains("scale")) o.scale = Vec(Ptr(ptr, "scale"), j["scale"]);
    if (j.contains("editorMode")) o.editorMode = Int(Ptr(ptr, "editorMode"), j["editorMode"]);
    if (j.contains("params")) {
      o.params = Params(Ptr(ptr, "params"), j["params"]);
      for (const Param& p : o.params) {
        const char* field = p.id == ID_BASELIST_NAME      ? "name"
                            : p.id == OBJECT_REL_POSITION ? "position"
                            : p.id == OBJECT_REL_ROTATION ? "rotation"
                            : p.id == OBJECT_REL_SCALE    ? "scale"
                                                          : nullptr;
        if (field != nullptr && j.contains(field))
          Fail(p.value.where.Pointer(), std::string("given twice: here and as \"") + field + "\"");
      }
    }
    if (j.contains("tracks")) o.tracks = Tracks(Ptr(ptr, "tracks"), j["tracks"]);
    if (j.contains("tags")) {
      const std::string sp = Ptr(ptr, "tags");
      const Json& tags = Array(sp, j["tags"]);
      for (size_t i = 0; i < tags.size(); ++i) o.tags.push_back(Tag(Ptr(sp, i), tags[i]));
    }
    if (j.contains("children")) {
      const std::string cp = Ptr(ptr, "children");
      const Json& kids = Array(cp, j["children"]);
      if (Stream* s = Taken(kids))
        o.children = std::move(s->objects);
      else
        for (size_t i = 0; i < kids.size(); ++i) o.children.push_back(Object(Ptr(cp, i), kids[i], depth + 1));
    }
    return o;
  }

  TagRef Ref(const std::string& ptr, const Json& j) const {
    TagRef r;
    r.given = true;
    r.where = PlaceOf(ptr);
    if (j.is_string()) {
      r.object = j.get<std::string>();
    } else {
      Fields(j, ptr, {"object", "index"}, {"object"});
      r.object = Text(Ptr(ptr, "object"), j["object"]);
      if (j.contains("index")) {
        r.index = Int(Ptr(ptr, "index"), j["index"]);
        if (r.index < 0) Fail(Ptr(ptr, "index"), "a tag index counts from 0");
      }
    }
    if (r.object.empty()) Fail(ptr, "a tag is named by its object's name");
    return r;
  }

  DocumentSpec Document(const std::string& ptr, const Json& j) const {
    Fields(j, ptr, {"fps", "minFrame", "maxFrame", "frame", "view", "activeObject", "activeTag"});
    DocumentSpec d;
    if (j.contains("fps")) {
      d.fps = Int(Ptr(ptr, "fps"), j["fps"]);
      if (d.fps < 1) Fail(Ptr(ptr, "fps"), "fps must be at least 1");
    }
    if (j.contains("minFrame")) d.minFrame = Int(Ptr(ptr, "minFrame"), j["minFrame"]);
    if (j.contains("maxFrame")) d.maxFrame = Int(Ptr(ptr, "maxFrame"), j["maxFrame"]);
    // Tested once both ends are known, defaults included: "minFrame": 100 on its own is refused,
    // because maxFrame is then still 90.
    if (d.maxFrame < d.minFrame) Fail(Ptr(ptr, "maxFrame"), "maxFrame is below minFrame");
    // The start of the range is the default for the current frame, so it has to be set after
    // minFrame is read and before "frame" can override it. With "minFrame": 10 and no "frame", the
    // document opens at frame 10.
    d.frame = d.minFrame;
    if (j.contains("frame")) d.frame = Int(Ptr(ptr, "frame"), j["frame"]);
    if (j.contains("view")) {
      const Json& v = j["view"];
      if (v.is_boolean()) {
        d.view = v.get<bool>();
      } else {
        // Naming a camera leaves d.view at its default of true, so a camera name also implies that
        // there is a view.
        d.viewCamera = Text(Ptr(ptr, "view"), v);
        if (d.viewCamera.empty()) Fail(Ptr(ptr, "view"), "the view is true, false or the name of its camera");
      }
    }
    if (j.contains("activeObject")) d.activeObject = Text(Ptr(ptr, "activeObject"), j["activeObject"]);
    if (j.contains("activeTag")) d.activeTag = Ref(Ptr(ptr, "activeTag"), j["activeTag"]);
    return d;
  }

  // Keeps three states apart: true, false and not mentioned. Whoever runs the action can then
  // leave a setting alone when the file says nothing about it.
  std::optional<Bool> OptBool(const Json& j, const std::string& ptr, const char* key) const {
    if (!j.contains(key)) return std::nullopt;
    return Boolean(Ptr(ptr, key), j[key]);
  }

  Action ActionOf(const std::string& ptr, const Json& j) const {
    using K = Action::Kind;
    static constexpr struct {
      const char* verb;
      K kind;
    } kVerbs[] = {{"play", K::Play},
                  {"goto", K::Goto},
                  {"command", K::Command},
                  {"button", K::Button},
                  {"set", K::Set},
                  {"doubleclick", K::DoubleClick},
                  {"drop", K::Drop},
                  {"answer", K::Answer},
                  {"input", K::Input},
                  {"docinfo", K::DocInfo},
                  {"icon", K::Icon},
                  {"delete", K::Delete},
                  {"save", K::Save},
                  {"undo", K::Undo},
                  {"redo", K::Redo},
                  {"dump", K::Dump},
                  {"interface", K::Interface},
                  {"objects", K::Objects},
                  {"catalogue", K::Catalogue},
                  {"preset", K::Preset}};
    if (!j.is_object()) Fail(ptr, std::string("expected an action object, found ") + j.type_name());
    if (!j.contains("do")) Fail(ptr, "missing field \"do\" (what the action does)");
    const std::string verb = Text(Ptr(ptr, "do"), j["do"]);
    Action a;
    a.where = PlaceOf(ptr);
    Bool found = false;
    for (const auto& v : kVerbs) {
      if (verb == v.verb) a.kind = v.kind, found = true;
    }
    if (!found)
      Fail(Ptr(ptr, "do"), "unknown action \"" + verb +
                               "\" (play, goto, command, button, set, doubleclick, drop, answer, input, docinfo, "
                               "icon, delete, save, undo, redo, dump, interface, objects, catalogue, preset)");
    auto tagRef = [&] {
      if (j.contains("tag")) a.tag = Ref(Ptr(ptr, "tag"), j["tag"]);
    };
    switch (a.kind) {
      case K::Play:
        Fields(j, ptr, {"do", "frames"});
        if (j.contains("frames")) {
          const std::string fp = Ptr(ptr, "frames");
          std::string err;
          if (j["frames"].is_string()) {
            if (!ParseFrameRuns(j["frames"].get<std::string>(), &a.frames, &err)) Fail(fp, err);
          } else {
            const Int32 f = Int(fp, j["frames"]);
            a.frames.push_back({f, f});
          }
        }
        break;
      case K::Goto:
        Fields(j, ptr, {"do", "frame"}, {"frame"});
        a.frame = Int(Ptr(ptr, "frame"), j["frame"]);
        break;
      case K::Command: {
        Fields(j, ptr, {"do", "command"}, {"command"});
        const Json& c = j["command"];
        if (c.is_string())
          a.commandName = c.get<std::string>();
        else
          a.commandId = Int(Ptr(ptr, "command"), c);
        break;
      }
      case K::Button:
        Fields(j, ptr, {"do", "tag", "id", "force"}, {"id"});
        tagRef();
        a.id = Int(Ptr(ptr, "id"), j["id"]);
        a.force = OptBool(j, ptr, "force").value_or(false);
        break;
      case K::Interface:
        Fields(j, ptr, {"do", "tag", "id"});
        tagRef();
        if (j.contains("id")) a.entry = Int(Ptr(ptr, "id"), j["id"]);
        break;
      case K::Objects:
        Fields(j, ptr, {"do"});
        break;
      case K::Catalogue:
        Fields(j, ptr, {"do", "tag"});
        tagRef();
        break;
      case K::Preset:
        Fields(j, ptr, {"do", "tag", "category", "name", "force"}, {"category", "name"});
        tagRef();
        a.force = OptBool(j, ptr, "force").value_or(false);
        a.category = Text(Ptr(ptr, "category"), j["category"]);
        a.preset = Text(Ptr(ptr, "name"), j["name"]);
        break;
      case K::Set:
        Fields(j, ptr, {"do", "tag", "params", "force"}, {"params"});
        tagRef();
        a.force = OptBool(j, ptr, "force").value_or(false);
        a.params = Params(Ptr(ptr, "params"), j["params"]);
        break;
      case K::DoubleClick:
      case K::Icon:
      case K::Dump:
        Fields(j, ptr, {"do", "tag"});
        tagRef();
        break;
      case K::Drop: {
        Fields(j, ptr, {"do", "tag", "objects", "shift", "ctrl"}, {"objects"});
        tagRef();
        const std::string op = Ptr(ptr, "objects");
        const Json& objs = Array(op, j["objects"]);
        for (size_t i = 0; i < objs.size(); ++i) a.objects.push_back(Text(Ptr(op, i), objs[i]));
        a.shift = OptBool(j, ptr, "shift");
        a.ctrl = OptBool(j, ptr, "ctrl");
        break;
      }
      case K::Answer: {
        Fields(j, ptr, {"do", "questions", "renames", "folders"});
        if (j.contains("questions")) {
          const std::string qp = Ptr(ptr, "questions");
          const Json& qs = Array(qp, j["questions"]);
          for (size_t i = 0; i < qs.size(); ++i) a.questions.push_back(Boolean(Ptr(qp, i), qs[i]));
        }
        for (const char* key : {"renames", "folders"}) {
          if (!j.contains(key)) continue;
          const std::string rp = Ptr(ptr, key);
          const Json& rs = Array(rp, j[key]);
          const Bool isFolder = std::string(key) == "folders";
          auto& out = isFolder ? a.folders : a.renames;
          for (size_t i = 0; i < rs.size(); ++i) {
            if (rs[i].is_null())
              out.emplace_back(std::nullopt);
            else
              out.emplace_back(isFolder ? PathOf(Ptr(rp, i), rs[i]) : Text(Ptr(rp, i), rs[i]));
          }
        }
        break;
      }
      case K::Input:
        Fields(j, ptr, {"do", "shift", "ctrl", "mouse", "fails"});
        a.shift = OptBool(j, ptr, "shift");
        a.ctrl = OptBool(j, ptr, "ctrl");
        a.mouse = OptBool(j, ptr, "mouse");
        a.fails = OptBool(j, ptr, "fails");
        break;
      case K::DocInfo:
        Fields(j, ptr, {"do", "tag", "kind"});
        tagRef();
        a.id = j.contains("kind") ? Int(Ptr(ptr, "kind"), j["kind"]) : MSG_DOCUMENTINFO_TYPE_LOAD;
        break;
      case K::Delete:
        Fields(j, ptr, {"do", "object"}, {"object"});
        a.objects.push_back(Text(Ptr(ptr, "object"), j["object"]));
        break;
      case K::Save:
        Fields(j, ptr, {"do", "file"}, {"file"});
        a.file = PathOf(Ptr(ptr, "file"), j["file"]);
        if (a.file.empty()) Fail(Ptr(ptr, "file"), "the file name is empty");
        break;
      case K::Undo:
      case K::Redo:
        Fields(j, ptr, {"do"});
        break;
    }
    return a;
  }
};

// nlohmann-json's SAX events into the reader. The parts of the scene that can be long (see
// Stream) are read item by item while parsing; the rest becomes a tree as nlohmann-json would
// build it, except that text nested deeper below a known part than the reader ever looks
// (kBuiltLevels) is kept only as an empty value of its type, which is all an error about it
// names. Two more changes from nlohmann-json's own parser keep reading linear: a member is
// appended to its object as it comes (the ordered object's own insert looks for its key first,
// which is quadratic; a key given twice is refused afterwards by JsonPositions::Scan), and
// nesting deeper than JsonPositions::kMaxDepth stops the parse at once.
class StreamBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  StreamBuilder(const Reader& reader, Streams* streams) : reader_(reader), streams_(streams) {}

  bool null() { return Scalar(Json(nullptr)); }
  bool boolean(bool v) { return Scalar(Json(v)); }
  bool number_integer(number_integer_t v) { return Scalar(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Scalar(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Scalar(Json(v)); }
  bool string(string_t& v) { return Scalar(Json(std::move(v))); }
  bool binary(binary_t& v) { return Scalar(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool key(string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    errorByte_ = position;
    error_ = e.what();
    return false;
  }

  Json root;
  bool tooDeep = false;
  std::size_t errorByte_ = 0;
  std::string error_;

 private:
  // What the reader expects at a place, which says what its members are.
  enum class Role : std::uint8_t {
    Root,
    Objects,  // streamed: objects at `depth`
    Object,
    Tags,
    Tag,
    Tracks,
    Track,
    Keys,  // streamed
    Key,
    Actions,  // streamed
    Action,
    Params,     // streamed
    Container,  // streamed: a container at `depth`
    Value,      // a value read at `depth`: a typed value's "container" is a container there
    Other,      // read as a whole, `budget` levels deep
  };
  // Below a known part the reader looks at most three levels deep (a typed spline's knot
  // position, a matrix's rows, a track parameter's levels): six leave room, deeper is an empty value.
  static constexpr int kBuiltLevels = 6;

  struct Frame {
    Json* node = nullptr;        // the array or object being filled; null: nothing below is kept
    std::unique_ptr<Json> item;  // an item of a streamed collection, held until it is read
    Role role = Role::Other;
    bool array = false;
    int budget = kBuiltLevels;
    int depth = 0;
    size_t next = 0;  // the index of the next array element
    std::string ptr;  // its JSON pointer
    std::string key;  // its key in the object around it
    Stream* stream = nullptr;
  };
  struct Slot {
    Role role = Role::Other;
    int budget = kBuiltLevels;
    int depth = 0;
    bool skip = false;  // not kept: below a cut, or after a streamed collection's fault
    bool item = false;  // an item of the streamed collection around it
    std::string ptr;
  };

  const Reader& reader_;
  Streams* streams_;
  std::vector<Frame> frames_;
  std::string key_;

  static bool Streamed(Role r, bool array) {
    if (r == Role::Objects || r == Role::Keys || r == Role::Actions) return array;
    return (r == Role::Params || r == Role::Container) && !array;
  }

  // The role of a member (by key) or an element of a frame of the given role.
  static Slot ChildOf(const Frame& f, const std::string& key) {
    using R = Role;
    Slot s;
    const auto member = [&](const char* k, R r, int depth = 0) {
      if (!f.array && key == k) {
        s.role = r;
        s.depth = depth;
        return true;
      }
      return false;
    };
    switch (f.role) {
      case R::Root:
        member("objects", R::Objects) || member("actions", R::Actions);
        break;
      case R::Objects:
        if (f.array) s.role = R::Object, s.depth = f.depth;
        break;
      case R::Object:
        member("children", R::Objects, f.depth + 1) || member("tags", R::Tags) || member("tracks", R::Tracks) ||
            member("params", R::Params);
        break;
      case R::Tags:
        if (f.array) s.role = R::Tag;
        break;
      case R::Tag:
        member("container", R::Container) || member("params", R::Params) || member("tracks", R::Tracks);
        break;
      case R::Tracks:
        if (f.array) s.role = R::Track;
        break;
      case R::Track:
        member("keys", R::Keys);
        break;
      case R::Keys:
        if (f.array) s.role = R::Key;
        break;
      case R::Key:
        member("data", R::Value);
        break;
      case R::Actions:
        if (f.array) s.role = R::Action;
        break;
      case R::Action:
        member("params", R::Params);
        break;
      case R::Params:
        if (!f.array) s.role = R::Value;
        break;
      case R::Container:
        if (!f.array) s.role = R::Value, s.depth = f.depth + 1;
        break;
      case R::Value:
        member("container", R::Container, f.depth);
        break;
      case R::Other:
        s.budget = f.budget - 1;
        break;
    }
    return s;
  }

  // Where the next value goes.
  Slot Next() {
    if (frames_.empty()) {
      Slot s;
      s.role = Role::Root;
      return s;
    }
    Frame& f = frames_.back();
    Slot s;
    if (f.node == nullptr || (f.stream != nullptr && f.stream->fault)) {
      s.skip = true;
    } else {
      s = ChildOf(f, key_);
      s.item = f.stream != nullptr;
      s.ptr = f.ptr + "/" + (f.array ? std::to_string(f.next) : EscapePointerToken(key_));
    }
    if (f.array) ++f.next;
    return s;
  }

  // Appends v to the container being filled; the new value's address.
  Json* Append(Json&& v) {
    Json& top = *frames_.back().node;
    if (top.is_array()) {
      auto& items = top.get_ref<Json::array_t&>();
      items.push_back(std::move(v));
      return &items.back();
    }
    auto& members = static_cast<Json::object_t::Container&>(top.get_ref<Json::object_t&>());
    if (members.size() == members.capacity()) {
      // The vector itself would grow by copying its members, each a whole subtree (a const key
      // makes a member's move not noexcept): move them by hand.
      Json::object_t::Container grown;
      grown.reserve(std::max<std::size_t>(4, 2 * members.capacity()));
      for (auto& m : members) grown.emplace_back(std::move(m));
      members.swap(grown);
    }
    members.emplace_back(key_, std::move(v));
    return &members.back().second;
  }

  // Reads one item of f's collection; its fault, if any, is kept for the reader to throw.
  void Read(Frame& f, const std::string& ptr, const std::string& key, const Json& item) {
    Stream& s = *f.stream;
    try {
      switch (f.role) {
        case Role::Objects:
          s.objects.push_back(reader_.Object(ptr, item, f.depth));
          break;
        case Role::Keys:
          s.keys.push_back(reader_.KeyOf(ptr, item));
          break;
        case Role::Actions:
          s.actions.push_back(reader_.ActionOf(ptr, item));
          break;
        case Role::Params:
          s.entries.push_back(reader_.ParamEntry(f.ptr, key, item));
          break;
        case Role::Container:
          s.entries.push_back(reader_.ContainerEntry(f.ptr, key, item, f.depth));
          break;
        default:
          break;
      }
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      s.fault = std::current_exception();
    }
  }

  // What the item's tree still has of streams that its reading used up.
  void Forget(const Json& j) {
    std::vector<const Json*> todo = {&j};
    while (!todo.empty()) {
      const Json* n = todo.back();
      todo.pop_back();
      if (!n->is_structured()) continue;
      streams_->erase(NodeId(*n));
      for (const Json& c : *n) todo.push_back(&c);
    }
  }

  bool Scalar(Json&& v) {
    const Slot s = Next();
    if (frames_.empty()) {
      root = std::move(v);
    } else if (!s.skip) {
      Frame& f = frames_.back();
      if (s.item)
        Read(f, s.ptr, key_, v);
      else
        Append(std::move(v));
    }
    return true;
  }

  bool Open(Json::value_t type) {
    if (frames_.size() >= static_cast<std::size_t>(JsonPositions::kMaxDepth)) {
      tooDeep = true;
      return false;
    }
    Slot s = Next();
    Frame nf;
    nf.array = type == Json::value_t::array;
    nf.role = s.role;
    nf.budget = s.budget;
    nf.depth = s.depth;
    nf.key = key_;
    nf.ptr = std::move(s.ptr);
    if (frames_.empty()) {
      root = Json(type);
      nf.node = &root;
    } else if (!s.skip) {
      if (s.item) {
        nf.item = std::make_unique<Json>(type);
        nf.node = nf.item.get();
      } else {
        nf.node = Append(Json(type));
        if (s.role == Role::Other && s.budget <= 0) nf.node = nullptr;  // kept empty: nothing reads it
      }
      if (nf.node != nullptr && Streamed(nf.role, nf.array)) {
        auto stream = std::make_unique<Stream>();
        nf.stream = stream.get();
        (*streams_)[NodeId(*nf.node)] = std::move(stream);
      }
    }
    frames_.push_back(std::move(nf));
    return true;
  }

  bool Close() {
    Frame done = std::move(frames_.back());
    frames_.pop_back();
    if (frames_.empty() || done.item == nullptr) return true;
    Frame& f = frames_.back();
    Read(f, done.ptr, done.key, *done.item);
    Forget(*done.item);
    return true;
  }
};

}  // namespace

namespace {

// The scene keeps its text to place errors found later; a file read from disk is moved there, not copied.
ParseResult ParseText(std::shared_ptr<const std::string> shared, const std::string& path) {
  const std::string_view text = *shared;
  ParseResult r;
  r.error.file = path;
  // Running out of memory on a huge scene is a scene error like any other, never an abort.
  try {
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(path), ec);
    const std::string folder = ec ? std::string(".") : abs.parent_path().lexically_normal().string();
    Streams streams;
    Reader reader(folder, &streams);
    StreamBuilder tree(reader, &streams);
    JsonPositions positions;
    if (!Json::sax_parse(text.begin(), text.end(), &tree)) {
      if (tree.tooDeep) {
        // The scan stops at the first fault of the text: where it goes too deep, or an earlier
        // one (a key given twice), which is then the one reported.
        r.error.message = "nesting deeper than " + std::to_string(JsonPositions::kMaxDepth) + " levels";
        if (!positions.Scan(text)) {
          r.error.where.pos = positions.errorPos();
          r.error.message = positions.error();
        }
        return r;
      }
      // Keep nlohmann's reason, drop its own "[json.exception...] parse error at line L, column C: " prefix.
      std::string what = tree.error_;
      const size_t colon = what.find(": ");
      if (colon != std::string::npos) what = what.substr(colon + 2);
      r.error.where.pos = PositionOfOffset(text, tree.errorByte_ > 0 ? tree.errorByte_ - 1 : 0);
      r.error.message = what;
      return r;
    }
    const Json& j = tree.root;
    if (!positions.Scan(text)) {
      r.error.where.pos = positions.errorPos();
      r.error.message = positions.error();
      return r;
    }
    try {
      r.scene = reader.Scene(j);
      r.scene->path = path;
      r.scene->folder = folder;
      r.scene->text = std::move(shared);
    } catch (const Fault& f) {
      r.error.where = f.where;
      r.error.where.pos = JsonPositions::Find(text, f.where.pointer, f.where.key);
      r.error.message = f.message;
    }
  } catch (const std::bad_alloc&) {
    r.scene.reset();
    r.error.where = {};
    r.error.message = "out of memory reading the scene";
  } catch (const std::exception& e) {  // nlohmann type errors the checks above did not foresee
    r.scene.reset();
    r.error.message = e.what();
  }
  return r;
}

}  // namespace

ParseResult ParseScene(std::string_view text, const std::string& path) {
  std::shared_ptr<const std::string> shared;
  try {
    shared = std::make_shared<const std::string>(text);
  } catch (const std::bad_alloc&) {
    ParseResult r;
    r.error.file = path;
    r.error.message = "out of memory reading the scene";
    return r;
  }
  return ParseText(std::move(shared), path);
}

ParseResult LoadSceneFile(const std::string& path) {
  ParseResult r;
  r.error.file = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    r.error.message = "cannot open the scene file";
    return r;
  }
  std::string text;
  try {
    // Taken whole at once when the size is known: grown by doubling, the text would cost up to three
    // times its size while it is read.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(fs::path(path), ec);
    if (!ec && size <= kMaxSceneBytes) text.reserve(static_cast<size_t>(size));
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
      text.append(buf, static_cast<size_t>(in.gcount()));
      if (text.size() > kMaxSceneBytes) {
        r.error.message = "the scene file is larger than " + std::to_string(kMaxSceneBytes >> 20) + " MiB";
        return r;
      }
    }
  } catch (const std::bad_alloc&) {
    r.error.message = "out of memory reading the scene";
    return r;
  }
  return ParseText(std::make_shared<const std::string>(std::move(text)), path);
}

Bool ParseFrameRuns(std::string_view text, std::vector<FrameRun>* runs, std::string* error) {
  // Runs are collected here and moved out at the end, so *runs is untouched when the text is
  // refused.
  std::vector<FrameRun> out;
  auto number = [](std::string_view s, Int32* v) {
    // The length is tested before the copy into a string, so a long stretch of junk is refused
    // without being duplicated.
    if (s.empty() || s.size() > 11) return false;
    return ParseInt32Key(std::string(s), v);
  };
  size_t start = 0;
  // The <= gives the text after a trailing comma its turn: "0:3," has an empty last part, which
  // fails as a number, and an empty text fails the same way. After the last part, start is
  // text.size() + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    FrameRun r;
    // A ':' after the first character separates the ends, so "-5:-1" reads as a run.
    const size_t colon = part.find(':', 1);
    // A single number fills both ends, so "5" is the run 5 to 5; the comma expression copies the
    // value and yields true. "-5:-1" splits at index 2 into -5 and -1. A leading colon, as in
    // ":5", is not taken as a separator and fails as a number, and so do spaces. "10:3" is
    // accepted, because runs may go backwards.
    const Bool ok = colon == std::string_view::npos
                        ? number(part, &r.first) && (r.last = r.first, true)
                        : number(part.substr(0, colon), &r.first) && number(part.substr(colon + 1), &r.last);
    if (!ok) {
      if (error) *error = "bad frames \"" + std::string(text) + "\" (expected A:B or A, runs separated by commas)";
      return false;
    }
    out.push_back(r);
    start = end + 1;
  }
  *runs = std::move(out);
  return true;
}

}  // namespace vchost
