// The tag's interactive buttons: input camera, scale, help, seeds, "I'm Feeling Lucky",
// target and focus objects and the zero buttons, and the dispatch that routes every button.
#include <cstdlib>
#include <vector>

#include "CameraLoader.h"
#include "tag/Bakes.h"
#include "tag/CommandIds.h"
#include "tag/Commands.h"
#include "tag/PresetFiles.h"
#include "tag/PresetIds.h"
#include "tag/SceneLinks.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// The maker's help page; the build may name another (VC_HELP_ADDRESS).
constexpr const char* kHelpAddress = VC_HELP_ADDRESS;

Bool TakeOverLinkedCamera(const ButtonPress& p) {
  BaseObject* camera = p.tag->GetObject();
  if (camera == nullptr || camera->GetType() != Ocamera) return true;
  BaseObject* input = LinkedObject(*p.data, INPUT_CAMERA, p.doc);
  if (input == nullptr || input->GetType() != Ocamera) return true;
  // A camera cannot follow itself: the link is dropped.
  if (input == camera) {
    p.data->SetLink(INPUT_CAMERA, nullptr);
    return true;
  }
  // Both cameras change (parameters, and the input's name): the press's undo gives both back.
  p.doc->AddUndo(UNDOTYPE::CHANGE, camera);
  p.doc->AddUndo(UNDOTYPE::CHANGE, input);
  return TakeOverInputCamera(input, camera, TakeOverForm::TAG);
}

Float ScaleOf(Int32 button) {
  switch (button) {
    case SCALE_COFFEE_CUP:
      return 0.2;
    case SCALE_HUMAN:
      return 1.0;
    case SCALE_CAR:
      return 1.3;
    case SCALE_HOUSE:
      return 5.0;
    default:
      return 20.0;  // SCALE_SKYSCRAPER
  }
}

Bool SetScale(const ButtonPress& p, Int32 button) {
  BaseContainer copy = p.tag->GetData();
  copy.SetFloat(OVERALL_SCALE, ScaleOf(button));
  p.tag->SetData(copy, true);
  return true;
}

Bool OpenHelp() {
  GeOpenHTML(String(kHelpAddress));
  return true;
}

// 0 to 99999, stored as an Int32 whatever SEED held before.
void RandomizeSeed(BaseContainer* data) { data->SetInt32(SEED, std::rand() % 100000); }

// One draw of the pool's shuffle: m times rand() / RAND_MAX in 32-bit floats, cut toward zero.
Int32 DrawSlot(Int32 m) {
  const Float32 r = static_cast<Float32>(m) * (static_cast<Float32>(std::rand()) / static_cast<Float32>(RAND_MAX));
  return static_cast<Int32>(r);
}

// A new random order of the pool, drawn as its first shuffle draws it. Which slots are taken is
// tracked apart from their contents, so an empty preset container keeps its slot. When memory
// runs out the pool keeps its order.
void ReshufflePool(maxon::BaseArray<BaseContainer>& pool) {
  const Int32 m = static_cast<Int32>(pool.GetCount());
  maxon::BaseArray<BaseContainer> shuffled;
  if (!shuffled.Append(m, BaseContainer())) return;
  std::vector<Bool> taken(static_cast<size_t>(m), false);
  for (const BaseContainer& entry : pool) {
    Int32 r = DrawSlot(m);
    while (r >= m || taken[static_cast<size_t>(r)]) r = DrawSlot(m);
    shuffled[r] = entry;
    taken[static_cast<size_t>(r)] = true;
  }
  pool.CopyFrom(shuffled);
}

// The next preset of the shuffled pool over the tag's values, but the scene links, the scale and
// the user folder text; the menus then show User and Custom.
Bool FeelingLucky(const ButtonPress& p) {
  maxon::BaseArray<BaseContainer>& pool = p.vc.luckyPool;
  // LUCKY_INDEX may come from any saved scene: widened so the last Int32 plus one does not wrap,
  // and anything outside the pool starts a new round.
  Int64 next = static_cast<Int64>(p.data->GetInt32(LUCKY_INDEX)) + 1;
  if (next < 0 || next >= pool.GetCount()) {
    ReshufflePool(pool);
    p.data->SetInt32(LUCKY_INDEX, 0);
    next = 0;
  }
  if (pool.IsEmpty()) return true;
  const BaseContainer preset = pool[static_cast<maxon::Int>(next)];
  for (Int32 id = PRESET_PARAM_FIRST; id <= PRESET_PARAM_LAST; ++id) {
    if (!IsPresetParameter(id)) continue;
    if (!preset.GetBool(-id)) {
      p.vc.SetPresets(id, p.data);
      continue;
    }
    GeData v;
    // What was applied so far stays; the press's undo gives it back.
    if (!preset.GetParameter(DescID(id), v)) return true;
    // As any preset application: a value the tag's entry cannot take counts as not carried.
    GeData applied;
    if (PresetValueFor(id, v, &applied)) {
      p.data->SetParameter(DescID(id), applied);
    } else {
      p.vc.SetPresets(id, p.data);
    }
  }
  p.data->SetInt32(CATEGORY, CATEGORY_USER);
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  p.data->SetInt32(LUCKY_INDEX, static_cast<Int32>(next));
  p.vc.AlphabetizePresets(p.data->GetFilename(PRESET_ROOT), p.data);
  RandomizeSeed(p.data);
  // Jolts follow the triggers of the preset just applied.
  p.vc.CollectTriggers(p.data);
  return true;
}

