// Descriptions: the Description class, built-in object descriptions, description
// resource files, data-type defaults and the host's description queries.
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "nodes.h"

namespace host::scene {

namespace {

// Groups of the built-in descriptions. They carry no attribute container, so a walk
// that copies parameters by description skips them.
constexpr Int32 kGroupBasic = 1100;
constexpr Int32 kGroupCoordinates = 1101;
constexpr Int32 kGroupObject = 1102;

constexpr size_t kMaxResourceBytes = 1 << 20;

DescID Group(Int32 id) { return DescID(DescLevel(id, DTYPE_GROUP, 0)); }

// Parameters not named here fall into the object group, so a new built-in parameter that belongs
// elsewhere needs its own case.
Int32 GroupOf(Int32 paramId) {
  switch (paramId) {
    case OBJECT_REL_POSITION:
    case OBJECT_REL_ROTATION:
    case OBJECT_REL_SCALE:
      return kGroupCoordinates;
    case ID_BASELIST_NAME:
    case OBJECT_USE_COLOR:
    case OBJECT_DISPLAY_COLOR:
      return kGroupBasic;
    default:
      return kGroupObject;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The next blank-separated token of s (s advances past it).
std::string_view Token(std::string_view& s) {
  // At the end of the line the token is empty, which ParseInt refuses, so a missing field is
  // reported like a malformed one.
  s = Trim(s);
  size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
  std::string_view tok = s.substr(0, n);
  s.remove_prefix(n);
  return tok;
}

// The whole token must be a number that fits Int32: "-5" passes, while "12x", "+5" and
// "3000000000" fail.
Bool ParseInt(std::string_view tok, Int32* out) {
  if (tok.empty()) return false;
  const char* end = tok.data() + tok.size();
  const auto r = std::from_chars(tok.data(), end, *out);
  return r.ec == std::errc() && r.ptr == end;
}

struct ResourceEntry {
  Int32 id;
  Int32 dtype;
  Int32 parent;
  std::string name;
};

}  // namespace

// Works in two steps: every line is parsed and checked first, and entries go into d only after the
// last line has passed. On failure d is unchanged and error, which must not be null, names the
// file and, for a bad line, its number.
Bool LoadDescriptionResource(const Filename& file, Desc& d, std::string* error) {
  const std::string path = file.GetString().GetUtf8();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "description resource " + path + ": cannot be opened";
    return false;
  }
  std::string text;
  // One byte more than the limit is requested, so a file that is too large shows up as a longer
  // read without asking for its size.
  text.resize(kMaxResourceBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxResourceBytes) {
    *error = "description resource " + path + ": larger than 1 MiB";
    return false;
  }

  std::vector<ResourceEntry> entries;
  std::unordered_map<Int32, Int32> dtypes;  // declared id -> its data type
  size_t lineNo = 0;
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, nl));
    // The last line may lack a newline; then nl is npos, the line is all of rest, and rest becomes
    // empty to end the loop.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& what) {
      *error = "description resource " + path + ":" + std::to_string(lineNo) + ": " + what;
      return false;
    };
    if (line.find('\0') != std::string_view::npos) return fail("contains a NUL byte");
    // Each Token call moves line forward. For ENTRY 2000 7 0 "Top Speed" the three numbers are
    // taken off one by one, and what is left is the quoted name, which may therefore contain
    // blanks.
    if (Token(line) != "ENTRY") return fail("expected ENTRY <id> <dtype> <parent id> \"<name>\"");
    ResourceEntry e;
    if (!ParseInt(Token(line), &e.id)) return fail("the id is not a whole number");
    if (!ParseInt(Token(line), &e.dtype)) return fail("the data type is not a whole number");
    if (!ParseInt(Token(line), &e.parent)) return fail("the parent id is not a whole number");
    line = Trim(line);
    // The size check comes first because a lone quote character would pass as both the opening and
    // the closing quote.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return fail("the name must be in double quotes");
    const std::string_view name = line.substr(1, line.size() - 2);
    if (name.find('"') != std::string_view::npos) return fail("the name holds a double quote");
    e.name = std::string(name);
    // An entry's parent field uses 0 for "no parent", so an entry with that id could not be
    // referred to.
    if (e.id == 0) return fail("the id 0 is reserved for the top level");
    if (dtypes.count(e.id) != 0) return fail("the id " + std::to_string(e.id) + " is declared twice");
    // This runs before the entry's own id is recorded, so an entry cannot be its own parent, and
    // with parents always declared earlier no cycle can form.
    if (e.parent != 0 && dtypes.count(e.parent) == 0) {
      return fail("the parent " + std::to_string(e.parent) + " is not declared before");
    }
    dtypes[e.id] = e.dtype;
    entries.push_back(std::move(e));
  }

  for (const ResourceEntry& e : entries) {
    BaseContainer bc = DataTypeDefault(e.dtype);
    bc.SetString(DESC_NAME, String(e.name));
    bc.SetString(DESC_SHORT_NAME, String(e.name));
    // The parent's id is rebuilt with the data type it was declared with, so it has the same level
    // as the id under which that parent is stored.
    const DescID parent = e.parent == 0 ? DescID() : DescID(DescLevel(e.parent, dtypes[e.parent], 0));
    d.Put(DescID(DescLevel(e.id, e.dtype, 0)), bc, parent);
  }
  return true;
}

