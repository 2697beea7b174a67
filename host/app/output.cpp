// What vchost prints: camera rows, values, containers and the status bar.
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "scene_file.h"

namespace vchost {

// Shortest text that reads back as the same double; -0 prints as 0.
std::string Num(Float v) {
  // Negative zero compares equal to 0.0, so this assignment drops its sign.
  if (v == 0.0) v = 0.0;
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating null; the string has to be cut at p.
  return ec == std::errc() ? std::string(buf, p) : std::string("?");
}

// Escapes line feeds and double quotes, so a name with a line feed does not split an output line.
std::string Quote(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '\n')
      o += "\\n";
    else if (c == '"')
      o += "\\\"";
    else
      o += c;
  }
  return o + "\"";
}

std::string VecText(const Vector& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

namespace {

std::string TypeName(Int32 type) {
  switch (type) {
    case DA_NIL:
      return "None";
    case DA_LONG:
      return "Int32";
    case DA_LLONG:
      return "Int64";
    case DA_REAL:
      return "Float";
    case DA_VECTOR:
      return "Vector";
    case DA_MATRIX:
      return "Matrix";
    case DA_STRING:
      return "String";
    case DA_FILENAME:
      return "Filename";
    case DA_TIME:
      return "Time";
    case DA_CONTAINER:
      return "Container";
    case DA_ALIASLINK:
      return "Link";
    case CUSTOMDATATYPE_PRIORITY:
      return "Priority";
    case CUSTOMDATATYPE_SPLINE:
      return "Spline";
    default:
      // The number keeps an unlisted type identifiable in a dump, where ValueText shows just "?".
      return "Type" + std::to_string(type);
  }
}

}  // namespace

// Writes any value as one piece of text, exact where Shown in the interface rounds. doc may be
// null: a time then lacks its frame, and a link that is set reads as "link to a missing node",
// since there is nowhere to look it up.
std::string ValueText(const GeData& d, BaseDocument* doc) {
  switch (d.GetType()) {
    case DA_NIL:
      return "-";
    case DA_LONG:
      return std::to_string(d.GetInt32());
    case DA_LLONG:
      return std::to_string(d.GetInt64());
    case DA_REAL:
      return Num(d.GetFloat());
    case DA_VECTOR:
      return VecText(d.GetVector());
    case DA_MATRIX: {
      const Matrix m = d.GetMatrix();
      return "off " + VecText(m.off) + " v1 " + VecText(m.sqmat_v1) + " v2 " + VecText(m.sqmat_v2) + " v3 " +
             VecText(m.sqmat_v3);
    }
    case DA_STRING:
      return Quote(d.GetString().GetUtf8());
    case DA_FILENAME:
      return Quote(d.GetFilename().GetString().GetUtf8());
    case DA_TIME: {
      const BaseTime t = d.GetTime();
      // The fraction is printed as held, since a decimal could not give 1/3 s exactly.
      std::string s = std::to_string(t.GetNumerator()) + "/" + std::to_string(t.GetDenominator()) + " s";
      if (doc != nullptr) {
        const Int32 f = t.GetFrame(doc->GetFps());
        // The frame is added only when the time falls right on it: at 30 fps, 1/2 s gets " (frame
        // 15)" and 1/20 s gets nothing.
        if (BaseTime(f, doc->GetFps()) == t) s += " (frame " + std::to_string(f) + ")";
      }
      return s;
    }
    case DA_CONTAINER: {
      const BaseContainer* bc = d.GetContainerPtr();
      // Only the count; WriteContainer prints the entries themselves on the lines below.
      return std::to_string(bc != nullptr ? bc->GetCount() : 0) + " entries";
    }
    case DA_ALIASLINK: {
      const UInt64 uid = d.GetLinkId().uid;
      // uid 0 means no link was set, unlike a uid that the document has no node for.
      if (uid == 0) return "no link";
      BaseList2D* node = doc != nullptr ? doc->FindNode(uid) : nullptr;
      if (node == nullptr) return "link to a missing node";
      return "-> " + Quote(node->GetName().GetUtf8());
    }
    case CUSTOMDATATYPE_PRIORITY: {
      const auto* p = static_cast<const PriorityData*>(d.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
      return p != nullptr ? "priority " + std::to_string(p->GetPriority()) : "-";
    }
    case CUSTOMDATATYPE_SPLINE: {
      const auto* s = static_cast<const SplineData*>(d.GetCustomDataType(CUSTOMDATATYPE_SPLINE));
      std::string o = std::to_string(s != nullptr ? s->GetKnotCount() : 0) + " knots";
      // The null test in the condition guards GetKnotCount. Only the knots' positions are listed,
      // not their tangents.
      for (Int32 i = 0; s != nullptr && i < s->GetKnotCount(); ++i) o += " " + VecText(s->GetKnot(i)->vPos);
      return o;
    }
    default:
      return "?";
  }
}

// The order of the columns must match the one in which CsvLine joins its fields.
const char* CsvHeader() { return "camera,frame,x,y,z,h,p,b,focal,focus"; }

std::string CsvLine(const CameraRow& r) {
  std::string name = r.camera;
  // A name is quoted only if it holds a comma, a quote or a line feed, and quotes inside it are
  // doubled: Cam "A", left becomes "Cam ""A"", left".
  if (name.find_first_of(",\"\n") != std::string::npos) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    name = q + "\"";
  }
  return name + "," + std::to_string(r.frame) + "," + Num(r.position.x) + "," + Num(r.position.y) + "," +
         Num(r.position.z) + "," + Num(r.rotationDeg.x) + "," + Num(r.rotationDeg.y) + "," + Num(r.rotationDeg.z) +
         "," + Num(r.focal) + "," + Num(r.focus);
}

// Prints one line per entry and calls itself for containers inside, two blanks further in.
void WriteContainer(std::ostream& out, const BaseContainer& bc, BaseDocument* doc, int indent) {
  Int32 id = 0;
  const GeData* d = nullptr;
  char line[96];
  for (Int32 i = 0; bc.GetIndex(i, &id, &d); ++i) {
    // "%*s" with an empty string writes indent blanks, and 11 columns fit the longest Int32,
    // -2147483648. The value is streamed separately, so its length is not bound by the buffer.
    std::snprintf(line, sizeof line, "%*s%-11d %-10s ", indent, "", id, TypeName(d->GetType()).c_str());
    out << line << ValueText(*d, doc) << "\n";
    // The indent doubles as the depth count: started at 2, the recursion goes kMaxContainerDepth
    // levels down. A container below that shows its entry count alone.
    if (d->GetType() == DA_CONTAINER && d->GetContainerPtr() != nullptr && indent < 2 + 2 * kMaxContainerDepth)
      WriteContainer(out, *d->GetContainerPtr(), doc, indent + 2);
  }
}

std::string FormatContainer(const BaseContainer& bc, BaseDocument* doc, int indent) {
  std::ostringstream out;
  WriteContainer(out, bc, doc, indent);
  return out.str();
}

// On a terminal the bar is redrawn in place; otherwise the values follow each other on one line,
// as in "[status] 10% 20%". A repeat of the last value prints nothing.
void StatusLine::Value(Int32 percent) {
  if (percent == last_) return;
  last_ = percent;
  if (tty_) {
    // The bar has 20 cells of 5 % each, so 47 fills 9 and leaves 11 dots. Clamping keeps both
    // counts from going negative before the casts to size_t; the printed number stays as given.
    const int filled = std::clamp(percent, 0, 100) / 5;
    out_ << "\r[status] [" << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(20 - filled), '.') << "] " << percent << "%";
  } else {
    out_ << (open_ ? " " : "[status] ") << percent << "%";
  }
  // Notes that the line still lacks its line break, which End then writes.
  open_ = true;
}

void StatusLine::Clear() {
  // Finishes a line in progress first, so that the message starts on a line of its own.
  End();
  out_ << "[status] cleared\n";
}

// Closes the status line before other output. A second call in a row prints nothing.
void StatusLine::End() {
  if (open_) out_ << "\n";
  open_ = false;
  // Forgets the last value, so the same percentage is printed again when a new line starts.
  last_ = -1;
}

}  // namespace vchost
