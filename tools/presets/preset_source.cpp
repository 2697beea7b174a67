/*
 * Turns the JSON preset source into categories of filled host containers and refuses the whole
 * file at the first problem. LoadLibrary parses the text, checks each entry's fields, then has
 * ReadBand take the movement bands and ReadParams fill the container from "params". ReadParams
 * measures keys and values against the table from PresetParameters, which is derived once from the
 * tag's own descriptions and shared from then on. Failures put a message in *error and return
 * false, and the caller's library is replaced only after the last entry has passed.
 */
#include "preset_source.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "json_lite.h"
#include "tag/ParamTable.h"
#include "tag/PresetFiles.h"

namespace presetsource {
namespace {

// Marks an absent limit. NaN compares unequal even to itself, so test for it with std::isnan,
// never with ==.
constexpr Float kNone = std::numeric_limits<Float>::quiet_NaN();
constexpr Float kDegree = 3.14159265358979323846 / 180.0;
// Compared character for character in ReadParams. Changing the spelling here makes a source text
// that still carries the old one fail the digits-and-commas check.
constexpr const char* kFormatNote = "Numbers seperated by commas";

std::string Where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

// Names become single path components in the compiler, so separators, control characters and the
// two dot names are refused. The cast to unsigned keeps UTF-8 bytes from 0x80 up from looking
// negative, and so below 0x20, where char is signed.
bool SafeName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  for (char c : n)
    if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid.
const std::vector<ParamSpec>& PresetParameters() {
  // Taken from the tag's own description table, so names, kinds and limits are never typed twice.
  static const std::vector<ParamSpec> table = [] {
    std::vector<ParamSpec> out;
    auto limit = [](const EntryValue& v) { return v.IsSet() ? v.number : kNone; };
    for (const ParamEntry& e : TagParameters()) {
      if (!IsPresetParameter(e.id)) continue;
      ParamKind kind;
      switch (e.kind) {
        case EntryKind::REAL:
        case EntryKind::REAL_FIELD:
          kind = ParamKind::REAL;
          break;
        case EntryKind::BOOL:
          kind = ParamKind::BOOL;
          break;
        case EntryKind::SEED_FIELD:
          kind = ParamKind::SEED;
          break;
        case EntryKind::TIME:
          kind = ParamKind::TIME;
          break;
        case EntryKind::STRING:
          kind = ParamKind::TEXT;
          break;
        default:
          // Continues the loop over the entries, not just the switch, so no spec with an unset
          // kind is pushed.
          continue;  // groups, buttons, labels: nothing a preset carries
      }
      out.push_back({e.name, e.id, kind, limit(e.min), limit(e.max)});
    }
    return out;
  }();
  return table;
}

// Linear search by id; returns nullptr when no preset parameter has that id.
const ParamSpec* FindParameter(Int32 id) {
  for (const ParamSpec& p : PresetParameters())
    if (p.id == id) return &p;
  return nullptr;
}

std::string NumberedName(size_t i, const std::string& name) { return "0" + std::to_string(i) + "_" + name; }

namespace {

// Takes exactly two numbers with 0 <= lo < hi: [0, 0.5] passes, while [0.5, 0.5] and [-1, 1] fail.
// A null rms counts as a missing band. *out may already hold the rejected numbers when this
// returns false.
bool ReadBand(const Json* rms, const char* key, Band* out) {
  const Json* b = rms == nullptr ? nullptr : rms->Find(key);
  if (b == nullptr || b->kind != Json::Kind::ARRAY || b->items.size() != 2) return false;
  if (b->items[0].kind != Json::Kind::NUMBER || b->items[1].kind != Json::Kind::NUMBER) return false;
  out->lo = b->items[0].number;
  out->hi = b->items[1].number;
  return out->lo >= 0.0 && out->lo < out->hi;
}

// Works in two passes: the first stores each key found in the source, the second walks the table
// for parameters that were never seen. On failure bc may be partly filled, so the caller must drop
// it.
bool ReadParams(const Json& params, const std::string& where, BaseContainer* bc, std::string* error) {
  std::set<std::string> seen;
  for (const auto& [key, v] : params.members) {
    const ParamSpec* spec = nullptr;
    for (const ParamSpec& p : PresetParameters())
      if (key == p.name) spec = &p;
    // The assignment binds tighter than the comma, so this sets *error and then returns false. The
    // same form is used for the errors below.
    if (spec == nullptr) return *error = where + "\"" + key + "\" is no parameter a preset carries", false;
    seen.insert(key);
    const std::string what = where + key + ": ";
    Float number = 0.0;
    switch (spec->kind) {
      case ParamKind::BOOL:
        if (v.kind != Json::Kind::BOOL) return *error = what + "true or false expected", false;
        bc->SetBool(spec->id, v.boolean);
        break;
      case ParamKind::TEXT:
        if (v.kind != Json::Kind::STRING || v.text.empty()) return *error = what + "a text expected", false;
        // Apart from the exact note, only digits and commas pass: "12,48" is accepted, "12, 48" is
        // refused for its space.
        if (v.text != kFormatNote) {
          for (char c : v.text)
            if ((c < '0' || c > '9') && c != ',')
              return *error = what + "frame numbers separated by commas, or \"" + kFormatNote + "\"", false;
        }
        bc->SetString(spec->id, String(v.text));
        break;
      default:
        // NaN has to be stopped here, because both limit comparisons below would be false for it
        // and let it through.
        if (v.kind != Json::Kind::NUMBER || !std::isfinite(v.number)) return *error = what + "a number expected", false;
        number = v.number;
        // Limits apply to the number as written in the source, before any conversion, so the three
        // rotation values are compared in degrees.
        if ((!std::isnan(spec->min) && number < spec->min) || (!std::isnan(spec->max) && number > spec->max)) {
          std::ostringstream s;
          s << what << number << " lies outside its limits";
          return *error = s.str(), false;
        }
        if (spec->kind == ParamKind::SEED) {
          if (!v.integral) return *error = what + "a whole number expected", false;
          bc->SetInt32(spec->id, static_cast<Int32>(number));
        } else if (spec->kind == ParamKind::TIME) {
          // Ids 6028 to 6030 are the rotations written in degrees; 90 is stored as about 1.5708.
          bc->SetTime(spec->id, BaseTime(number));
        } else if (spec->id >= 6028 && spec->id <= 6030) {
          bc->SetFloat(spec->id, number * kDegree);
        } else {
          bc->SetFloat(spec->id, number);
        }
        break;
    }
    // Each stored parameter also gets a true flag under its negated id, so 6028 is marked at
    // -6028. It is reached only after the value has been accepted.
    bc->SetBool(-spec->id, true);
  }
  for (const ParamSpec& p : PresetParameters())
    if (seen.count(p.name) == 0) return *error = where + p.name + " is missing", false;
  return true;
}

}  // namespace

bool LoadLibrary(const std::string& path, std::vector<SourceCategory>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = path + ": cannot be read", false;
  std::stringstream buf;
  buf << in.rdbuf();
  Json doc;
  std::string why;
  if (!ParseJson(buf.str(), &doc, &why)) return *error = path + ":" + why, false;
  const Json* list = doc.kind == Json::Kind::OBJECT ? doc.Find("presets") : nullptr;
  if (list == nullptr || list->kind != Json::Kind::ARRAY) return *error = path + ": a \"presets\" list expected", false;
  for (const auto& [key, v] : doc.members) {
    (void)v;
    if (key != "presets" && key != "about") return *error = path + ": unknown field \"" + key + "\"", false;
  }

  // Collected locally so that an error in a later entry leaves *out as it was.
  std::vector<SourceCategory> cats;
  for (const Json& e : list->items) {
    const std::string where = Where(path, e.line);
    if (e.kind != Json::Kind::OBJECT) return *error = where + "a preset object expected", false;
    for (const auto& [key, v] : e.members) {
      (void)v;
      if (key != "category" && key != "name" && key != "looks" && key != "rms" && key != "params")
        return *error = where + "unknown field \"" + key + "\"", false;
    }
    const Json* category = e.Find("category");
    const Json* name = e.Find("name");
    const Json* looks = e.Find("looks");
    const Json* params = e.Find("params");
    // Category and name are checked before the rest because the later messages quote the name.
    if (category == nullptr || category->kind != Json::Kind::STRING || !SafeName(category->text))
      return *error = where + "a category name expected (no \"/\", not empty)", false;
    if (name == nullptr || name->kind != Json::Kind::STRING || !SafeName(name->text))
      return *error = where + "a preset name expected (no \"/\", not empty)", false;
    if (looks == nullptr || looks->kind != Json::Kind::STRING || looks->text.empty())
      return *error = where + name->text + ": \"looks\" must say what it should look like", false;
    SourcePreset p;
    p.category = category->text;
    p.name = name->text;
    p.looks = looks->text;
    p.line = e.line;
    if (!ReadBand(e.Find("rms"), "position", &p.position) || !ReadBand(e.Find("rms"), "rotation", &p.rotation))
      return *error = where + p.name + ": \"rms\" needs \"position\" and \"rotation\" bands [lo, hi]", false;
    if (params == nullptr || params->kind != Json::Kind::OBJECT)
      return *error = where + p.name + ": a \"params\" object expected", false;
    // The name goes into the container too, since the compiler hands only the container to the
    // file writer.
    p.preset.SetString(1002, String(p.name));
    p.preset.SetFloat(1040651, 1.015);
    if (!ReadParams(*params, where + p.name + ": ", &p.preset, error)) return false;

    // Entries of one category need not be adjacent: categories A, B, A give A with two presets,
    // then B. The pointer is looked up anew for each entry, as a push_back on cats can move its
    // elements.
    SourceCategory* cat = nullptr;
    for (SourceCategory& c : cats)
      if (c.name == p.category) cat = &c;
    if (cat == nullptr) {
      cats.push_back({p.category, {}});
      cat = &cats.back();
    }
    // Names must be unique only within a category; two categories may each hold a preset of the
    // same name.
    for (const SourcePreset& q : cat->presets)
      if (q.name == p.name) return *error = where + p.name + ": a second preset of that name in " + p.category, false;
    cat->presets.push_back(std::move(p));
  }
  *out = std::move(cats);
  return true;
}

}  // namespace presetsource
