/*
 * Turns the JSON preset library into categories of presets, each with a filled BaseContainer, and
 * stops at the first fault with one message that says where it stands. LoadLibrary reads the file
 * as raw text, parses it, scans the same text again, then takes each preset through its fields,
 * figures and looks before ReadParams fills the container. PresetParameters supplies the table
 * that decides which parameter names, kinds and limits ReadParams accepts. The raw text is kept
 * beside the parsed document because Places looks up line and column in it.
 */
#include "preset_source.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "json_positions.h"
#include "tag/ParamTable.h"
#include "tag/PresetFiles.h"

namespace presetsource {
namespace {

// Stands for "no limit". A comparison with NaN is false, so a limit must be tested with std::isnan
// and never with ==.
constexpr Float kNone = std::numeric_limits<Float>::quiet_NaN();
constexpr Float kDegree = 3.14159265358979323846 / 180.0;
constexpr const char* kFormatNote = "Numbers seperated by commas";

// Control characters are refused along with both slashes and the two dot names. The cast matters
// where char is signed: the UTF-8 byte 0xC3 would be -61 there, below 0x20, and accented names
// would be turned away.
bool SafeName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  for (char c : n)
    if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

// Built on the first call and unchanged afterwards, so references to the vector and pointers to
// its entries stay valid for the rest of the run. FindParameter and ReadParams rely on that.
const std::vector<ParamSpec>& PresetParameters() {
  // Taken from the tag's own description table, so names, kinds and limits are never typed twice.
  static const std::vector<ParamSpec> table = [] {
    std::vector<ParamSpec> out;
    auto limit = [](const EntryValue& v) { return v.IsSet() ? v.number : kNone; };
    for (const ParamEntry& e : TagParameters()) {
      if (!IsPresetParameter(e.id)) continue;
      ParamKind kind;
      // Each case either sets kind or leaves the entry out. The continue in the default case
      // belongs to the surrounding for loop, so push_back is never reached with kind unset.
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
          continue;  // groups, buttons, labels: nothing a preset carries
      }
      out.push_back({e.name, e.id, kind, limit(e.min), limit(e.max)});
    }
    return out;
  }();
  return table;
}

// Returns a pointer into the shared table, which the caller must not free, or null when no preset
// parameter has this id.
const ParamSpec* FindParameter(Int32 id) {
  for (const ParamSpec& p : PresetParameters())
    if (p.id == id) return &p;
  return nullptr;
}

std::string NumberedName(size_t i, const std::string& name) { return "0" + std::to_string(i) + "_" + name; }

namespace {

// File order matters: a preset's container takes its parameters in the order the source lists them.
using Json = nlohmann::ordered_json;

// Says where a value of the source stands, by JSON pointer, as vchost places a scene's errors.
class Places {
 public:
  // Keeps references only, so path and text must outlive the object. LoadLibrary holds both until
  // it returns.
  Places(const std::string& path, const std::string& text) : path_(path), text_(text) {}
  // Callers pass key as true when the field's name is at fault, such as an unknown field, and
  // leave it false when its value is.
  std::string At(const std::string& pointer, bool key = false) const {
    const vchost::TextPos pos = vchost::JsonPositions::Find(text_, pointer, key);
    return At(pos);
  }
  // The prefix ends in a colon and a space, as in "builtin.json:12:7: ", so callers append their
  // text directly.
  std::string At(vchost::TextPos pos) const {
    return path_ + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) + ": ";
  }

