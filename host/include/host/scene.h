// The host's scene: documents, objects, tags, undo, links, tracks, evaluation,
// descriptions and the user's interface actions.
//
// Everything a module sees of the scene is an sdk abstract class (BaseDocument,
// BaseObject, BaseTag, CTrack, Description, ...). The concrete classes stay inside
// host/src/scene; this header is the host-side API that the function table,
// vchost and the tests drive the scene through. It takes and returns sdk pointers
// only, so it does not change when the node classes do.
//
// Ownership: a document owns the objects inserted into it (with their children
// and tags) and its undo and redo steps. A loose object owns its children and
// tags. A loose node belongs to whoever allocated it and is freed with the
// matching Delete* function.
//
// Unique ids: every node gets a fresh 64-bit id when it is made and keeps it for
// its life, through undo and redo. CloneDocument keeps every id, because the copy
// is another document and links resolve only inside the document they are asked
// in; CloneObject and CloneTag give the copies fresh ids (they may go into the
// same document) and remap links that point into the copied subtree to the copies.
// AssignUniqueId lets a loader restore saved ids.
//
// Plug-in tags and module unloading: a plug-in tag's NodeData lives in its
// module's code, so every such tag (in documents, in undo steps, or loose) must be
// freed before that module is closed. DeleteAllDocuments frees every document the
// host made, undo steps included; LivePluginTagCount tells a loader whether
// anything of a module is still alive before it calls dlclose.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "hostsdk/c4d.h"

