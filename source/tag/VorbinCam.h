// VorbinCamClass: the camera tag.
//
// One object per tag instance, created and ended by the host through Alloc and
// BaseData::Destructor. Everything that must survive saving and copying lives in
// the tag's data container; the member arrays below are caches that the tag
// rebuilds at run time (the host's default Read, Write and CopyTo keep none).
//
// The tag's own operations are all virtual and follow the host's slots in a fixed
// order; only the tag's own code calls them, always through the object.
#pragma once

#include "hostsdk/c4d.h"
#include "tag/PresetIds.h"
#include "tag/PresetPath.h"
#include "tag/Triggers.h"

constexpr Int32 TAG_PLUGIN_ID = 1039736;

// Which reset SetToFrameZero runs: FULL everywhere but after a time jump, where JUMP keeps the
// replayed noise clocks, CLOCK_STEP and SHAKE_SPRING_BYPASS as they stand.
enum class ResetForm : Int32 { FULL, JUMP };

// What a calculator's spring follows, handed to the overshoot follower: the spring's target (the
// input camera's value or the look-at aim; angles unwrapped, radians), its coefficients and its
// energy after this step (where the follower's copy of the spring starts when it has none yet).
struct FollowedInput {
  Vector value;
  Float lag = 0.0;
  Float decay = 0.0;
  Vector energy;
};

class VorbinCamClass : public TagData {
 public:
  // A zero-filled, constructed object from the host's allocator, or null when memory runs out
  // (the host then creates no tag). The registered allocator of the tag plug-in.
  static NodeData* Alloc();

  // Every cache starts empty.
  VorbinCamClass() = default;
  // Releases the caches last-declared first.
  ~VorbinCamClass() override;
  // Objects live in the host's allocator whichever way they are made, so the deleting
  // destructor and BaseData::Destructor free them alike. new gives null when memory runs out.
  static void* operator new(size_t size) noexcept { return hostsdk::AllocClear(size); }
  static void* operator new(size_t size, void* place) noexcept {
    (void)size;
    return place;
  }
  static void operator delete(void* p) noexcept { hostsdk::Free(p); }

  // Host overrides.

