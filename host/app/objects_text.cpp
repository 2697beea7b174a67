// The document as the object manager and the timeline show it: objects, tags, tracks, keys.
#include <string>

#include "host/host.h"
#include "output.h"
#include "printouts.h"
#include "scene_doc.h"
#include "scene_file.h"

namespace vchost {

namespace {

// The missing case is unquoted, which sets it apart from an object whose name really is none.
std::string Name(BaseList2D* n) { return n != nullptr ? Quote(n->GetName().GetUtf8()) : "none"; }

std::string TypeShown(Int32 type) {
  const char* n = ObjectTypeName(type);
  return n != nullptr ? n : "type " + std::to_string(type);
}

// Rebuilding the time from its frame number tests whether it lies exactly on a frame. At 30 fps,
// 1/2 s gives "frame 15", while 1/7 s lies between frames and stays a fraction, so nothing is
// rounded away.
std::string TimeShown(const BaseTime& t, Int32 fps) {
  const Int32 f = t.GetFrame(fps);
  if (BaseTime(f, fps) == t) return "frame " + std::to_string(f);
  return std::to_string(t.GetNumerator()) + "/" + std::to_string(t.GetDenominator()) + " s";
}

// Appends each track with its keys, indented by pad. doc must not be null, since its frame rate is
// read first.
void Tracks(BaseList2D* node, BaseDocument* doc, const std::string& pad, std::string& out) {
  const Int32 fps = doc->GetFps();
  for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) {
    const DescID id = t->GetDescriptionID();
    std::string ids;
    // Joins all levels of the description ID with dots, so a track on level 1000 inside parameter
    // 903 reads "903.1000".
    for (Int32 l = 0; l < id.GetDepth(); ++l) ids += (l == 0 ? "" : ".") + std::to_string(id[l].id);
    CCurve* c = t->GetCurve(CCURVE::CURVE, false);
    // A track without a curve is listed with 0 keys, and the key loop then never touches the null
    // pointer.
    const Int32 n = c != nullptr ? c->GetKeyCount() : 0;
    out += pad + "track " + ids + ", " + std::to_string(n) + (n == 1 ? " key\n" : " keys\n");
    for (Int32 k = 0; k < n; ++k) {
      CKey* key = c->GetKey(k);
      out += pad + "  key " + TimeShown(key->GetTime(), fps) + ": " + Num(key->GetValue());
      const GeData d = key->GetGeData();
      // The key's own data is added after its number only when there is some.
      if (d.GetType() != DA_NIL) out += ", data " + ValueText(d, doc);
      out += key->IsStep() ? ", step\n" : "\n";
    }
  }
}

// Walks siblings in the loop and children by recursion, so only nesting uses stack. An object at
// depth 256 is still printed, but its children are not.
void Objects(BaseObject* op, BaseDocument* doc, int depth, std::string& out) {
  for (; op != nullptr; op = op->GetNext()) {
    const std::string pad(static_cast<size_t>(2 * depth), ' ');
    GeData use, colour;
    op->GetParameter(DescID(OBJECT_USE_COLOR), use);
    op->GetParameter(DescID(OBJECT_DISPLAY_COLOR), colour);
    out += pad + "object " + Name(op) + " (" + TypeShown(op->GetType()) + "), colour " + VecText(colour.GetVector()) +
           " (use colour " + std::to_string(use.GetInt32()) + ")";
    if (op->GetEditorMode() == MODE_OFF) out += ", hidden in the editor";
    out += "\n";
    // The object's own tracks come before its tags; each tag's tracks follow that tag, two spaces
    // deeper.
    Tracks(op, doc, pad + "  ", out);
    for (BaseTag* t = op->GetFirstTag(); t != nullptr; t = t->GetNext()) {
      out += pad + "  tag " + Name(t) + " (" + std::to_string(t->GetType()) + ")" +
             (t == doc->GetActiveTag() ? ", selected" : "") + "\n";
      Tracks(t, doc, pad + "    ", out);
    }
    if (depth < 256) Objects(op->GetDown(), doc, depth + 1, out);
  }
}

}  // namespace

// Three summary lines come before the object tree. doc must not be null, but the view, camera,
// active object and active tag may be.
std::string ObjectsText(BaseDocument* doc) {
  const Int32 fps = doc->GetFps();
  std::string out = "document: " + std::to_string(fps) + " fps, frames " +
                    std::to_string(doc->GetMinTime().GetFrame(fps)) + " to " +
                    std::to_string(doc->GetMaxTime().GetFrame(fps)) + ", now " + TimeShown(doc->GetTime(), fps) + "\n";
  BaseDraw* bd = doc->GetActiveBaseDraw();
  // No active view prints "view: none", while a view without a camera prints "view: camera none".
  out += "view: " + (bd == nullptr ? std::string("none") : "camera " + Name(bd->GetSceneCamera(doc))) + "\n";
  BaseTag* tag = doc->GetActiveTag();
  out += "selected: object " + Name(doc->GetActiveObject()) + ", tag " +
         (tag == nullptr ? std::string("none") : Name(tag) + " on " + Name(tag->GetObject())) + "\n";
  Objects(doc->GetFirstObject(), doc, 0, out);
  return out;
}

}  // namespace vchost
