// VorbinCamClass::Message: button presses, parameter edits, double-click, document
// information, the icon request and objects dropped onto the tag.
#include "CameraLoader.h"
#include "tag/Commands.h"
#include "tag/CommandIds.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// One press is one undo group holding the tag's change step, recorded before the button is
// even looked at, and whatever the branch records and changes after it.
Bool OnDescriptionCommand(VorbinCamClass& vc, BaseTag* tag, BaseContainer* data, BaseDocument* doc,
                          const DescriptionCommand* cmd) {
  if (doc == nullptr) return true;
  doc->StartUndo();
  doc->AddUndo(UNDOTYPE::CHANGE, tag);
  Bool result = true;
  if (cmd != nullptr) result = PressButton(ButtonPress{vc, tag, data, doc}, cmd->id[0].id);
  doc->EndUndo();
  return result;
}

Bool OnParameterSet(VorbinCamClass& vc, BaseContainer* data, const DescriptionCheckUpdate* update) {
  if (update == nullptr || update->descid == nullptr) return true;
  switch ((*update->descid)[0].id) {
    case JOLT_CUSTOM_TRIGGER: vc.CollectTriggers(data); break;
    default: break;
  }
  return true;
}

// Looks through the input camera, or back through the tag's own camera when it already does.
Bool OnDoubleClick(BaseTag* tag, BaseContainer* data, BaseDocument* doc) {
  if (doc == nullptr) return true;
  BaseObject* input = LinkedObject(*data, INPUT_CAMERA, doc);
  if (input == nullptr) return true;
  BaseDraw* view = doc->GetActiveBaseDraw();
  if (view == nullptr) return true;
  if (view->GetSceneCamera(doc) == input) {
    BaseObject* camera = tag->GetObject();
    if (camera == nullptr) return true;
    view->SetSceneCamera(camera, false);
    doc->SetActiveObject(camera, SELECTION_NEW);
    doc->SetActiveTag(tag, SELECTION_NEW);
  } else {
    doc->SetActiveObject(input, SELECTION_NEW);
    view->SetSceneCamera(input, false);
  }
  return true;
}

Bool OnDocumentInfo(BaseContainer* data, BaseDocument* doc, const DocumentInfoData* info) {
  if (info != nullptr && doc != nullptr && info->type == MSG_DOCUMENTINFO_TYPE_LOAD) data->SetBool(PRESET_RECHECK, true);
  return true;
}

// Loaded and registered anew at every request; a file that does not load leaves the host's icon.
Bool OnCustomIcon(BaseContainer* data, BaseDocument* doc, GetCustomIconData* request) {
  if (request == nullptr) return true;
  const Bool hasInput = LinkedObject(*data, INPUT_CAMERA, doc) != nullptr;
  const char* file = "Vorbin_Cam_Icon.png";
  Int32 iconId = ICON_ID;
  if (!hasInput) {
    file = "Vorbin_Cam_Icon_Empty.png";
    iconId = ICON_EMPTY_ID;
  } else if (data->GetBool(BAKED, false)) {
    file = "Vorbin_Cam_Icon_Baked.png";
    iconId = ICON_BAKED_ID;
  }
  AutoAlloc<BaseBitmap> bitmap;
  if (bitmap == nullptr) return true;
  if (bitmap->Init(GeGetPluginPath() + "res" + file, 0) != IMAGERESULT::OK) return true;
  RegisterIcon(iconId, bitmap, 0, 0, -1, -1, ICONFLAG::COPY);
  GetIcon(iconId, request->dat);
  request->filled = true;
  return true;
}

// A camera becomes the input camera (and is taken over); any other object the target, the focus
// object (Shift) or both (Shift and Ctrl). Acts once the mouse button is released.
Bool OnDrop(BaseTag* tag, BaseContainer* data, BaseDocument* doc, DragAndDrop* drop) {
  if (drop == nullptr || drop->type != DRAGTYPE_ATOMARRAY || drop->data == nullptr) return true;
  const auto* atoms = static_cast<const AtomArray*>(drop->data);
  if (atoms->GetCount() != 1) return true;
  auto* dropped = static_cast<BaseObject*>(atoms->GetIndex(0));
  BaseObject* camera = tag->GetObject();
  if (dropped == camera) return true;
  drop->flags |= DRAG_ACCEPT;

  BaseContainer mouse;
  if (!GetInputState(BFM_INPUT_MOUSE, BFM_INPUT_MOUSELEFT, mouse)) return true;
  if (mouse.GetInt32(BFM_INPUT_VALUE) != 0) return true;

  if (doc != nullptr) {
    doc->StartUndo();
    doc->AddUndo(UNDOTYPE::CHANGE, tag);
  }
  Bool result = true;
  if (dropped != nullptr && dropped->GetType() == Ocamera) {
    const Bool takeOver = camera != nullptr && camera->GetType() == Ocamera;
    // The takeover changes both cameras: one undo gives both back, with the link.
    if (doc != nullptr && takeOver) {
      doc->AddUndo(UNDOTYPE::CHANGE, camera);
      doc->AddUndo(UNDOTYPE::CHANGE, dropped);
    }
    data->SetLink(INPUT_CAMERA, dropped);
    if (takeOver) result = TakeOverInputCamera(dropped, camera, TakeOverForm::TAG);
  } else if (dropped != nullptr) {
    BaseContainer keys;
    if (GetInputState(BFM_INPUT_KEYBOARD, BFM_INPUT_CHANNEL, keys)) {
      const Int32 q = keys.GetInt32(BFM_INPUT_QUALIFIER);
      const Bool shift = (q & QSHIFT) != 0, ctrl = (q & QCTRL) != 0;
      if (shift) data->SetLink(FOCUS_OBJECT, dropped);
      if (!shift || ctrl) data->SetLink(TARGET_OBJECT, dropped);
    }
  }
  if (doc != nullptr) doc->EndUndo();
  return result;
}

}  // namespace

Bool VorbinCamClass::Message(GeListNode* node, Int32 type, void* msg) {
  if (node == nullptr) return true;
  auto* tag = static_cast<BaseTag*>(node);
  BaseContainer* data = tag->GetDataInstance();
  if (data == nullptr) return false;
  BaseDocument* doc = node->GetDocument();
  switch (type) {
    case MSG_DESCRIPTION_COMMAND:
      return OnDescriptionCommand(*this, tag, data, doc, static_cast<const DescriptionCommand*>(msg));
    case MSG_DESCRIPTION_CHECKUPDATE:
      return OnParameterSet(*this, data, static_cast<const DescriptionCheckUpdate*>(msg));
    case MSG_EDIT: return OnDoubleClick(tag, data, doc);
    case MSG_DOCUMENTINFO: return OnDocumentInfo(data, doc, static_cast<const DocumentInfoData*>(msg));
    case MSG_GETCUSTOMICON: return OnCustomIcon(data, doc, static_cast<GetCustomIconData*>(msg));
    case MSG_DRAGANDDROP: return OnDrop(tag, data, doc, static_cast<DragAndDrop*>(msg));
    default: return true;
  }
}