// An id that is already present gets new attributes and a new parent but keeps its position and
// order number; a new id goes to the end.
void Desc::Put(const DescID& id, std::optional<BaseContainer> attributes, const DescID& parent) {
  for (DescEntry& e : entries_) {
    if (e.id == id) {
      e.attributes = std::move(attributes);
      e.parent = parent;
      return;
    }
  }
  DescEntry e;
  e.id = id;
  e.attributes = std::move(attributes);
  e.parent = parent;
  e.order = static_cast<Int32>(entries_.size());
  entries_.push_back(std::move(e));
}

// False for a type without parameters, before anything is added. The groups go in ahead of the
// parameters that name them as parent.
Bool Desc::LoadBuiltin(Int32 type) {
  const std::vector<ParamDef>& params = ObjectParams(type);
  if (params.empty()) return false;
  Put(Group(kGroupBasic), std::nullopt, DescID());
  Put(Group(kGroupCoordinates), std::nullopt, DescID());
  if (type == Ocamera) Put(Group(kGroupObject), std::nullopt, DescID());
  for (const ParamDef& p : params) {
    BaseContainer bc = DataTypeDefault(p.dtype);
    bc.SetString(DESC_NAME, p.name);
    bc.SetString(DESC_SHORT_NAME, p.name);
    // Set after the data type's defaults, so the parameter's own default value replaces the
    // generic one.
    bc.SetData(DESC_DEFAULT, p.def);
    const Int32 g = GroupOf(p.id);
    Put(DescID(DescLevel(p.id, p.dtype, 0)), bc, Group(g));
  }
  return true;
}

Bool Desc::LoadDescription(Int32 nodeType) {
  if (Host::Get().faults.loadDescriptionFails) return false;
  if (IsObjectType(nodeType)) return LoadBuiltin(nodeType);
  const auto it = Host::Get().tagPlugins.find(nodeType);
  if (it == Host::Get().tagPlugins.end()) return false;
  const TagPlugin& p = it->second;
  // The path is the plug-in's module folder, then res, then description, then the plug-in's
  // description name with ".res" added.
  const Filename file = p.moduleFolder + "res" + "description" + (p.description + String(".res"));
  // Parsed into a scratch description first, so a bad file adds nothing.
  Desc loaded;
  std::string error;
  if (!LoadDescriptionResource(file, loaded, &error)) {
    HostConsole(error);
    return false;
  }
  // Put is used instead of SetParameter, so entries from the resource do not count towards
  // refuseDescriptionAfter.
  for (const DescEntry& e : loaded.entries_) Put(e.id, e.attributes, e.parent);
  return true;
}

// With refuseDescriptionAfter at 2, two calls succeed and the third is refused; a negative value
// means no limit. Replacing an existing entry counts as well.
Bool Desc::SetParameter(const DescID& id, const BaseContainer& attributes, const DescID& parent) {
  const Int32 limit = Host::Get().faults.refuseDescriptionAfter;
  if (limit >= 0 && added_ >= limit) return false;
  if (id.IsEmpty()) return false;
  Put(id, attributes, parent);
  ++added_;
  return true;
}

// The handle is the cursor's heap address, which stays the same while cursors_ grows, so several
// walks can be open at once, each with its own position.
void* Desc::BrowseInit() {
  if (Host::Get().faults.browseInitFails) return nullptr;
  cursors_.push_back(std::make_unique<Cursor>());
  return cursors_.back().get();
}

Bool Desc::GetNext(void* handle, const BaseContainer** attributes, DescID& id, DescID& group) {
  // The handle is compared with the known cursors before use, so a freed or foreign one ends the
  // walk without being dereferenced.
  for (const auto& c : cursors_) {
    if (c.get() != handle) continue;
    if (c->next >= entries_.size()) return false;
    const DescEntry& e = entries_[c->next++];
    // Groups of the built-in descriptions answer null here. Otherwise the pointer leads into the
    // stored entry, so it must not be kept beyond changes to the description.
    if (attributes != nullptr) *attributes = e.attributes.has_value() ? &*e.attributes : nullptr;
    id = e.id;
    group = e.parent;
    return true;
  }
  return false;  // not a handle of this description
}

// The caller's handle is nulled even when it matches no cursor.
void Desc::BrowseFree(void*& handle) {
  for (auto it = cursors_.begin(); it != cursors_.end(); ++it) {
    if (it->get() == handle) {
      cursors_.erase(it);
      break;
    }
  }
  handle = nullptr;
}

}  // namespace host::scene