 private:
  const std::string& path_;
  const std::string& text_;
};

// A negative number has already been written to *out when false comes back, so the result counts
// only on true.
bool ReadNumber(const Json& j, Float* out) {
  if (!j.is_number()) return false;
  *out = j.get<double>();
  return std::isfinite(*out) && *out >= 0.0;
}

bool ReadBands(const Json& figures, const char* key, Float* out) {
  // On a const Json, operator[] with an absent key is undefined behaviour in nlohmann, so contains
  // must come first here and in the checks below.
  if (!figures.contains(key)) return false;
  const Json& b = figures[key];
  if (!b.is_array() || b.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (!ReadNumber(b[i], &out[i])) return false;
  return true;
}

// False and *fault (the pointer's last token) when a figure is missing or no number >= 0, or
// when a key is no figure (*unknown then).
bool ReadFigures(const Json& f, Figures* out, std::string* fault, bool* unknown) {
  for (const auto& [key, v] : f.items()) {
    (void)v;
    // Unknown keys are looked for before missing ones, so a misspelt "focusdrift" is reported as
    // unknown rather than as a missing "focusDrift". The comma expression sets both outputs and
    // then returns its last operand, false.
    if (key != "rotation" && key != "position" && key != "focusDrift" && key != "zoomDrift" && key != "settle")
      return *fault = key, *unknown = true, false;
  }
  if (!ReadBands(f, "rotation", out->rotation)) return *fault = "rotation", false;
  if (!ReadBands(f, "position", out->position)) return *fault = "position", false;
  if (!f.contains("focusDrift") || !ReadNumber(f["focusDrift"], &out->focusDrift)) return *fault = "focusDrift", false;
  if (!f.contains("zoomDrift") || !ReadNumber(f["zoomDrift"], &out->zoomDrift)) return *fault = "zoomDrift", false;
  // The one optional figure. When absent it keeps its default of -1.0, which marks a preset
  // without hits; when given it must be 0 or more, so the two cases can't be confused.
  if (f.contains("settle") && !ReadNumber(f["settle"], &out->settle)) return *fault = "settle", false;
  return true;
}

// Writes each value into bc as soon as it passes, in source order, and checks for missing
// parameters only at the end. After a failure bc is partly filled and must be dropped, as
// LoadLibrary does with its local preset.
bool ReadParams(const Json& params, const Places& places, const std::string& pointer, const std::string& name,
                BaseContainer* bc, std::string* error) {
  std::set<std::string> seen;
  for (const auto& [key, v] : params.items()) {
    // Within a JSON pointer a slash separates tokens, so a key that contains one has to be escaped
    // or it would be looked up as two levels.
    const std::string at = pointer + "/" + vchost::EscapePointerToken(key);
    const ParamSpec* spec = nullptr;
    for (const ParamSpec& p : PresetParameters())
      if (key == p.name) spec = &p;
    if (spec == nullptr)
      return *error = places.At(at, true) + name + ": \"" + key + "\" is no parameter a preset carries", false;
    seen.insert(key);
    const std::string what = places.At(at) + name + ": " + key + ": ";
    Float number = 0.0;
    switch (spec->kind) {
      case ParamKind::BOOL:
        if (!v.is_boolean()) return *error = what + "true or false expected", false;
        bc->SetBool(spec->id, v.get<bool>());
        break;
      case ParamKind::TEXT: {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) return *error = what + "a text expected", false;
        const std::string& text = v.get_ref<const std::string&>();
        // The format note itself is accepted as a value. Other text may hold only digits and
        // commas: "12,40,75" passes, while "12, 40" fails at the space.
        if (text != kFormatNote) {
          for (char c : text)
            if ((c < '0' || c > '9') && c != ',')
              return *error = what + "frame numbers separated by commas, or \"" + kFormatNote + "\"", false;
        }
        bc->SetString(spec->id, String(text));
        break;
      }
      default:
        if (!v.is_number()) return *error = what + "a number expected", false;
        number = v.get<double>();
        if (!std::isfinite(number)) return *error = what + "a number expected", false;
        // Compares the number as written in the source, before any conversion below. The limits
        // themselves are allowed: with min 0 and no max, 0 and 1000 pass and -0.5 fails.
        if ((!std::isnan(spec->min) && number < spec->min) || (!std::isnan(spec->max) && number > spec->max)) {
          std::ostringstream s;
          s << what << number << " lies outside its limits";
          return *error = s.str(), false;
        }
        if (spec->kind == ParamKind::SEED) {
          // The parser types a number by its spelling, so 7 is accepted and 7.0 is refused
          // although both are whole.
          if (!v.is_number_integer()) return *error = what + "a whole number expected", false;
          bc->SetInt32(spec->id, static_cast<Int32>(number));
        } else if (spec->kind == ParamKind::TIME) {
          // These three ids are written in degrees and stored in radians: 90 becomes 90 * kDegree,
          // about 1.5708.
          bc->SetTime(spec->id, BaseTime(number));
        } else if (spec->id >= 6028 && spec->id <= 6030) {
          bc->SetFloat(spec->id, number * kDegree);
        } else {
          bc->SetFloat(spec->id, number);
        }
        break;
    }
    // The mark sits under the negated id, so parameter 6028 has its mark at -6028. It is set only
    // once the value has been accepted.
    bc->SetBool(-spec->id, true);
  }
  // Goes through the table rather than the source, so with several parameters missing the first in
  // table order is named.
  for (const ParamSpec& p : PresetParameters())
    if (seen.count(p.name) == 0) return *error = places.At(pointer) + name + ": " + p.name + " is missing", false;
  return true;
}

// The type test must come first, since get_ref throws when the value isn't a string.
bool IsName(const Json& j) { return j.is_string() && SafeName(j.get_ref<const std::string&>()); }

}  // namespace

