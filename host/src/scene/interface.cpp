// The user's interface actions on tags, and host commands.
#include "nodes.h"

namespace host {

using namespace scene;

Bool UserSetParameter(BaseTag* tagBase, const DescID& id, const GeData& value) {
  Tag* tag = AsTag(tagBase);
  if (tag == nullptr || id.IsEmpty()) return false;
  BaseDocument* doc = tag->GetDocument();
  // An edit in the attribute manager is one undo step of its own.
  if (doc != nullptr) {
    doc->StartUndo();
    doc->AddUndo(UNDOTYPE::CHANGE, static_cast<BaseTag*>(tag));
    doc->EndUndo();
  }
  if (!tag->SetParameter(id, value)) return false;
  DescriptionCheckUpdate rec;
  rec.doc = doc;
  rec.descid = &id;
  return tag->Message(MSG_DESCRIPTION_CHECKUPDATE, &rec);
}

Bool UserPressButton(BaseTag* tagBase, const DescID& id) {
  Tag* tag = AsTag(tagBase);
  if (tag == nullptr) return false;
  DescriptionCommand rec;
  rec.id = id;
  return tag->Message(MSG_DESCRIPTION_COMMAND, &rec);
}

Bool UserDoubleClick(BaseTag* tagBase) {
  Tag* tag = AsTag(tagBase);
  return tag != nullptr && tag->Message(MSG_EDIT, nullptr);
}

Bool UserDocumentInfo(BaseTag* tagBase, Int32 kind) {
  Tag* tag = AsTag(tagBase);
  if (tag == nullptr) return false;
  DocumentInfoData rec;
  rec.type = kind;
  rec.doc = tag->GetDocument();
  return tag->Message(MSG_DOCUMENTINFO, &rec);
}

Int32 UserRequestIcon(BaseTag* tagBase) {
  Tag* tag = AsTag(tagBase);
  if (tag == nullptr) return 0;
  IconData dat;
  GetCustomIconData rec;
  rec.dat = &dat;
  tag->Message(MSG_GETCUSTOMICON, &rec);
  return rec.filled ? dat.iconId : 0;
}

DropResult UserDropObjects(BaseTag* tagBase, const std::vector<BaseObject*>& objects) {
  DropResult out;
  Tag* tag = AsTag(tagBase);
  if (tag == nullptr) return out;
  AtomArray atoms;
  for (BaseObject* op : objects) atoms.Append(op);
  UserScript& script = Host::Get().script;
  const Bool wasDown = script.mouseDown;
  // A drag delivers the drop while the button is held, then once more on release.
  const auto deliver = [&](Bool buttonDown) {
    DragAndDrop drop;
    drop.type = DRAGTYPE_ATOMARRAY;
    drop.data = &atoms;
    script.mouseDown = buttonDown;
    tag->Message(MSG_DRAGANDDROP, &drop);
    return drop.flags;
  };
  out.flagsHeld = deliver(true);
  out.flagsReleased = deliver(false);
  script.mouseDown = wasDown;
  return out;
}

void RunCommand(Int32 id, Int32 subid) {
  Host& h = Host::Get();
  h.records.commandsCalled.push_back(id);
  Document* doc = AsDocument(h.activeDocument);
  if (id == Ocamera) {
    if (doc == nullptr) return;
    // An allocation like any other: an armed OBJECT fault leaves the document without a new camera.
    BaseObject* cam = NewObject(Ocamera);
    if (cam == nullptr) return;
    // Undoable like any object the user makes; inside a caller's open group it joins that group.
    doc->StartUndo();
    doc->InsertObject(cam, nullptr, nullptr);
    doc->AddUndo(UNDOTYPE::NEWOBJ, cam);
    doc->EndUndo();
    doc->SetActiveObject(cam);
    return;
  }
  const auto it = h.commandPlugins.find(id);
  if (it == h.commandPlugins.end() || it->second.data == nullptr || h.activeDocument == nullptr) return;
  if (subid != 0) {
    it->second.data->ExecuteSubID(h.activeDocument, subid);
  } else {
    it->second.data->Execute(h.activeDocument);
  }
}

}  // namespace host
