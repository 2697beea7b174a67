// What a person sees, as text: a tag's interface (the attribute manager), the preset menus, and
// the document's objects with their tracks and keys (the object manager and the timeline).
//
// Everything is built from the host's own queries (the description build, the enabling
// answers, the document's nodes), so it shows any tag plug-in, not one it knows.
#pragma once

#include <string>

#include "hostsdk/c4d.h"

namespace vchost {

// The node's interface: tabs, groups and entries in the description's order, one line each with
// its kind, text, ID and value (units: percent, degrees, frames), menus with their entries and the
// selected one marked, "(greyed)" where the enabling answer is no. only: that one entry (its menu
// included); false with *error when the description has no such entry or cannot be built.
Bool InterfaceText(BaseList2D* node, BaseDocument* doc, const Int32* only, std::string* out, std::string* error);

// A value as a scene file gives it and, where its field shows it in another unit, as the field
// shows it: "25 (2500 %)", "0.5 (28.64788976°)", "3". dtype and attr: the description entry's.
std::string FieldText(const GeData& d, Int32 dtype, const BaseContainer* attr, BaseDocument* doc);

// The entry's menu as "ID "text"" lines, the selected one marked "*"; "" when it has no menu.
std::string MenuText(const BaseContainer& cycle, Int32 selected, int indent);

// The document: its settings, the view camera, the selection, then every object (name, type,
// display colour, children indented) with its tags, and every track of objects and tags with
// its keys.
std::string ObjectsText(BaseDocument* doc);

}  // namespace vchost
