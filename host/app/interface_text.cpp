// A tag's interface as the attribute manager shows it, from the host's description build.
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "host/scene.h"
#include "output.h"
#include "printouts.h"

namespace vchost {

namespace {

// Values as a field shows them: rounded to what a person reads, not to what reads back exactly.
std::string Shown(Float v) {
  char buf[64];
  // Ten significant digits hide the noise of binary fractions: 0.30000000000000004 shows as 0.3.
  std::snprintf(buf, sizeof buf, "%.10g", v);
  std::string s = buf;
  // %g writes negative zero as "-0"; a field shows it as plain 0.
  return s == "-0" ? "0" : s;
}

// Picks the word a line starts with. The data type alone does not settle it: the attributes turn
// an integer into a menu or a real into a slider. attr may be null, and then the type's plain word
// is used.
std::string Kind(Int32 dtype, const BaseContainer* attr, Bool tab) {
  switch (dtype) {
    case DTYPE_GROUP:
      return tab ? "tab" : "group";
    case DTYPE_BUTTON:
      return "button";
    case DTYPE_SEPARATOR:
      // A separator that carries a name is shown as text in the dialog, hence a label.
      return attr != nullptr && !attr->GetString(DESC_NAME).GetUtf8().empty() ? "label" : "separator";
    case DTYPE_BOOL:
      return "checkbox";
    case DTYPE_LONG:
      // The choices of a menu are a container under DESC_CYCLE; an integer without one is a plain
      // number field.
      return attr != nullptr && attr->GetData(DESC_CYCLE).GetType() == DA_CONTAINER ? "menu" : "integer";
    case DTYPE_REAL:
      return attr != nullptr && attr->GetInt32(DESC_CUSTOMGUI) == CUSTOMGUI_REALSLIDER ? "slider" : "real";
    case DTYPE_TIME:
      return "time";
    case DTYPE_STRING:
      return "text";
    case DTYPE_FILENAME:
      return "file";
    case DTYPE_BASELISTLINK:
      return "link";
    case DTYPE_VECTOR:
      return "vector";
    case CUSTOMDATATYPE_PRIORITY:
      return "priority";
    case CUSTOMDATATYPE_SPLINE:
      return "spline";
    default:
      // An unlisted type still gets a line, with its number to look it up by.
      return "type " + std::to_string(dtype);
  }
}

// Line asks this before it reads a value or prints limits; groups, buttons and separators have
// neither.
Bool HoldsValue(Int32 dtype) { return dtype != DTYPE_GROUP && dtype != DTYPE_BUTTON && dtype != DTYPE_SEPARATOR; }

// Writes a value in the unit its field uses. A case that finds another kind of value than its type
// expects breaks out of the switch and leaves the text to ValueText, so an empty real shows as "-"
// and not as 0.
std::string ValueShown(const GeData& d, Int32 dtype, const BaseContainer* attr, BaseDocument* doc) {
  const Int32 unit = attr != nullptr ? attr->GetInt32(DESC_UNIT) : 0;
  switch (dtype) {
    case DTYPE_BOOL:
      return d.GetInt32() != 0 ? "on" : "off";
    case DTYPE_REAL:
      // Whole numbers are let through too, as a real parameter may hold one.
      if (d.GetType() != DA_REAL && d.GetType() != DA_LONG) break;
      // Percentages are stored as fractions: 0.25 shows as "25 %".
      if (unit == DESC_UNIT_PERCENT) return Shown(d.GetFloat() * 100.0) + " %";
      // Angles are stored in radians: PI / 2 shows as "90°".
      if (unit == DESC_UNIT_DEGREE) return Shown(d.GetFloat() * (180.0 / PI)) + "°";
      if (unit == DESC_UNIT_TIME) return Shown(d.GetFloat()) + " F";
      return Shown(d.GetFloat());
    case DTYPE_TIME: {
      if (d.GetType() != DA_TIME) break;
      // Without a document there is no frame rate to ask for, so 30 stands in.
      const Int32 fps = doc != nullptr ? doc->GetFps() : 30;
      const BaseTime t = d.GetTime();
      const Int32 f = t.GetFrame(fps);
      // The frame number is used only if it converts back to exactly the same time. At 30 fps, 1/2
      // s gives "15 F", while 1/20 s lies between two frames and gives "1.5 F".
      return (BaseTime(f, fps) == t ? std::to_string(f) : Shown(t.Get() * fps)) + " F";
    }
    case DTYPE_BASELISTLINK:
      // Both an empty value and a link with uid 0 mean that nothing is linked. Any other link goes
      // on to ValueText, which looks up the node's name.
      if (d.GetType() == DA_NIL || (d.GetType() == DA_ALIASLINK && d.GetLinkId().uid == 0)) return "none";
      break;
    default:
      break;
  }
  return ValueText(d, doc);
}

}  // namespace

// Gives a number exactly as stored, with the field's view of it in parentheses where the two
// differ: 0.25 in a percent field becomes "0.25 (25 %)", a checkbox holding 1 becomes "1 (on)",
// and 2.5 without a unit stays "2.5".
std::string FieldText(const GeData& d, Int32 dtype, const BaseContainer* attr, BaseDocument* doc) {
  const std::string shown = ValueShown(d, dtype, attr, doc);
  // The test is on the value's own type, not on dtype; other values have no second, exact form to
  // add.
  if (d.GetType() != DA_REAL && d.GetType() != DA_LONG) return shown;
  const std::string given = d.GetType() == DA_REAL ? Num(d.GetFloat()) : std::to_string(d.GetInt32());
  return shown == given ? given : given + " (" + shown + ")";
}

namespace {

// Holds the entries grouped by parent and builds the text from them. InterfaceText fills children
// first; Walk and Menu then append to out, while Line and Limits only return text.
struct Tree {
  BaseList2D* node;
  BaseDocument* doc;
  // The pointers lead into the entries of the query result, which must outlive the tree and stay
  // unchanged while it is in use.
  std::map<Int32, std::vector<const host::DescEntry*>> children;  // by the parent's ID; 0: top level
  std::string out;

