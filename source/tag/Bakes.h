// Baking: the three bake buttons, the key backup and what the two bakes share.
//
// A bake turns the tag's motion into ordinary keys on the camera that carries it. Both bakes
// first move the camera's own tracks of position, rotation, focus distance and focal length
// into the key backup (SAVED_TRACKS of the tag), so the camera keeps one track per parameter
// and its saved scene loads again; they set BAKED and then key every frame of the document's
// range on eight new tracks: "Quick Bake" through the worker CalculateBakeFrames, which
// re-simulates the tag alone on a copy of its container, and "Brute Force Bake" by stepping
// the document and the live simulation frame by frame.
// "Un-Bake" removes the tracks of the four parameters and recreates the saved ones.
//
// The backup keeps, per track, the entries older scenes carry (a value and a present flag per
// whole frame, the track's last frame and its two DescID levels) and one more entry with the
// exact keys (time, value, step flag). Un-Bake restores from the exact keys when they are
// there, so keys before frame 0, between frames or at any frame come back as they were; from an
// older backup it walks only the entries present, never every frame up to the last one.
//
// The keys are the camera's local values: with a parent the baked position and rotation are
// taken relative to it, so the baked camera plays where the tag put it.
//
// A bake either finishes or gives back what was there: one that fails part-way restores the
// backup, clears BAKED and says so. An Un-Bake that fails part-way keeps BAKED and the backup
// and says so, so pressing it again finishes it.
#pragma once

#include "hostsdk/c4d.h"

class VorbinCamClass;

// Buttons of the tag's interface.
constexpr Int32 QUICK_BAKE = 6046;
constexpr Int32 UNBAKE = 6047;
constexpr Int32 BRUTE_FORCE_BAKE = 6175;

// The key backup: SAVED_TRACKS of the tag holds one SAVED_TRACK container per saved track under
// 0, 1, 2, ... in the camera's track order.
constexpr Int32 SAVED_TRACKS = 10032;
constexpr Int32 SAVED_KEY_OFFSET = 10000000;     // f + this: Bool, a key exists at frame f (f: Float value)
constexpr Int32 SAVED_TRACK_LAST_FRAME = 10029;  // Int32: the track's largest key frame, at least 0
constexpr Int32 SAVED_TRACK_PARAM = 10030;       // Int32: first DescID level (903, 904, 1010, 500)
constexpr Int32 SAVED_TRACK_COMPONENT = 10031;   // Int32: second level, 0 for a one-level track
// The exact keys of the track, written after every other entry: SAVED_KEY_COUNT, then per key i
// its time, value and step flag at SAVED_KEY_FIRST + 3 i + 0, 1, 2.
constexpr Int32 SAVED_TRACK_KEYS = 10032;
constexpr Int32 SAVED_KEY_COUNT = 0;
constexpr Int32 SAVED_KEY_FIRST = 1;

// True for a track ID whose first level is one the bakes write (position, rotation, focus
// distance, focal length).
Bool IsBakedParameter(Int32 firstLevel);

// The DescID of a baked or saved track: one level when component is 0, else two plain levels.
DescID BakeTrackId(Int32 param, Int32 component);

// The eight tracks both bakes key, in the worker's order: position x, y, z, heading, pitch,
// bank, focus distance, focal length.
struct BakeTrackSpec {
  Int32 param;
  Int32 component;
};
extern const BakeTrackSpec kBakeTracks[8];

// The progress for frame of a range ending at last, in percent: frame / last * 100 truncated,
// 100 when last is 0 (there is nothing left to divide).
Int32 BakeProgress(Int64 frame, Int64 last);

// Makes the eight baked tracks on the camera, always new ones beside whatever it has, in `order`
// (indices into kBakeTracks); curves[k] is the curve of kBakeTracks[k]. False when a track or
// its curve cannot be made; the tracks made by then stay on the camera, in the press's undo.
Bool AddBakeTracks(BaseObject* camera, const Int32 (&order)[8], CCurve* (&curves)[8]);

// The messages the bake buttons show.
constexpr const char* kQuickBakeFailed =
    "Quick Bake could not finish. The camera's keys are as they were before the bake.";
constexpr const char* kBruteForceBakeFailed =
    "Brute Force Bake could not finish. The camera's keys are as they were before the bake.";
constexpr const char* kBakeNotGivenBack =
    "The bake could not finish, and the camera's keys could not all be given back. Press Un-Bake to give them back.";
constexpr const char* kUnBakeFailed =
    "Un-Bake could not give back all of the camera's keys. Press Un-Bake again to finish.";
constexpr const char* kQuickBakeCannotFollow =
    "Quick Bake cannot follow an object that is moved by an expression, or whose parent is. Use Brute Force Bake "
    "for this camera.";

// The first of op (when `itself`) and its ancestors that something other than its curves may
// move (it carries a plug-in's tag, which the host may run as an expression), or null. Quick Bake
// follows an object through the curves of its whole chain of parents and cannot follow such a
// one. The tagged camera is asked without itself: the tag it carries is the bake's own.
BaseObject* MovedByExpression(BaseObject* op, Bool itself);

// Keys value at t; false when the key cannot be added (never a value on a key that is not there).
Bool AddFloatKey(CCurve* curve, const BaseTime& t, Float value);

// Clears the status bar on every exit of a bake.
struct BakeStatusGuard {
  BakeStatusGuard() = default;
  BakeStatusGuard(const BakeStatusGuard&) = delete;
  BakeStatusGuard& operator=(const BakeStatusGuard&) = delete;
  ~BakeStatusGuard() { StatusClear(); }
};

// The button branches of the tag's description command, called inside the press's undo group
// (which holds the tag's change step; each adds the camera's). Each acts on the tag `tag` whose
// object is `vc`, and answers what the command answers (true but where noted).
// Quick Bake: backup, evaluation at the first frame, BAKED, reset, then the worker. Only on a
// camera whose input camera is another camera, and only when every object the bake follows is
// moved by curves alone.
Bool PressQuickBake(VorbinCamClass& vc, BaseTag* tag);
// Brute Force Bake: backup, BAKED, then one document evaluation and one live step per frame.
// False when a baked track or its curve cannot be made, or a key cannot be added.
Bool PressBruteForceBake(VorbinCamClass& vc, BaseTag* tag);
// Un-Bake: removes the four parameters' tracks, clears BAKED and recreates the saved tracks;
// nothing on a tag that is not baked.
Bool PressUnBake(VorbinCamClass& vc, BaseTag* tag);