bool LoadLibrary(const std::string& path, std::vector<SourceCategory>* out, std::string* error) {
  // Binary mode keeps line endings as they are, so the parser's byte offsets match the text.
  std::ifstream in(path, std::ios::binary);
  if (!in) return *error = path + ": cannot be read", false;
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  const Places places(path, text);
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // nlohmann's reason without its own "[json.exception...] parse error at line L, column C: ".
    std::string what = e.what();
    const size_t colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    // nlohmann counts bytes from 1 and the offset here starts at 0. The test for 0 keeps the
    // unsigned subtraction from wrapping round.
    return *error = places.At(vchost::PositionOfOffset(text, e.byte > 0 ? e.byte - 1 : 0)) + what, false;
  }
  vchost::JsonPositions scan;
  if (!scan.Scan(text)) return *error = places.At(scan.errorPos()) + scan.error(), false;

  if (!doc.is_object() || !doc.contains("presets") || !doc["presets"].is_array())
    return *error = places.At("") + "a \"presets\" list expected", false;
  // "about" is allowed but its value is never read, so it can hold a note of any type.
  for (const auto& [key, v] : doc.items()) {
    (void)v;
    if (key != "presets" && key != "about")
      return *error = places.At("/" + vchost::EscapePointerToken(key), true) + "unknown field \"" + key + "\"", false;
  }

  // Filled locally and moved to *out only after the last preset has passed, so a failed load
  // leaves the caller's list untouched.
  std::vector<SourceCategory> cats;
  const Json& list = doc["presets"];
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    const std::string pointer = "/presets/" + std::to_string(i);
    const std::string where = places.At(pointer);
    if (!e.is_object()) return *error = where + "a preset object expected", false;
    for (const auto& [key, v] : e.items()) {
      (void)v;
      if (key != "category" && key != "name" && key != "looks" && key != "character" && key != "figures" &&
          key != "params")
        return *error =
                   places.At(pointer + "/" + vchost::EscapePointerToken(key), true) + "unknown field \"" + key + "\"",
               false;
    }
    // A bad name is placed at itself, a missing one at its preset.
    auto placed = [&](const char* field) { return e.contains(field) ? places.At(pointer + "/" + field) : where; };
    if (!e.contains("category") || !IsName(e["category"]))
      return *error = placed("category") + "a category name expected (no \"/\", not empty)", false;
    if (!e.contains("name") || !IsName(e["name"]))
      return *error = placed("name") + "a preset name expected (no \"/\", not empty)", false;
    SourcePreset p;
    p.category = e["category"].get<std::string>();
    p.name = e["name"].get<std::string>();
    if (!e.contains("looks") || !e["looks"].is_string() || e["looks"].get_ref<const std::string&>().empty())
      return *error = where + p.name + ": \"looks\" must say what it should look like", false;
    p.looks = e["looks"].get<std::string>();
    p.line = vchost::JsonPositions::Find(text, pointer).line;
    if (!e.contains("figures") || !e["figures"].is_object())
      return *error = where + p.name + ": a \"figures\" object expected", false;
    std::string fault;
    bool unknown = false;
    if (!ReadFigures(e["figures"], &p.figures, &fault, &unknown)) {
      const std::string figure = pointer + "/figures/" + vchost::EscapePointerToken(fault);
      if (unknown) return *error = places.At(figure, true) + "unknown field \"" + fault + "\"", false;
      return *error = places.At(figure) + p.name + ": figure \"" + fault +
                      "\": a number >= 0 expected (rotation and position: three, one per band)",
             false;
    }
    if (!e.contains("character") || !e["character"].is_array())
      return *error = where + p.name + ": a \"character\" list expected", false;
    // An empty list is accepted. Entries must match kLooks exactly, including case, and keep their
    // source order.
    for (size_t k = 0; k < e["character"].size(); ++k) {
      const Json& c = e["character"][k];
      const bool known = c.is_string() && std::find(std::begin(kLooks), std::end(kLooks),
                                                    c.get_ref<const std::string&>()) != std::end(kLooks);
      if (!known)
        return *error = places.At(pointer + "/character/" + std::to_string(k)) + p.name +
                        ": a look expected (handheld, gait, buzz, aerial, hits, quake)",
               false;
      p.character.push_back(c.get<std::string>());
    }
    if (!e.contains("params") || !e["params"].is_object())
      return *error = where + p.name + ": a \"params\" object expected", false;
    // Both entries go in ahead of the parameters and, unlike them, get no mark under a negated id.
    p.preset.SetString(1002, String(p.name));
    p.preset.SetFloat(1040651, 1.015);
    if (!ReadParams(e["params"], places, pointer + "/params", p.name, &p.preset, error)) return false;

    // Presets of one category needn't stand together: the order A, B, A gives two categories, with
    // the first and third preset in A. The pointer is taken after push_back, which may move the
    // elements, and is used only within this pass of the loop.
    SourceCategory* cat = nullptr;
    for (SourceCategory& c : cats)
      if (c.name == p.category) cat = &c;
    if (cat == nullptr) {
      cats.push_back({p.category, {}});
      cat = &cats.back();
    }
    // Names are compared within the category only, so two categories may each hold a preset of the
    // same name.
    for (const SourcePreset& q : cat->presets)
      if (q.name == p.name)
        return *error = places.At(pointer + "/name") + p.name + ": a second preset of that name in " + p.category,
               false;
    cat->presets.push_back(std::move(p));
  }
  *out = std::move(cats);
  return true;
}

}  // namespace presetsource