namespace host {

// ---------------------------------------------------------------------------
// Allocators behind the function table.

// A new object of type camera 5103, null 5140, cube 5159 or light 5102 with the
// type's default parameters and the type's name ("Camera", "Null", "Cube",
// "Light"); null for any other type or when the OBJECT fault hits.
BaseObject* NewObject(Int32 type);
// Frees an object with its children and tags. An object still in a document is
// taken out first (no undo). Null is ignored.
void DeleteObject(BaseObject* op);

// A new tag of a registered plug-in type (Host::Get().tagPlugins): the registered
// allocator, Init(node), then the DESC_DEFAULT of every description entry whose id
// the container does not hold yet (one full description build). Null for an
// unknown type, a null allocation, a failed Init or when the TAG fault hits.
BaseTag* NewTag(Int32 type);
// Ends the tag's NodeData (Free(node), then BaseData::Destructor) and frees the
// tag. A tag still on an object is taken off first. Null is ignored.
void DeleteTag(BaseTag* tag);

// A new, not yet inserted track of owner's parameter id; null for a null owner, an
// empty id or when the TRACK fault hits. Trailing levels of ID 0 are dropped: (1010, 0)
// makes the track of 1010. The curve is made on the first GetCurve(create = true),
// counted against the CURVE fault; AddKey counts KEY.
CTrack* NewTrack(BaseList2D* owner, const DescID& id);
// Takes the track off its node (if any) and frees it. Null is ignored.
void DeleteTrack(CTrack* t);

// An empty description (full build); null when the DESCRIPTION fault hits.
Description* NewDescription();
void DeleteDescription(Description* d);

// The host's default attribute container for a description data type:
// DTYPE_GROUP 1 {NAME "", COLUMNS 1}, DTYPE_BUTTON 8 {NAME ""}, DTYPE_LONG 15 and
// DTYPE_REAL 19 {NAME "", DEFAULT 0, MIN, MAX, STEP 1 of the type}, DTYPE_TIME 22
// {NAME "", DEFAULT time 0}, DTYPE_VECTOR 23 {NAME "", DEFAULT zero vector},
// DTYPE_STRING 130 {NAME "", DEFAULT ""}, DTYPE_BASELISTLINK 133 {NAME ""} and
// DTYPE_BOOL 400006001 {NAME "", DEFAULT Int32 0}.
// No DESC_CUSTOMGUI: the element is the builder's choice. Any other type: empty.
BaseContainer DataTypeDefault(Int32 dtype);

// Runs a host command as a menu would, recording id in Host::Get().records.commandsCalled:
// 5103 (Ocamera) makes a camera named "Camera" at the top of Host::Get().activeDocument
// and makes it the active object, with one NEWOBJ undo step (inside a caller's open
// group it joins that group; no camera when the OBJECT fault hits its allocation); a
// registered plug-in command calls its CommandData::Execute(activeDocument). Anything
// else, or no active document, does nothing more.
void RunCommand(Int32 id, Int32 subid);

// ---------------------------------------------------------------------------
// Documents.

// A new empty document: 30 fps, minimum time 0, maximum time 90 frames, current
// time 0, an active view without a scene camera, nothing selected, and general
// settings {1001: 30}. The host remembers it until DeleteDocument.
BaseDocument* NewDocument();
// Frees the document, its objects, tags and undo steps. Clears
// Host::Get().activeDocument when it pointed here. Null is ignored.
void DeleteDocument(BaseDocument* doc);
// Frees every document NewDocument or CloneDocument made and has not been freed.
void DeleteAllDocuments();

// Sets fps (values below 1 become 1) and writes 1001 = fps into the general settings.
void SetDocumentFps(BaseDocument* doc, Int32 fps);
// Sets the minimum and maximum time as given: a first frame after the last is a range
// without frames, which a bake over the range must cope with.
void SetDocumentTimeRange(BaseDocument* doc, const BaseTime& minTime, const BaseTime& maxTime);
// The document's live general settings: what GetData(GENERAL) copies. Tests may
// empty it or remove 1001 to see how a module copes (faults.emptySettings also
// makes GetData return an empty copy while leaving this one as it is).
BaseContainer* DocumentSettings(BaseDocument* doc);
// With present false GetActiveBaseDraw answers null; with true a view exists
// (its scene camera starts as none). Returns the view or null.
BaseDraw* SetActiveView(BaseDocument* doc, Bool present);

// Every object of the document, depth first in document order (parent before its
// children), and every tag of those objects in the same order.
std::vector<BaseObject*> CollectObjects(BaseDocument* doc);
std::vector<BaseTag*> CollectTags(BaseDocument* doc);
// The same walk as a callback; the callback must not add or remove nodes.
void ForEachObject(BaseDocument* doc, const std::function<void(BaseObject*)>& fn);

// A copy of the document: settings, time, objects with children, tags, containers,
// tracks and keys, selection and the view's scene camera, every node keeping its
// id. Undo steps are not copied. Null for null, or when a tag cannot be copied.
BaseDocument* CloneDocument(BaseDocument* doc);
// A loose copy of an object with its children, tags, tracks and keys (fresh ids,
// internal links remapped); null when one of its tags cannot be copied (its type
// is no longer registered, or Init fails): a copy never silently lacks a tag.
BaseObject* CloneObject(BaseObject* op);
// A loose copy of a tag: Alloc and Init of its type, then the source container
// replaces its own; name, priority and tracks are copied, and NodeData::CopyTo runs.
// Null when the type is no longer registered or Init fails.
BaseTag* CloneTag(BaseTag* tag);
// A loaded tag: Alloc and Init of the registered type, then data replaces its
// container (no description defaults are filled). Null as NewTag, without counting
// the TAG fault.
BaseTag* LoadTag(Int32 type, const BaseContainer& data);

// The DIRTYFLAGS that SetDirty marked on an object, tag or document, or-ed together, since
// it was made or last cleared (what the interface would redraw); 0 for null. Clearing is the
// interface having redrawn.
Int32 DirtyFlags(BaseList2D* node);
void ClearDirtyFlags(BaseList2D* node);

// Gives a loose node (object or tag, not in a document) the saved id uid; false
// when uid is 0 or the node is in a document. Later fresh ids stay above it. A node
// inserted into a document where another node already has its id gets a fresh id.
Bool AssignUniqueId(BaseList2D* node, UInt64 uid);

// Removes an object from its document as a user's delete does: one undo group
// that holds the object, so undo puts it back in its place (links to it resolve
// again) and redo deletes it again. False when op is in no document.
Bool UserDeleteObject(BaseObject* op);

// ---------------------------------------------------------------------------
// Undo.

// Undoes the last closed undo group; false when there is none. Groups still open
// are closed first. The undone group moves onto the redo list.
Bool Undo(BaseDocument* doc);
// Redoes the last undone group; false when there is none. A new group clears the redo list.
Bool Redo(BaseDocument* doc);
Int32 UndoCount(BaseDocument* doc);
Int32 RedoCount(BaseDocument* doc);

// ---------------------------------------------------------------------------
// Evaluation.

// Sets the document time and runs ExecutePasses(null, true, true, true, NONE).
Bool Evaluate(BaseDocument* doc, const BaseTime& t);
// The same at a whole frame of the document's fps.
Bool EvaluateFrame(BaseDocument* doc, Int32 frame);

// ---------------------------------------------------------------------------
// Descriptions.
//
// Description resource files (res/description/<name>.res beside a module, where
// <name> is the description name the tag was registered with) are UTF-8 text,
// one entry a line, blank lines and lines starting with # ignored:
//   ENTRY <id> <dtype> <parent id> "<name>"
// id, dtype and parent id are decimal Int32 (id 0 is reserved, parent 0: top
// level), the name a double-quoted text without quotes inside. The entry's id is
// DescLevel(id, dtype, 0), its parent that of the parent's declaration, and its
// attribute container DataTypeDefault(dtype) with DESC_NAME and DESC_SHORT_NAME
// set to the name. A missing or unreadable file, one over 1 MiB, a malformed line,
// an id declared twice or a parent not declared before fails the whole load: it
// adds nothing and writes one console line naming the file and line.

// One entry of a built description, in the order of adding.
struct DescEntry {
  DescID id;
  std::optional<BaseContainer> attributes;  // an entry may have none
  DescID parent;                            // empty at the top level
  Int32 order = 0;                          // position in the order of adding
};

struct DescQuery {
  Bool ok = false;                              // the build answered true
  DESCFLAGS_DESC flags = DESCFLAGS_DESC::NONE;  // what the builder wrote back
  std::vector<DescEntry> entries;
  // The entry of exactly that id, or null.
  const DescEntry* Find(const DescID& id) const;
  // The entries whose parent is that id, in order of adding.
  std::vector<const DescEntry*> Children(const DescID& parent) const;
};

// Builds the node's description as the interface does: objects get their type's
// built-in description, plug-in tags their NodeData::GetDDescription. With single
// set, the build is a single-ID request (GetSingleDescID answers it). ok is false
// when the build fails. The host's own builds (this one, NewTag's, QueryEnabling's)
// count no DESCRIPTION fault and ignore faults.getDescriptionFails, so an armed
// fault reaches the module's own calls; faults.loadDescriptionFails does apply.
DescQuery QueryDescription(BaseList2D* node, const DescID* single = nullptr);
// The entries a Description holds, in order of adding.
std::vector<DescEntry> ReadDescription(Description* d);
// Makes a description answer GetSingleDescID with id (null: a full build again).
void SetSingleDescID(Description* d, const DescID* id);
// Asks the node's NodeData::GetDEnabling for id with the parameter's current value
// (none when it cannot be read) and the entry's attributes (null when the
// description has no such entry). Nodes without NodeData answer true. The attributes
// come from a single-ID build of id's first level; whatever that build writes into
// the tag's container is undone, so a question never changes a value.
Bool QueryEnabling(BaseList2D* node, const DescID& id);

// ---------------------------------------------------------------------------
// The user's interface actions on a tag. Each sends the tag the message the
// host's interface would and answers what the tag's Message returned (or as said).

// Sets the tag's parameter id to value (for a plain id: its container), as one undo
// group with a CHANGE step when the tag is in a document, then sends
// MSG_DESCRIPTION_CHECKUPDATE (19) with a DescriptionCheckUpdate record. False,
// and no message, when the tag refuses the value.
Bool UserSetParameter(BaseTag* tag, const DescID& id, const GeData& value);
// MSG_DESCRIPTION_COMMAND (18) with a DescriptionCommand record.
Bool UserPressButton(BaseTag* tag, const DescID& id);
// MSG_EDIT (21).
Bool UserDoubleClick(BaseTag* tag);
// MSG_DOCUMENTINFO (1001078) with a DocumentInfoData of that kind and the tag's document.
Bool UserDocumentInfo(BaseTag* tag, Int32 kind);
// MSG_GETCUSTOMICON (1001090): the icon id that filled the record, or 0 when none did.
Int32 UserRequestIcon(BaseTag* tag);

struct DropResult {
  Int32 flagsHeld = 0;      // DragAndDrop::flags the tag set while the button was held
  Int32 flagsReleased = 0;  // ... and after release
};
// MSG_DRAGANDDROP (1018756) with DRAGTYPE_ATOMARRAY holding the objects, sent once
// with Host::Get().script.mouseDown true and once after release (mouseDown false;
// its old value is restored afterwards).
DropResult UserDropObjects(BaseTag* tag, const std::vector<BaseObject*>& objects);

// ---------------------------------------------------------------------------
// Plug-in lifetime.

// Tags alive anywhere (documents, undo steps, loose) whose plug-in was registered
// from that module folder; an empty folder counts every plug-in tag.
Int32 LivePluginTagCount(const Filename& moduleFolder = Filename());
// The same for the loader's module handle (TagPlugin::module).
Int32 LivePluginTagCountOf(const void* module);

}  // namespace host
