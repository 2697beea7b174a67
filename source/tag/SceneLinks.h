// Scene helpers the engine shares: links resolved as objects, and the look-at matrix.
#pragma once

#include "hostsdk/c4d.h"

// A link of `data` resolved in doc, as an object of any type (the host's IsInstanceOf(Obase)).
// A link that names anything but an object (a tag, say) counts as empty.
BaseObject* LinkedObject(const BaseContainer& data, Int32 id, BaseDocument* doc);
// The node as an object, or null when it is none or not an object.
BaseObject* AsSceneObject(BaseList2D* node);

// The look-at matrix at `from` toward `to`: x = d x Z, y = d x Y, z = d, each normalised and
// not made orthogonal. A zero axis (d zero, or along world Y or Z) stays zero.
Matrix LookAtMatrix(const Vector& from, const Vector& to);

// Where a reset and the jump replay put the camera: at the input camera's global position, with
// its rotation or, when the look-at is on and a target is linked, aimed at the target.
struct StartPose {
  Vector position;      // the input camera's global position
  Vector hpb;           // the input's HPB, or LookAtRotation toward the target
  Vector rotation;      // hpb in its nearest form to (0, 0, 0)
  Matrix matrix;        // rotation at position with normalised axes, so no input scale passes on
  Bool lookAt = false;  // aimed at the target
};

// The start pose on `input` for the tag container `data` (TARGET_OBJECT, ENABLE_TARGET), links
// resolved in doc. False, with `pose` untouched, when ENABLE_TARGET cannot be read.
Bool StartFromInputCamera(const BaseContainer& data, BaseObject* input, BaseDocument* doc, StartPose& pose);

// The start rotation aimed from `from` at `to`, as the reset and the jump replay put the camera:
// the HPB of LookAtMatrix with its bank dropped, then unwrapped against (0, 0, 0). The bank of
// that matrix (+-90 degrees whenever d has an x part) means nothing; dropping it only after the
// unwrapping lets the twin form (h + pi, pi - p, b + pi) win, whose bank 0 is upside down.
Vector LookAtRotation(const Vector& from, const Vector& to);