  // Builds one line without indent or line break: kind, name, ID, value, limits, state. A full one
  // reads: slider "Strength" (1001): 50 % (0 % to 100 %) (greyed).
  std::string Line(const host::DescEntry& e, Bool tab) const {
    // Reads the first level of the ID, so e.id must not be empty; InterfaceText skips entries of
    // depth 0 before they get here.
    const Int32 dtype = e.id[0].dtype;
    const BaseContainer* attr = e.attributes ? &*e.attributes : nullptr;
    const std::string text = attr != nullptr ? attr->GetString(DESC_NAME).GetUtf8() : "";
    std::string s = Kind(dtype, attr, tab);
    if (!text.empty()) s += " " + Quote(text);
    s += " (" + std::to_string(e.id[0].id) + ")";
    GeData value;  // an entry the container does not hold yet shows as empty
    if (HoldsValue(dtype)) {
      node->GetParameter(DescID(e.id[0].id), value);
      const GeData* cycle = attr != nullptr ? &attr->GetData(DESC_CYCLE) : nullptr;
      // For a menu the number alone says little, so the text of the choice follows it: 2 "Fast".
      if (cycle != nullptr && cycle->GetType() == DA_CONTAINER && cycle->GetContainerPtr() != nullptr) {
        // The menu's container maps each choice's number to its text. If no text is found for the
        // value, the number stands alone.
        const String chosen = cycle->GetContainerPtr()->GetString(value.GetInt32());
        s += ": " + std::to_string(value.GetInt32()) + (chosen.GetUtf8().empty() ? "" : " " + Quote(chosen.GetUtf8()));
      } else {
        s += ": " + ValueShown(value, dtype, attr, doc);
      }
    }
    // Limits takes the attributes by reference, so the null check has to come first.
    if (attr != nullptr && HoldsValue(dtype)) s += Limits(dtype, *attr);
    if (!host::QueryEnabling(node, e.id)) s += " (greyed)";
    return s;
  }

  // The entry's limits as its field shows them, where they narrow its type's own: " (0 % to 100 %)".
  std::string Limits(Int32 dtype, const BaseContainer& attr) const {
    // The limits that the data type has by default; an entry that merely repeats them has nothing
    // to tell.
    const BaseContainer plain = host::DataTypeDefault(dtype);
    auto limit = [&](Int32 key) -> std::string {
      const GeData& d = attr.GetData(key);
      // Types are compared before values, so a limit stored as another type than the default
      // counts as the entry's own.
      if (d.GetType() == DA_NIL || (d.GetType() == plain.GetData(key).GetType() && d == plain.GetData(key))) return "";
      // A time's limit may be given as a number of seconds.
      if (dtype == DTYPE_TIME && d.GetType() != DA_TIME)
        return ValueShown(GeData(BaseTime(d.GetFloat())), dtype, &attr, doc);
      // The limit goes through the same units as the value, so both read alike.
      return ValueShown(d, dtype, &attr, doc);
    };
    const std::string lo = limit(DESC_MIN), hi = limit(DESC_MAX);
    if (lo.empty() && hi.empty()) return "";
    // With one side set, the text names that side alone: " (from 0)" or " (up to 100)".
    if (hi.empty()) return " (from " + lo + ")";
    if (lo.empty()) return " (up to " + hi + ")";
    return " (" + lo + " to " + hi + ")";
  }

