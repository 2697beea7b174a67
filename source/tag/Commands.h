// The tag's buttons, reached from its message handling.
//
// A press arrives as a description command. Message opens one undo group, records a change
// step for the tag and hands the press to PressButton, which routes the button's ID to its
// branch; the group is closed after the branch, so one undo gives back everything a press
// changed. Each branch answers what Message answers the host (true but where it says).
#pragma once

#include "hostsdk/c4d.h"

class VorbinCamClass;

// What every branch works on: the tag object, its node, its live container and its document
// (never null inside a branch).
struct ButtonPress {
  VorbinCamClass& vc;
  BaseTag* tag;
  BaseContainer* data;
  BaseDocument* doc;
};

// The one place a button ID is routed to its branch. An ID that is no button answers true.
Bool PressButton(const ButtonPress& press, Int32 id);

// The keyboard qualifiers held now (QSHIFT, QCTRL bits); none when the state cannot be read.
Int32 HeldQualifiers();

// The preset file buttons (their own file).
Bool SavePreset(const ButtonPress& press);
Bool DeletePreset(const ButtonPress& press);
Bool ExportCurrent(const ButtonPress& press);
Bool ExportAll(const ButtonPress& press);
Bool ChoosePresetPath(const ButtonPress& press);
Bool ResetPresetPath(const ButtonPress& press);

// A menu value (CATEGORY, PRESET, ...) as a whole number: a Float cut toward zero, NaN and values
// out of range as INT32_MIN, which no list position equals. False when it cannot be read.
Bool ReadMenuValue(BaseContainer* data, Int32 id, Int32* out);
// Whether a folder text is a full path (starts at "/"); an empty or relative text is not.
Bool IsAbsoluteFolderText(const String& text);
// Records `folder` as the user preset folder in the world plug-in data, creating it if needed.
void StoreUserPresetFolder(const Filename& folder);
// The pool and both lists anew, after the library's files or folders changed.
void RebuildPresetLists(VorbinCamClass& vc, BaseContainer* data);
