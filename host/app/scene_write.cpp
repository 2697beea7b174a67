// The model into scene text: the reader's mirror, field for field.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "scene_file.h"

namespace vchost {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Appends a member whose key the object does not hold yet (IDs of one container or parameter list
// are unique): the ordered object's own insert looks for the key first, quadratic in its size.
void AppendMember(Json& object, std::string key, Json value) {
  static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
      .emplace_back(std::move(key), std::move(value));
}

// The members of a container's entries, in order.
Json ValueJson(const Value& v);
Json EntriesJson(const Value::Entries& entries) {
  Json body = Json::object();
  body.get_ref<Json::object_t&>().reserve(entries.size());
  for (const auto& [id, item] : entries) AppendMember(body, std::to_string(id), ValueJson(item));
  return body;
}

// Non-finite numbers as the reader takes them: the JSON library would write null.
Json NumJson(Float f) {
  // NaN and the infinities become strings here, so VecJson, ValueJson and TracksJson all write
  // them the same way.
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return f;
}

// Each component goes through NumJson on its own, so (1, inf, 0) becomes [1, "inf", 0].
Json VecJson(const Vector& v) { return Json::array({NumJson(v.x), NumJson(v.y), NumJson(v.z)}); }

// Kept as a fraction: 1/30 s can stand as numerator 1 and denominator 30, where a decimal would be
// rounded.
Json TimeJson(const BaseTime& t) { return Json::array({t.GetNumerator(), t.GetDenominator()}); }

Json ValueJson(const Value& v) {
  using K = Value::Kind;
  switch (v.kind) {
    case K::None:
      return nullptr;
    case K::Int32:
      return {{"int", v.data.GetInt32()}};
    case K::Int64:
      return {{"int64", v.data.GetInt64()}};
    case K::Float: {
      const Float f = v.data.GetFloat();
      if (std::isfinite(f) && !v.typedFloat) return f;
      return {{"float", NumJson(f)}};
    }
    case K::Vector: {
      const Vector x = v.data.GetVector();
      if (std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z)) return VecJson(x);
      return {{"vector", VecJson(x)}};
    }
    case K::Matrix: {
      const Matrix m = v.data.GetMatrix();
      return {{"matrix", Json::array({VecJson(m.off), VecJson(m.sqmat_v1), VecJson(m.sqmat_v2), VecJson(m.sqmat_v3)})}};
    }
    case K::String:
      return v.data.GetString().GetUtf8();
    case K::Filename:
      return {{"filename", v.data.GetFilename().GetString().GetUtf8()}};
    case K::Frames:
      return {{"frames", v.Frames()}};
    case K::Time:
      return {{"seconds", TimeJson(v.data.GetTime())}};
    case K::Link: {
      const std::string name = v.LinkName();
      return {{"link", name.empty() ? Json(nullptr) : Json(name)}};
    }
    case K::Priority: {
      const auto* pd = static_cast<const PriorityData*>(v.data.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
      Json p = Json::object();
      if (pd != nullptr) {
        p["priority"] = pd->GetPriorityValue(PRIORITYVALUE_PRIORITY).GetInt32();
        p["mode"] = pd->GetPriorityValue(PRIORITYVALUE_MODE).GetInt32();
        p["cameraDependent"] = pd->GetPriorityValue(PRIORITYVALUE_CAMERADEPENDENT).GetBool();
      }
      return {{"priority", p}};
    }
    case K::Spline: {
      const auto* sd = static_cast<const SplineData*>(v.data.GetCustomDataType(CUSTOMDATATYPE_SPLINE));
      Json knots = Json::array();
      for (Int32 i = 0; sd != nullptr && i < sd->GetKnotCount(); ++i) {
        const CustomSplineKnot* k = sd->GetKnot(i);
        Json kj = {{"pos", VecJson(k->vPos)}, {"left", VecJson(k->vTangentLeft)}, {"right", VecJson(k->vTangentRight)}};
        if (k->lFlagsSettings != 0) kj["flags"] = k->lFlagsSettings;
        knots.push_back(std::move(kj));
      }
      return {{"spline", knots}};
    }
    case K::Container: {
      Json c = Json::object();
      AppendMember(c, "container", EntriesJson(v.entries));
      if (v.containerId != 0) c["id"] = v.containerId;
      return c;
    }
  }
  return nullptr;
}

Json ParamsJson(const std::vector<Param>& params) {
  Json o = Json::object();
  for (const Param& p : params) AppendMember(o, std::to_string(p.id), ValueJson(p.value));
  return o;
}

Json IdJson(const DescID& id) {
  // The short form, a bare number, is for a single level with neither data type nor creator.
  // Anything else becomes a list of levels: (5, 19, 0) followed by (2, 0, 0) gives [[5, 19, 0],
  // 2].
  if (id.GetDepth() == 1 && id[0].dtype == 0 && id[0].creator == 0) return id[0].id;
  Json levels = Json::array();
  for (Int32 i = 0; i < id.GetDepth(); ++i) {
    const DescLevel& l = id[i];
    if (l.dtype == 0 && l.creator == 0)
      levels.push_back(l.id);
    else
      levels.push_back(Json::array({l.id, l.dtype, l.creator}));
  }
  return levels;
}

Json TracksJson(const std::vector<Track>& tracks) {
  Json out = Json::array();
  for (const Track& t : tracks) {
    Json keys = Json::array();
    for (const Key& k : t.keys) {
      Json kj = Json::object();
      // A key keeps the unit it was given in; a frame number is not turned into seconds, which
      // would tie it to one frame rate.
      if (k.inFrames)
        kj["frame"] = k.frame;
      else
        kj["seconds"] = TimeJson(k.time);
      // Number and data are independent optionals, so a key may carry either, both or neither.
      if (k.value) kj["value"] = NumJson(*k.value);
      if (k.data) kj["data"] = ValueJson(*k.data);
      if (k.step) kj["step"] = true;
      keys.push_back(std::move(kj));
    }
    out.push_back({{"param", IdJson(t.id)}, {"keys", keys}});
  }
  return out;
}

Json RefJson(const TagRef& r) {
  // A negative index means that none was given, and the object's name alone is enough. Index 0 is
  // a real index and is written.
  if (r.index < 0) return r.object;
  return {{"object", r.object}, {"index", r.index}};
}

// A tag's container, printed from the model entry by entry: made whole, its JSON would take several
// times its text beside the model. Its place in the JSON holds a binary value (which no scene has
// otherwise) whose subtype is its index here; a marker in the value itself survives the copies an
// ordered object makes of its members.
// A captured tag's container, made entry by entry as it is written (TagSpec::liveEntries).
struct DeferredEntries {
  const Value::Entries* entries = nullptr;
  const EntrySource* live = nullptr;

  Bool Empty() const { return live != nullptr ? live->Count() == 0 : entries->empty(); }
  // f(id, value) for each entry in order until f gives false.
  template <class F>
  Bool Each(F&& f) const {
    if (live != nullptr) return live->Each([&](const Value::Entry& e) { return f(e.id, e.value); });
    for (const auto& [id, item] : *entries)
      if (!f(id, item)) return false;
    return true;
  }
};
using Deferred = std::vector<DeferredEntries>;

const DeferredEntries* DeferredOf(const Json& j, const Deferred& deferred) {
  if (!j.is_binary()) return nullptr;
  return &deferred.at(static_cast<size_t>(j.get_binary().subtype()));
}

Json ObjectJson(const ObjectSpec& o, Deferred& deferred) {
  Json j = Json::object();
  j["type"] = ObjectTypeName(o.type);
  if (o.name) j["name"] = *o.name;
  if (!o.ref.empty()) j["ref"] = o.ref;
  if (o.position) j["position"] = VecJson(*o.position);
  if (o.rotationDeg) j["rotation"] = VecJson(*o.rotationDeg);
  if (o.scale) j["scale"] = VecJson(*o.scale);
  if (o.editorMode) j["editorMode"] = *o.editorMode;
  if (!o.params.empty()) j["params"] = ParamsJson(o.params);
  if (!o.tracks.empty()) j["tracks"] = TracksJson(o.tracks);
  if (!o.tags.empty()) {
    Json tags = Json::array();
    for (const TagSpec& t : o.tags) {
      Json tj = Json::object();
      if (t.typeId != 0)
        tj["type"] = t.typeId;
      else
        tj["type"] = t.typeName;
      if (t.name) tj["name"] = *t.name;
      if (t.container) {
        tj["container"] = Json::binary({}, deferred.size());
        deferred.push_back({&t.container->entries, t.liveEntries.get()});
        if (t.container->containerId != 0) tj["containerId"] = t.container->containerId;
      }
      if (!t.params.empty()) tj["params"] = ParamsJson(t.params);
      if (!t.tracks.empty()) tj["tracks"] = TracksJson(t.tracks);
      tags.push_back(std::move(tj));
    }
    j["tags"] = std::move(tags);
  }
  if (!o.children.empty()) {
    Json kids = Json::array();
    for (const ObjectSpec& c : o.children) kids.push_back(ObjectJson(c, deferred));
    j["children"] = std::move(kids);
  }
  return j;
}

// A text that is not valid UTF-8 (a module may store any code points) is written with U+FFFD in
// place of the bad bytes rather than failing the whole save.
std::string Scalar(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Calls f(key, value) for each member of j in order (key null for an array's items) until f gives false.
template <class F>
Bool EachMember(const Json& j, const Deferred& deferred, F&& f) {
  if (const DeferredEntries* entries = DeferredOf(j, deferred)) {
    return entries->Each([&](Int32 id, const Value& item) {
      const std::string key = std::to_string(id);
      return f(&key, ValueJson(item));
    });
  }
  const Bool array = j.is_array();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!f(array ? nullptr : &it.key(), *it)) return false;
  }
  return true;
}

Bool IsStructured(const Json& j, const Deferred& deferred) {
  return j.is_structured() || DeferredOf(j, deferred) != nullptr;
}

Bool IsEmpty(const Json& j, const Deferred& deferred) {
  const DeferredEntries* entries = DeferredOf(j, deferred);
  return entries != nullptr ? entries->Empty() : j.empty();
}

// Appends the compact form (", " and ": " between items, no line breaks) to out, stopping (false)
// once out is longer than limit: whether a large value fits on a line costs a line, not the value.
Bool CompactInto(const Json& j, const Deferred& deferred, size_t limit, std::string& out) {
  if (!IsStructured(j, deferred)) {
    out += Scalar(j);
    return out.size() <= limit;
  }
  const Bool array = j.is_array();
  out += array ? "[" : "{";
  Bool first = true;
  const Bool whole = EachMember(j, deferred, [&](const std::string* key, const Json& value) {
    if (!first) out += ", ";
    first = false;
    if (key != nullptr) out += Scalar(Json(*key)) + ": ";
    return CompactInto(value, deferred, limit, out);
  });
  if (!whole) return false;
  out += array ? "]" : "}";
  return out.size() <= limit;
}

// What fits in kLine characters stays on one line ([x, y, z], a key, a typed value); the rest is indented.
void Print(const Json& j, const Deferred& deferred, int indent, std::ostream& out) {
  constexpr size_t kLine = 100;
  const size_t room = static_cast<size_t>(indent) >= kLine ? 0 : kLine - static_cast<size_t>(indent);
  std::string line;
  // A scalar or an empty array or object is always whole in line.
  if (CompactInto(j, deferred, room, line) || !IsStructured(j, deferred) || IsEmpty(j, deferred)) {
    out << line;
    return;
  }
  const Bool array = j.is_array();
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  out << (array ? "[\n" : "{\n");
  Bool first = true;
  EachMember(j, deferred, [&](const std::string* key, const Json& value) {
    out << (first ? "" : ",\n") << pad;
    first = false;
    if (key != nullptr) out << Scalar(Json(*key)) << ": ";
    Print(value, deferred, indent + 2, out);
    return true;
  });
  out << "\n" << std::string(static_cast<size_t>(indent), ' ') << (array ? "]" : "}");
}

}  // namespace

namespace {

// The text goes straight to out: a large scene's text is never whole in memory beside its JSON.
void WriteSceneTo(const SceneFile& scene, std::ostream& out) {
  Json j = Json::object();
  j["version"] = kSceneVersion;
  const DocumentSpec& d = scene.document;
  Json doc = {{"fps", d.fps}, {"minFrame", d.minFrame}, {"maxFrame", d.maxFrame}, {"frame", d.frame}};
  if (!d.viewCamera.empty())
    doc["view"] = d.viewCamera;
  else
    doc["view"] = d.view;
  if (!d.activeObject.empty()) doc["activeObject"] = d.activeObject;
  if (d.activeTag) doc["activeTag"] = RefJson(*d.activeTag);
  j["document"] = std::move(doc);
  Json objs = Json::array();
  Deferred deferred;
  for (const ObjectSpec& o : scene.objects) objs.push_back(ObjectJson(o, deferred));
  j["objects"] = std::move(objs);
  Print(j, deferred, 0, out);
  out << "\n";
}

}  // namespace

std::string WriteScene(const SceneFile& scene) {
  std::ostringstream out;
  WriteSceneTo(scene, out);
  return std::move(out).str();
}

Bool SaveSceneFile(const SceneFile& scene, const std::string& path, std::string* error) {
  // Write beside the target and rename, so a failed write never leaves half a scene behind.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    try {
      if (out) WriteSceneTo(scene, out);
    } catch (...) {
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      throw;
    }
    if (!out || !out.flush()) {
      std::error_code ec;
      fs::remove(tmp, ec);
      if (error) *error = "cannot write " + path;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    if (error) *error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

// A run of one frame is written as a single number, and a backward run keeps its order: (0, 10),
// (20, 20), (30, 25) gives "0:10,20,30:25". No runs give an empty string.
std::string FormatFrameRuns(const std::vector<FrameRun>& runs) {
  std::string s;
  for (const FrameRun& r : runs) {
    if (!s.empty()) s += ",";
    s += std::to_string(r.first);
    if (r.last != r.first) s += ":" + std::to_string(r.last);
  }
  return s;
}

}  // namespace vchost