  // Lists the choices below an entry's line. It returns without output for entries that have no
  // menu, so callers need not check first.
  void Menu(const host::DescEntry& e, int indent) {
    if (!e.attributes) return;
    const GeData& cycle = e.attributes->GetData(DESC_CYCLE);
    if (cycle.GetType() != DA_CONTAINER || cycle.GetContainerPtr() == nullptr) return;
    GeData value;
    node->GetParameter(DescID(e.id[0].id), value);
    out += MenuText(*cycle.GetContainerPtr(), value.GetInt32(), indent);
  }

  // Goes depth first through the groups, keeping the description's order among siblings. Each
  // level indents by two blanks, and a menu's choices by two more than their entry. Groups at
  // depth 0 are the tabs.
  void Walk(Int32 parent, int depth) {
    const auto it = children.find(parent);
    if (it == children.end()) return;
    for (const host::DescEntry* e : it->second) {
      out += std::string(static_cast<size_t>(2 * depth), ' ') + Line(*e, depth == 0) + "\n";
      Menu(*e, 2 * depth + 2);
      // The depth limit ends the recursion when groups name each other as parents, which a walk
      // started from one of them would otherwise follow without end.
      if (e->id[0].dtype == DTYPE_GROUP && depth < 64) Walk(e->id[0].id, depth + 1);
    }
  }
};

}  // namespace

// Gives one line per menu entry in the container's order, with " *" after the selected one, for
// example: 2 "Fast" *
std::string MenuText(const BaseContainer& cycle, Int32 selected, int indent) {
  std::string out;
  Int32 id = 0;
  const GeData* d = nullptr;
  // GetIndex returns false past the last entry, which ends the loop.
  for (Int32 i = 0; cycle.GetIndex(i, &id, &d); ++i) {
    // An entry without text is a line between the others in the menu, not a choice with no name.
    const std::string text = d->GetString().GetUtf8();
    out += std::string(static_cast<size_t>(indent), ' ') + std::to_string(id) + " " +
           (text.empty() ? "separator" : Quote(text)) + (id == selected ? " *" : "") + "\n";
  }
  return out;
}

// Writes the whole interface, or with only set, that one entry and what lies below it. On failure
// it returns false with *error set and leaves *out as it was.
Bool InterfaceText(BaseList2D* node, BaseDocument* doc, const Int32* only, std::string* out, std::string* error) {
  const host::DescQuery q = host::QueryDescription(node);
  if (!q.ok) {
    *error = "the description could not be built";
    return false;
  }
  Tree t{node, doc, {}, {}};
  // The tag's own root group (its plug-in ID, like a resource's CONTAINER) is not shown; its
  // children are the tabs. An entry whose parent is missing stands at the top.
  std::set<Int32> present;
  // The IDs need a pass of their own before the grouping, as a child may come before its parent in
  // the list.
  for (const host::DescEntry& e : q.entries)
    if (e.id.GetDepth() > 0) present.insert(e.id[0].id);
  const Int32 root = node->GetType();
  for (const host::DescEntry& e : q.entries) {
    if (e.id.GetDepth() == 0) continue;
    Int32 parent = e.parent.GetDepth() > 0 ? e.parent[0].id : 0;
    // Children of the root group, and entries whose parent is not in the list, move to 0, where
    // Walk starts.
    if (parent == root || present.count(parent) == 0) parent = 0;
    // Skips the root group's own line; its children are already filed under 0 by the line above.
    if (e.id[0].id == root && e.id[0].dtype == DTYPE_GROUP && parent == 0) continue;
    t.children[parent].push_back(&e);
  }
  if (only != nullptr) {
    for (const host::DescEntry& e : q.entries) {
      // The first entry with the ID is printed and ends the search.
      if (e.id.GetDepth() == 0 || e.id[0].id != *only) continue;
      // A single entry has no walk depth to tell a tab by, so its parent decides: a group directly
      // below the root is one.
      const Bool tab = e.id[0].dtype == DTYPE_GROUP && e.parent.GetDepth() > 0 && e.parent[0].id == root;
      t.out = t.Line(e, tab) + "\n";
      t.Menu(e, 2);
      // Starts at depth 1, so the children are indented below the line just written and their
      // groups do not read as tabs.
      if (e.id[0].dtype == DTYPE_GROUP) t.Walk(e.id[0].id, 1);
      *out = t.out;
      return true;
    }
    *error = "the description has no entry " + std::to_string(*only);
    return false;
  }
  t.Walk(0, 0);
  *out = t.out;
  return true;
}

}  // namespace vchost