// A new null at the top of the document, linked as `link` once it is in.
Bool CreateLinkedNull(const ButtonPress& p, const char* name, Int32 link) {
  StopAllThreads();
  p.doc->StartUndo();
  BaseObject* null = BaseObject::Alloc(Onull);
  if (null == nullptr) {
    p.doc->EndUndo();
    return true;
  }
  null->SetName(String(name));
  p.doc->InsertObject(null, nullptr, nullptr);
  p.doc->AddUndo(UNDOTYPE::NEWOBJ, null);
  p.doc->EndUndo();
  p.data->SetLink(link, null);
  return true;
}

// The zero buttons' rows: each entry is set to the Float 0.0.
constexpr Int32 kZeroPos[] = {POSITION_SLOW, POSITION_MEDIUM, POSITION_FAST};
constexpr Int32 kZeroRot[] = {ROTATION_SLOW, ROTATION_MEDIUM, ROTATION_FAST};
constexpr Int32 kZeroTargetFollow[] = {TARGET_SMOOTH, OVERSHOOT_TARGET};
constexpr Int32 kZeroRotationFollow[] = {INITIAL_ROT_SMOOTH, INITIAL_ROT_OVERSHOOT};
constexpr Int32 kZeroPositionFollow[] = {INITIAL_POS_SMOOTH, INITIAL_POS_OVERSHOOT};

template <size_t N>
void Zero(BaseContainer* data, const Int32 (&ids)[N]) {
  for (const Int32 id : ids) data->SetFloat(id, 0.0);
}

// The values no longer match any preset, so the Preset menu shows "Custom".
Bool ZeroRow(const ButtonPress& p, Int32 button) {
  StopAllThreads();
  p.doc->StartUndo();
  if (BaseObject* op = p.tag->GetObject(); op != nullptr) p.doc->AddUndo(UNDOTYPE::CHANGE, op);
  if (button == ZERO_POS) {
    Zero(p.data, kZeroPos);
  } else if (button == ZERO_ROT) {
    Zero(p.data, kZeroRot);
  } else {
    // With a target the rotation follows the target's settings, so those are the initials.
    if (LinkedObject(*p.data, TARGET_OBJECT, p.doc) != nullptr) {
      Zero(p.data, kZeroTargetFollow);
    } else {
      Zero(p.data, kZeroRotationFollow);
    }
    Zero(p.data, kZeroPositionFollow);
  }
  p.tag->Message(MSG_UPDATE);
  p.data->SetInt32(PRESET, PRESET_CUSTOM);
  p.doc->EndUndo();
  return true;
}

}  // namespace

Int32 HeldQualifiers() {
  BaseContainer state;
  if (!GetInputState(BFM_INPUT_KEYBOARD, BFM_INPUT_CHANNEL, state)) return 0;
  return state.GetInt32(BFM_INPUT_QUALIFIER);
}

Bool PressButton(const ButtonPress& p, Int32 id) {
  switch (id) {
    case INPUT_CAMERA:
      return TakeOverLinkedCamera(p);
    case SCALE_COFFEE_CUP:
    case SCALE_HUMAN:
    case SCALE_CAR:
    case SCALE_HOUSE:
    case SCALE_SKYSCRAPER:
      return SetScale(p, id);
    case QUICK_BAKE:
      return PressQuickBake(p.vc, p.tag);
    case BRUTE_FORCE_BAKE:
      return PressBruteForceBake(p.vc, p.tag);
    case UNBAKE:
      return PressUnBake(p.vc, p.tag);
    case HELP_BUTTON:
      return OpenHelp();
    case SAVE_PRESET:
      return SavePreset(p);
    case DELETE_PRESET:
      return DeletePreset(p);
    case CHOOSE_PRESET_PATH:
      return ChoosePresetPath(p);
    case RESET_PRESET_PATH:
      return ResetPresetPath(p);
    case RANDOMIZE_SEEDS:
      RandomizeSeed(p.data);
      return true;
    case FEELING_LUCKY:
      return FeelingLucky(p);
    case CREATE_FOCUS_OBJECT:
      return CreateLinkedNull(p, "Focus Null", FOCUS_OBJECT);
    case CREATE_TARGET_OBJECT:
      return CreateLinkedNull(p, "Target Null", TARGET_OBJECT);
    case EXPORT_ALL:
      return ExportAll(p);
    case EXPORT_CURRENT:
      return ExportCurrent(p);
    case ZERO_POS:
    case ZERO_ROT:
    case ZERO_INITIALS:
      return ZeroRow(p, id);
    default:
      return true;
  }
}
