// Scene helpers the engine shares: links resolved as objects, and the look-at matrix.
#pragma once

#include "hostsdk/c4d.h"

// A link of `data` resolved in doc, as an object. A link that names anything but an object
// (a tag, say) counts as empty: it is never used as an object.
BaseObject* LinkedObject(const BaseContainer& data, Int32 id, BaseDocument* doc);

// The look-at matrix at `from` toward `to`: x = d x Z, y = d x Y, z = d, each normalised and
// not made orthogonal. A zero axis (d zero, or along world Y or Z) stays zero.
Matrix LookAtMatrix(const Vector& from, const Vector& to);
