// The first evaluation of a new tag and the re-check after the document-information message.
#pragma once

#include "tag/VorbinCam.h"

// Imports presets, then on a new tag (FIRST_RUN) gives every parameter its starting value (the
// first built-in preset, else the reset values), selects its Preset entry and colours the
// camera; after the document-information message (PRESET_RECHECK) checks that the preset shown
// as applied still exists. Both end with a reset from the input camera and the trigger lists,
// and clear both marks. An early return (own camera as input, an unreadable preset value or
// camera colour) leaves FIRST_RUN set, so the next evaluation tries again. Runs no step.
void RunFirstEvaluation(VorbinCamClass& vc, BaseTag* tag, BaseContainer* data, BaseObject* op, BaseDocument* doc);