  // Makes sure the user preset folders exist and are recorded in the world plug-in data, sets
  // the evaluation priority to 111, marks the tag for its first evaluation (FIRST_RUN), records
  // the built-in preset root and fills the preset caches. Sets no user parameter. Always true.
  Bool Init(GeListNode* node) override;
  // The host's messages to the tag: button presses (18), parameter edits (19), double-click (21),
  // document information (1001078), the icon request (1001090) and drops (1018756); every other
  // type answers true. False only without a data container, for a takeover whose source camera's
  // description cannot be read, and where a button's branch says so.
  Bool Message(GeListNode* node, Int32 type, void* data) override;
  // Greys every entry while baked (but "Un-Bake"), the target's follow while no target object
  // of the tag's document is linked and the rotation follow while one is; every entry while the
  // tag is in no document. Judges a DescID by its first level; reads only, changes nothing.
  // Adds the tag's entries to the loaded description in table order (one entry when the host
  // asks for one ID), fills the Category and Preset menus, sets the preset to Custom after a
  // category change and applies a changed preset choice. False when the description cannot be
  // loaded or the tag has no container; a refused entry or an unreadable menu value ends the
  // build with true and without DESCFLAGS_DESC::LOADED.
  Bool GetDDescription(GeListNode* node, Description* description, DESCFLAGS_DESC& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& t_data, DESCFLAGS_ENABLE flags,
                    const BaseContainer* itemdesc) override;
  // One scene evaluation of the tag on the camera `op`: a restart at the document's first frame
  // (and at negative times), one step at the frame after the last one, nothing at the same frame,
  // and a replay, reset and step after any other jump. Always OK.
  EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* bt, Int32 priority,
                          EXECUTIONFLAGS flags) override;

  // The tag's own operations, in their fixed order.

  // Noise channels: one shake or drift value per step; pure apart from GetFocusValue, which
  // reads FOCUS_DRIFT_TIME from `data`. The Int32 time offsets arrive truncated by the caller.
  virtual Float GetVectorValueX(Float seed, Float timeOffset, Float slowWeight, Float mediumWeight, Float fastWeight,
                                Float ratio, Float intensity, Float scale, Float speed, Float clock);
  virtual Float GetVectorValueY(Float seed, Float timeOffset, Float slowWeight, Float mediumWeight, Float fastWeight,
                                Float ratio, Float intensity, Float scale, Float speed, Float clock);
  virtual Float GetVectorValueZ(Float seed, Float timeOffset, Float slowWeight, Float mediumWeight, Float fastWeight,
                                Float ratio, Float intensity, Float scale, Float speed, Float clock);
  // The Quick Bake worker: simulates every frame of the document's range on `data` (a copy of the
  // tag's container, reset by the caller) and keys the results on eight new tracks of `camera`,
  // reading animated inputs from their curves; the document time, the camera's transform and
  // lens values and the live container stay as they are. `tagNode` is the tag whose tracks
  // animate its parameters. False, and nothing made, without an input camera other than
  // `camera`; false when a track, curve, key or easing curve cannot be made or a required read
  // fails, with the keys made so far kept. The status bar is cleared on every exit.
  virtual Bool CalculateBakeFrames(BaseContainer data, BaseObject* camera, GeListNode* tagNode);
  virtual Float GetVectorValueH(Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight, Float fastWeight,
                                Float ratio, Float intensity, Float speed, Float clock);
  virtual Float GetVectorValueP(Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight, Float fastWeight,
                                Float ratio, Float intensity, Float speed, Float clock);
  virtual Float GetVectorValueB(Float seed, Int32 timeOffset, Float slowWeight, Float mediumWeight, Float fastWeight,
                                Float ratio, Float intensity, Float speed, Float clock);
  // Relative to the focal length; 0.0 when its easing curve cannot be allocated.
  virtual Float GetZoomValue(Int32 timeOffset, Float seed, Float driftSpeed, Float slowWeight, Float mediumWeight,
                             Float fastWeight, Float speed, Float clock);
  virtual Float GetFocusValue(BaseContainer* data, Int32 timeOffset, Float slowWeight, Float mediumWeight,
                              Float fastWeight, Int32 seed, Float driftSpeed, Float speed, Float distance);
  // One simulation step on `data` for the camera `op` at the document's current time: advances the
  // noise clocks, runs the zoom, position, rotation, focus and jolt calculators on the parameters
  // it reads from `data`, writes the focal length and focus distance as they are known and sets
  // op's global matrix last. Nothing without a document, an input camera or the frame rate
  // setting, or at the frame of LAST_FRAME; a failed read ends it where it stands. Returns 0.0.
  virtual Float VorbinCamMainCode(BaseContainer* data, BaseObject* op);
  // Maps value from inMin..inMax onto outMin..outMax, eased through `curve` when it is not null.
  // Above the range: clamped (clampHigh), wrapped to its fraction (wrap) or continued on the
  // straight line; below: clamped (clampLow) or continued. Reads and writes nothing else.
  virtual Float RangeMapper(Float value, Float inMin, Float inMax, Float outMin, Float outMax, SplineData* curve,
                            Bool wrap, Bool clampLow, Bool clampHigh);
  // One spring step is SpringEnergy and SpringCurrent with the same old state and target.
  virtual Vector SpringEnergy(Float lag, Float decay, Vector energy, Vector current, Vector target);
  virtual Vector SpringCurrent(Float lag, Float decay, Vector energy, Vector current, Vector target);
  virtual Float SpringFloatEnergy(Float lag, Float decay, Float energy, Float current, Float target);
  virtual Float SpringFloatCurrent(Float lag, Float decay, Float energy, Float current, Float target);
  // Gives parameter `id` of `data` its fixed reset value (36 parameters have one; SetBool for the
  // toggles, SetFloat for the rest, SEED included); writes nothing for any other ID. Always true.
  virtual Bool SetPresets(Int32 id, BaseContainer* data);
  // Smoothing value -> (lag, decay). An output whose curve cannot be allocated is left as it was.
  virtual void PosSmoothing(Float smoothing, Float& lag, Float& decay);
  virtual void PosShakeSmoothing(Float smoothing, Float& lag, Float& decay);
  // Puts the overshoot block at `base` of `data` at rest on the start value of `kind`:
  // BLOCK_KIND_ANGLE the HPB of m, BLOCK_KIND_POSITION m's offset, BLOCK_KIND_SCALAR (value, 0, 0).
  // Any other kind writes nothing.
  virtual void SetContainersEmpty(Int32 base, BaseContainer* data, Int32 kind, maxon::Mat3 m, Float value);
  virtual void RotSmoothing(Float smoothing, Float& lag, Float& decay);
  // Prepares the recovery after a time jump to `frame`: clears the simulation state, puts
  // `camera` on the input camera and replays the noise clocks (SHAKE_TIME, FOCUS_DRIFT_TIME,
  // ZOOM_DRIFT_TIME, JOLT_TIME, CLOCK_STEP) from the document's first frame up to frame - 1, as
  // the steps of an uninterrupted play would have left them. Linear in the frames replayed; a
  // missing link or a failed read ends it with the clocks replayed so far.
  virtual void RecalculateNoises(Int32 frame, BaseContainer* data, BaseObject* camera);
  // The simulation's start state, taken from the input camera (INPUT_CAMERA of `data`, resolved in
  // doc): clears every spring, clock and jolt, moves the camera's own focus object into the tag,
  // puts `camera` on the input camera (aimed at the target object when the look-at is on, never
  // banked, axes normalised, so a scaled input passes no scale on) and gives it the input's focal
  // length and focus distance. Null camera or doc: nothing. Without an input camera, or when
  // ENABLE_TARGET or the input's lens values cannot be read, it stops there: what was cleared
  // stays cleared and the camera keeps what it has not been given yet.
  virtual void SetToFrameZero(BaseContainer* data, BaseObject* camera, BaseDocument* doc,
                              ResetForm form = ResetForm::FULL);
  // One step of the follower on the overshoot block at `base` of `data` (reset before its first
  // step). Angle blocks also write the other rotation block. Returns the followed value.
  // `input`, when given, is what the calculator's spring follows: whether the target moves is then
  // decided with a copy of that spring that follows the input on its own (see overshoot.cpp).
  // Without it, or while the block has no copy yet (a container saved before blocks kept one),
  // from the movement of `target` alone.
  virtual Vector Overshoot(Vector target, Float amount, Float fade, BaseContainer* data, Int32 base, Bool isAngle,
                           const FollowedInput* input = nullptr);
  // The step's focus distance: the distance to focusObject (from cameraPosition) or targetDistance,
  // followed through a spring and the focus overshoot block, plus the focus drift. Reads and
  // writes only the focus state of `data`.
  virtual Float CalculateFocus(BaseContainer* data, Float targetDistance, BaseObject* focusObject, Float smoothing,
                               Float overshootAmount, Float overshootFade, Vector focusPosition, Vector cameraPosition,
                               Float driftSmoothing, Bool driftOn, Float timeOffset, Float slowWeight,
                               Float mediumWeight, Float fastWeight, Int32 seed, Float driftSpeed, Float shakeSpeed,
                               Float frame);
  // One jolt step: triggers, targets, amplitudes and the JOLT_POS_OFFSET / JOLT_ROT_OFFSET of
  // `data`. Reads joltTriggers.
  virtual void CalculateJoltValues(BaseContainer* data, Float noiseTime, Float seed, Float interval, Int32 joltCounter,
                                   Float timeOffset, Float posJoltIntensity, Float rotJoltIntensity,
                                   Float joltSmoothing, Bool joltOffsets, Float scale, Float positionIntensity,
                                   Float shakeSpeed, Float ratioX, Float ratioY, Float ratioZ, Float ratioH,
                                   Float ratioP, Float ratioB, Float rotationIntensity, Float falloff, Int32 frame,
                                   Bool customTriggers);
  // The step's camera position: `target` followed through the position spring and overshoot
  // block, plus the x, y, z shake through its own spring (raw at the start frame and while
  // SHAKE_SPRING_BYPASS is set). Reads and writes only the position state of `data`.
  virtual Vector CalculatePosition(Float smoothing, Float timeOffset, BaseContainer* data, Float slowWeight,
                                   Float mediumWeight, Float fastWeight, Float frame, Vector target,
                                   Float overshootAmount, Float overshootFade, Float shakeSmoothing, Float seed,
                                   Bool shakeX, Bool shakeY, Bool shakeZ, Float intensity, Float scale, Float ratioX,
                                   Float ratioY, Float ratioZ, Float shakeSpeed, Float shakeClock, Float scaleFactor);
  // The step's focal length: targetFocal followed through a spring and the zoom overshoot block,
  // plus the zoom drift (a share of targetFocal) through its own spring. Reads and writes only
  // the zoom state of `data`.
  virtual Float CalculateZoom(BaseContainer* data, Float timeOffset, Float seed, Bool driftOn, Float driftSpeed,
                              Float slowWeight, Float mediumWeight, Float fastWeight, Float shakeSpeed,
                              Float driftSmoothing, Float smoothing, Float overshootAmount, Float overshootFade,
                              Float targetFocal, Float frame, Float driftClock);
  // The step's HPB rotation: the look-at rotation from cameraPosition toward targetPosition
  // (with targetObject set and lookAt on; bank 0) or inputRotation, unwrapped against
  // ROT_REFERENCE (the look-at by whole turns only, never into its upside-down twin), followed through the rotation
  // spring and overshoot, plus the rotation shake. Reads and writes only the rotation state of `data`.
  virtual Vector CalculateRotation(BaseContainer* data, BaseObject* targetObject, Bool lookAt, Vector targetPosition,
                                   Vector cameraPosition, Float lookAtSmoothing, Float timeOffset,
                                   Float lookAtOvershootAmount, Float lookAtOvershootFade, Vector inputRotation,
                                   Float smoothing, Float overshootAmount, Float overshootFade, Float seed, Bool shakeH,
                                   Bool shakeP, Bool shakeB, Float intensity, Float ratioH, Float ratioP, Float ratioB,
                                   Float shakeSpeed, Float shakeClock, Float shakeSmoothing, Float slowWeight,
                                   Float mediumWeight, Float fastWeight, Float frame, Float intensityFactor);
  // Rebuilds luckyPool, the shuffled containers of every preset that moves the camera (one of
  // JOLT_INTERVAL and the nine band weights not 0), from the built-in categories and the user
  // folder. The root is built from the module folder, never taken from PRESET_ROOT. Files that
  // do not read and subfolders are skipped; a failed read of a motion value leaves the pool as
  // it was. Uses rand, never seeds it.
  virtual void CollectAllContainers(BaseContainer* data);
  // Rebuilds categoryPresets and presetNames for the CATEGORY of `data` (a built-in category,
  // CATEGORY_ALL or CATEGORY_USER): every readable preset file with a non-empty PRESET_NAME,
  // ordered by PresetSort, at most PRESET_MENU_CAPACITY. The Filename is not used. When CATEGORY
  // cannot be read both lists stay as they are.
  virtual void AlphabetizePresets(Filename unused, BaseContainer* data);
  // Rebuilds categoryFolders (listing order), sortedCategoryFolders (PresetSort) and
  // categoryNames (display names) from the built-in root's subfolders. A root that cannot be
  // listed empties all three. Neither argument is used.
  virtual void AlphabetizeFolders(Filename unused, BaseContainer* data);
  // Rebuilds joltTriggers from the trigger text (JOLT_CUSTOM_TRIGGER) of `data`; an empty
  // text is replaced by the placeholder. A failed read changes nothing.
  virtual void CollectTriggers(BaseContainer* data);
  // Applies `preset` to `data` and records it as applied under the current PRESET: every
  // parameter the preset marks with a usable value (readable, not empty, finite, of a type the
  // tag's entry takes) is copied, every other parameter is reset by SetPresets; then the trigger
  // list is rebuilt. With PRESET at PRESET_CUSTOM only the record is cleared.
  virtual void SetPresetIndexFieldAndPresets(BaseContainer* data, BaseContainer preset);
  // Takes over a new Preset menu value: records it in LAST_PRESET and applies the chosen file of
  // categoryPresets (rebuilt first when it was built for another category). A file that does not
  // read applies nothing and leaves the menu at Custom; so do Custom, the blank entries and any
  // value beyond the list.
  virtual void RunPresetCycleCode(BaseContainer* data);
  // Copies the files of the import folder's subfolders into the library: "User" into the user
  // folder, any other subfolder into the built-in category of the same display name (created
  // when there is none), a file of the same display name replaced in place. The import folder
  // itself never changes; stray files and subfolders are skipped.
  virtual void ImportUserPresets();

  // Rebuilds categoryPresets when it was built for another category than the CATEGORY of
  // `data` (or never): a stored PRESET is a position in the list of its own category.
  void EnsurePresetsForCategory(BaseContainer* data);

  // Caches, in declaration order.
  TriggerList joltTriggers;  // marked frames only; read like an array of Bool by frame
  maxon::BaseArray<BaseContainer> luckyPool;
  maxon::BaseArray<String> categoryFolders;
  maxon::BaseArray<String> categoryNames;
  maxon::BaseArray<String> presetNames;
  maxon::BaseArray<PresetPath> categoryPresets;
  maxon::BaseArray<String> sortedCategoryFolders;
  // Which category categoryPresets was built for (PresetListKey); empty before the first build.
  String categoryPresetsKey;

  // The key of the list that CATEGORY value c selects with the folders as they stand now.
  String PresetListKey(Int32 c) const;
};
