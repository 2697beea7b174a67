// VorbinCamClass::Message: button presses, parameter edits, double-click, document
// information, the icon request and objects dropped onto the tag.
#include "CameraLoader.h"
#include "tag/CommandIds.h"
#include "tag/Commands.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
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

// A folder typed into PRESET_PATH is taken only when it is an existing absolute folder; anything
// else puts the recorded folder back, so a typed text never leads the buttons elsewhere.
void OnPresetPathTyped(VorbinCamClass& vc, BaseContainer* data) {
  const GeData& typed = data->GetData(PRESET_PATH);
  const String text = typed.GetType() == DA_FILENAME ? typed.GetFilename().GetString() : typed.GetString();
  const Filename folder(text);
  if (!IsAbsoluteFolderText(text) || !GeFExist(folder, true)) {
    data->SetString(PRESET_PATH, UserPresetFolder().GetString());
    return;
  }
  StoreUserPresetFolder(folder);
  data->SetString(PRESET_PATH, folder.GetString());
  RebuildPresetLists(vc, data);

  // The chosen preset again, from its place in the new lists. One that does not read applies
  // nothing: the tag keeps its values and the menu shows Custom.
  GeData chosen;
  if (!data->GetParameter(DescID(PRESET), chosen)) return;
  const Float f = chosen.GetFloat();
  if (!(f >= 0.0) || !(f < static_cast<Float>(vc.categoryPresets.GetCount()))) return;
  const Int32 index = hostsdk::FloatToInt32(f);
  BaseContainer preset;
  if (!ReadPresetFile(vc.categoryPresets[index].fullPath, &preset)) {
    data->SetInt32(PRESET, PRESET_CUSTOM);
    return;
  }
  vc.SetPresetIndexFieldAndPresets(data, preset);
}

// The values of two entries compared by the type the tag stores: a Bool edit against a preset's
// Int32, a Float against a whole number, compare by value; other types by their data.
Bool Differs(const GeData& edited, const GeData& reference) {
  switch (edited.GetType()) {
    case DA_LONG:
      return edited.GetInt32() != reference.GetInt32();
    case DA_REAL:
      return edited.GetFloat() != reference.GetFloat();
    case DA_TIME:
      return !(edited.GetTime() == reference.GetTime());
    case DA_STRING:
      return edited.GetString() != reference.GetString();
    case DA_VECTOR:
      return edited.GetVector() != reference.GetVector();
    default:
      return !(edited == reference);
  }
}

// The container of the preset applied last, while the list still holds it where it was applied;
// null when none is applied.
const BaseContainer* AppliedPreset(const VorbinCamClass& vc, const BaseContainer* data) {
  const Int32 index = data->GetInt32(APPLIED_PRESET_INDEX, PRESET_CUSTOM);
  if (index < 0 || index >= vc.categoryPresets.GetCount()) return nullptr;
  const PresetPath& entry = vc.categoryPresets[index];
  if (entry.fileName.ToLower() != data->GetString(APPLIED_PRESET_NAME)) return nullptr;
  return &entry.presetData;
}

// An edit departs from the applied preset when the new value differs from what applying it gave
// that parameter: the preset's own value where it carries one, else the reset value.
void OnValueEdited(VorbinCamClass& vc, BaseContainer* data, Int32 id) {
  if (data->GetBool(PRESET_MODIFIED)) {
    data->SetInt32(PRESET, PRESET_CUSTOM);
    return;
  }
  if (!IsPresetParameter(id)) return;
  const BaseContainer* applied = AppliedPreset(vc, data);
  if (applied == nullptr) return;
  // What applying gave the parameter: the preset's value within its limits.
  GeData reference;
  if (!applied->GetBool(-id) || !PresetValueFor(id, applied->GetData(id), &reference)) {
    BaseContainer resets;
    vc.SetPresets(id, &resets);
    // A parameter without reset value keeps whatever it had: applying the preset fixed nothing.
    if (resets.GetDataPointer(id) == nullptr) return;
    reference = resets.GetData(id);
  }
  if (!Differs(data->GetData(id), reference)) return;
  data->SetInt32(PRESET, PRESET_CUSTOM);
  data->SetBool(PRESET_MODIFIED, true);
}

Bool OnParameterSet(VorbinCamClass& vc, BaseContainer* data, const DescriptionCheckUpdate* update) {
  if (update == nullptr || update->descid == nullptr) return true;
  const Int32 id = (*update->descid)[0].id;
  switch (id) {
    case PRESET_PATH:
      OnPresetPathTyped(vc, data);
      break;
    case JOLT_CUSTOM_TRIGGER:
      vc.CollectTriggers(data);
      break;
    case PRESET:
      break;  // applied at the next description build
    case CATEGORY:
      vc.AlphabetizePresets(Filename(), data);
      break;
    default:
      OnValueEdited(vc, data, id);
      break;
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
  if (info != nullptr && doc != nullptr && info->type == MSG_DOCUMENTINFO_TYPE_LOAD)
    data->SetBool(PRESET_RECHECK, true);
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
    case MSG_EDIT:
      return OnDoubleClick(tag, data, doc);
    case MSG_DOCUMENTINFO:
      return OnDocumentInfo(data, doc, static_cast<const DocumentInfoData*>(msg));
    case MSG_GETCUSTOMICON:
      return OnCustomIcon(data, doc, static_cast<GetCustomIconData*>(msg));
    case MSG_DRAGANDDROP:
      return OnDrop(tag, data, doc, static_cast<DragAndDrop*>(msg));
    default:
      return true;
  }
}
