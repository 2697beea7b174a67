// VorbinCommand, the camera loader, and the input-camera takeover.
//
// The loader builds a ready rig inside one undo group: a new camera "VorbinCam"
// at the top of the document carrying the VorbinCam tag, whose input camera is
// the active camera or, after asking, a camera the host creates.
//
// The takeover copies every parameter a source camera's description lists, but
// the display colour (907, 908), onto a destination camera, and renames a source
// called exactly "Camera" to "VC Input Cam". The loader and the tag (its
// input-camera button and a dropped camera) use it in two forms.
#pragma once

#include "hostsdk/c4d.h"
#include "tag/StateIds.h"  // INPUT_CAMERA, which the loader links

constexpr Int32 COMMAND_PLUGIN_ID = 1039960;

class VorbinCommand : public CommandData {
 public:
  // A zero-filled object from the host's allocator, or null when memory runs out.
  static VorbinCommand* Alloc();

  VorbinCommand() = default;
  ~VorbinCommand() override = default;
  // Objects live in the host's allocator whichever way they are made, so the deleting
  // destructor and BaseData::Destructor free them alike. new gives null when memory runs out.
  static void* operator new(size_t size) noexcept { return hostsdk::AllocClear(size); }
  static void* operator new(size_t size, void* place) noexcept {
    (void)size;
    return place;
  }
  static void operator delete(void* p) noexcept { hostsdk::Free(p); }

  // Builds the rig on doc. True when it was built (also without input camera) and when the
  // new camera cannot be allocated; false when the active camera's description cannot be read,
  // in which case the document is left unchanged.
  Bool Execute(BaseDocument* doc) override;
};

enum class TakeOverForm {
  // A failed read skips its entry and the walk runs to the end; afterwards the source's
  // display-colour mode (907) is switched off. The destination's name comes along with the walk.
  // A change step for the source is recorded in its document (inside the caller's undo group)
  // before the source is renamed.
  LOADER,
  // A failed read ends the walk where it is (what was copied stays); the destination keeps its
  // own name; the source's display colour mode and editor mode are left alone.
  TAG,
};

// Copies src's description parameters (but for 907 and 908) onto dst. False, with nothing
// copied or renamed, when src's description cannot be allocated, read or browsed; true otherwise.
Bool TakeOverInputCamera(BaseObject* src, BaseObject* dst, TakeOverForm form);
