#include "CameraLoader.h"

#include "tag/VorbinCam.h"

namespace {

const String kCameraName("Camera");
const String kInputCameraName("VC Input Cam");
const String kRigName("VorbinCam");
const String kNoCameraQuestion("No camera selected, create a camera?");

void RenameDefaultCamera(BaseObject* cam) {
  // Only the host's untouched default name; a name the user chose stays.
  if (cam->GetName() == kCameraName) cam->SetName(kInputCameraName);
}

}  // namespace

VorbinCommand* VorbinCommand::Alloc() { return NewObjClear<VorbinCommand>(); }

Bool TakeOverInputCamera(BaseObject* src, BaseObject* dst, TakeOverForm form) {
  if (src == nullptr || dst == nullptr) return false;

  // Everything that can fail before a copy is done first, so a refused takeover touches nothing.
  AutoAlloc<Description> desc;
  if (desc == nullptr || !src->GetDescription(desc, DESCFLAGS_DESC::NONE)) return false;
  void* handle = desc->BrowseInit();
  if (handle == nullptr) return false;

  const String dstName = dst->GetName();
  // The tag form renames first so the walk carries the new name across.
  if (form == TakeOverForm::TAG) RenameDefaultCamera(src);

  const BaseContainer* attributes = nullptr;
  DescID id;
  DescID group;
  while (desc->GetNext(handle, &attributes, id, group)) {
    if (attributes == nullptr) continue;
    // The destination keeps its own display colour.
    if (id == DescID(OBJECT_USE_COLOR) || id == DescID(OBJECT_DISPLAY_COLOR)) continue;
    GeData value;
    if (!src->GetParameter(id, value, DESCFLAGS_GET::NONE)) {
      if (form == TakeOverForm::TAG) break;
      // A value that was never read is not written: it would overwrite dst's own setting with nothing.
      continue;
    }
    dst->SetParameter(id, value, DESCFLAGS_SET::NONE);
  }
  desc->BrowseFree(handle);

  if (form == TakeOverForm::LOADER) {
    // Undoing the loader must give the user's camera back its name, colour mode and visibility.
    if (BaseDocument* doc = src->GetDocument(); doc != nullptr) doc->AddUndo(UNDOTYPE::CHANGE, src);
    RenameDefaultCamera(src);
    src->SetParameter(DescID(OBJECT_USE_COLOR), GeData(0.0), DESCFLAGS_SET::NONE);
  } else {
    // Also after an interrupted walk: the camera carrying the tag never takes the source's name.
    dst->SetName(dstName);
  }
  return true;
}

Bool VorbinCommand::Execute(BaseDocument* doc) {
  if (doc == nullptr) return false;

  StopAllThreads();
  doc->StartUndo();

  BaseObject* src = doc->GetActiveObject();
  BaseObject* cam = BaseObject::Alloc(Ocamera);
  if (cam == nullptr) {
    doc->EndUndo();
    EventAdd();
    return true;
  }

  if (src != nullptr && src->GetType() == Ocamera) {
    if (!TakeOverInputCamera(src, cam, TakeOverForm::LOADER)) {
      BaseObject::Free(cam);
      doc->EndUndo();
      return false;
    }
  } else {
    src = nullptr;
    if (QuestionDialog(kNoCameraQuestion)) {
      // The host's own camera command, so the input camera is exactly what a user would get.
      CallCommand(Ocamera, 0);
      EventAdd();
      src = doc->GetFirstObject();
      if (src != nullptr) {
        src->SetParameter(DescID(OBJECT_USE_COLOR), GeData(0.0), DESCFLAGS_SET::NONE);
        src->SetName(kInputCameraName);
      }
    }
  }

  doc->InsertObject(cam, nullptr, nullptr);
  if (BaseObject* first = doc->GetFirstObject(); first != nullptr) cam = first;
  cam->SetName(kRigName);

  BaseTag* tag = BaseTag::Alloc(TAG_PLUGIN_ID);
  if (tag != nullptr) cam->InsertTag(tag, nullptr);

  if (tag != nullptr) doc->AddUndo(UNDOTYPE::NEWOBJ, tag);
  doc->AddUndo(UNDOTYPE::NEWOBJ, cam);

  if (src != nullptr && tag != nullptr && src->GetType() == Ocamera) {
    BaseContainer* data = tag->GetDataInstance();
    if (data != nullptr) data->SetLink(INPUT_CAMERA, src);
    src->SetEditorMode(MODE_OFF);
  }

  doc->SetActiveObject(cam, SELECTION_NEW);
  doc->SetActiveTag(tag, SELECTION_NEW);
  if (BaseDraw* bd = doc->GetActiveBaseDraw(); bd != nullptr) bd->SetSceneCamera(cam, false);

  doc->EndUndo();
  EventAdd();
  return true;
}