namespace host {

using namespace scene;

const DescEntry* DescQuery::Find(const DescID& id) const {
  for (const DescEntry& e : entries) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// An empty parent id gives the top-level entries. The pointers lead into this query's entries and
// last no longer than they do.
std::vector<const DescEntry*> DescQuery::Children(const DescID& parent) const {
  std::vector<const DescEntry*> out;
  for (const DescEntry& e : entries) {
    if (e.parent == parent) out.push_back(&e);
  }
  return out;
}

Description* NewDescription() {
  if (Host::Get().faults.Hit(hostsdk::FaultKind::DESCRIPTION)) return nullptr;
  return new Desc();
}

void DeleteDescription(Description* d) { delete static_cast<Desc*>(d); }

BaseContainer DataTypeDefault(Int32 dtype) {
  BaseContainer bc;
  switch (dtype) {
    case DTYPE_GROUP:
      bc.SetString(DESC_NAME, String());
      bc.SetInt32(DESC_COLUMNS, 1);
      break;
    case DTYPE_BUTTON:
    case DTYPE_BASELISTLINK:
      bc.SetString(DESC_NAME, String());
      break;
    case DTYPE_LONG:
      bc.SetString(DESC_NAME, String());
      bc.SetInt32(DESC_DEFAULT, 0);
      bc.SetInt32(DESC_MIN, std::numeric_limits<Int32>::min());
      bc.SetInt32(DESC_MAX, std::numeric_limits<Int32>::max());
      bc.SetInt32(DESC_STEP, 1);
      break;
    case DTYPE_REAL:
      bc.SetString(DESC_NAME, String());
      bc.SetFloat(DESC_DEFAULT, 0.0);
      bc.SetFloat(DESC_MIN, -1.0e20);
      bc.SetFloat(DESC_MAX, 1.0e20);
      bc.SetFloat(DESC_STEP, 1.0);
      break;
    case DTYPE_TIME:
      bc.SetString(DESC_NAME, String());
      bc.SetTime(DESC_DEFAULT, BaseTime());
      break;
    case DTYPE_VECTOR:
      bc.SetString(DESC_NAME, String());
      bc.SetVector(DESC_DEFAULT, Vector());
      break;
    case DTYPE_STRING:
      bc.SetString(DESC_NAME, String());
      bc.SetString(DESC_DEFAULT, String());
      break;
    case DTYPE_BOOL:
      bc.SetString(DESC_NAME, String());
      bc.SetInt32(DESC_DEFAULT, 0);
      break;
    // A type not listed gets an empty container, to which callers add at least the names.
    default:
      break;
  }
  return bc;
}

// Builds into a temporary description: objects use the built-in tables, tags ask their node data,
// and a document answers ok with no entries. Entries are copied out even when ok is false, so
// check ok first.
DescQuery QueryDescription(BaseList2D* node, const DescID* single) {
  DescQuery q;
  Desc d;
  d.SetSingle(single);
  if (Object* op = AsObject(node)) {
    q.ok = d.LoadBuiltin(op->GetType());
  } else if (Tag* tag = AsTag(node)) {
    q.ok = tag->GetNodeData() != nullptr && tag->GetNodeData()->GetDDescription(tag, &d, q.flags);
  } else {
    q.ok = AsDocument(node) != nullptr;
  }
  q.entries = d.Entries();
  return q;
}

std::vector<DescEntry> ReadDescription(Description* d) {
  return d != nullptr ? static_cast<Desc*>(d)->Entries() : std::vector<DescEntry>();
}

void SetSingleDescID(Description* d, const DescID* id) {
  if (d != nullptr) static_cast<Desc*>(d)->SetSingle(id);
}

// Nodes that are not tags, and tags without node data, count as enabled.
Bool QueryEnabling(BaseList2D* node, const DescID& id) {
  Tag* tag = AsTag(node);
  if (tag == nullptr || tag->GetNodeData() == nullptr) return true;
  GeData value;
  if (!tag->GetParameter(id, value)) value = GeData();
  // The entry's attributes come from a build of that entry alone, and the build's side effects
  // on the tag's values are undone: asking whether an entry is greyed must change nothing (a
  // builder may apply a pending menu choice when it builds).
  const BaseContainer kept = tag->core_.data;
  // Entries are looked up by the first level of the id, so a component of a vector finds the
  // vector's entry; GetDEnabling still receives the full id.
  const DescID entry(id[0]);
  const DescQuery q = QueryDescription(tag, &entry);
  tag->core_.data = kept;
  const DescEntry* e = q.Find(entry);
  // Points into q, which therefore has to stay alive until GetDEnabling returns.
  const BaseContainer* attrs = e != nullptr && e->attributes.has_value() ? &*e->attributes : nullptr;
  return tag->GetNodeData()->GetDEnabling(tag, id, value, DESCFLAGS_ENABLE::NONE, attrs);
}

}  // namespace host
