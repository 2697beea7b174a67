// Moving a scene file's model into and out of a host document.
//
// BuildDocument makes what a host makes when it loads a file: objects with their
// parameters, tracks and keys, tags through their plug-in's allocator (Alloc, Init,
// description defaults; then a saved container replaces the new one), the view,
// the selection. When the file adds a tag (one without a saved container) the
// document is evaluated once at its frame, as a host evaluates a tag it adds; the
// tags' `params` are set after that, as a user's edits of the new tag. It sends the
// tags no message. Parameters are checked against the tag's description: an ID it does
// not have, or a value of the wrong type (a text for a real, a number for a link), is an
// error at its place; a number outside its limits is clamped with a warning.
// CaptureDocument writes everything back that BuildDocument reads: parameters that
// differ from a new object's, every entry of every tag container, tracks and keys.
// Links are written by object name; objects whose names repeat get a "ref".
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostsdk/c4d.h"
#include "scene_file.h"

namespace vchost {

// The "ref" names a file gave its objects, by unique id.
using RefMap = std::map<UInt64, std::string>;

struct BuildResult {
  BaseDocument* doc = nullptr;  // owned by the caller (host::DeleteDocument); null on failure
  RefMap refs;
  std::vector<BaseTag*> loaded;  // tags whose saved container the scene gave: the document's own
  SceneError error;
  std::vector<SceneError> warnings;  // tag params clamped into their limits, placed in the file
};

// Builds the document; on failure frees what it made and names the field at fault.
BuildResult BuildDocument(const SceneFile& scene);
// As BuildDocument, moving the scene's objects into the document: scene->objects is empty
// afterwards, and each tag container gives its memory back block by block as it moves into its
// tag, so a large scene is not held twice, as its model and as its document.
BuildResult MoveIntoDocument(SceneFile* scene);

// The document as a scene model (no actions). Things a file cannot hold (a link
// to a tag, a link to a deleted object) are written as empty links and reported
// in *warnings.
// refs: the refs the document's file gave (kept where they are still unique), or null.
// forWriting: the tags' containers stay in the document and their entries are made as they are
// written (TagSpec::liveEntries), so write the model before the document changes or goes.
SceneFile CaptureDocument(BaseDocument* doc, std::vector<std::string>* warnings, const RefMap* refs = nullptr,
                          Bool forWriting = false);

// Finds the document's objects the way scene files name them: by "ref" first, then by name.
// A snapshot: objects made or deleted later need a new index.
class ObjectIndex {
 public:
  ObjectIndex(BaseDocument* doc, const RefMap& refs);
  // The one object with that ref or name; null with *error set when none or several match.
  BaseObject* Find(const std::string& nameOrRef, std::string* error) const;

 private:
  struct Named {
    BaseObject* first = nullptr;  // in document order
    int count = 0;
  };
  std::unordered_map<std::string, BaseObject*> refs_;
  std::unordered_map<std::string, Named> names_;
};

// The tag a scene file names: the tag at `index` on the object, or its first plug-in tag;
// without an object, the document's only plug-in tag. Null with *error set otherwise.
BaseTag* FindTag(BaseDocument* doc, const ObjectIndex& index, const TagRef& ref, std::string* error);

// The GeData a file's value stands for in doc: objects found through index, frames at the
// document's fps, and a short-form number given the type that dtype asks for (DTYPE_TIME: whole
// frames, DTYPE_LONG: an Int32; 0: as written). False with *error for a bad link or a value that
// a parameter of type dtype cannot hold.
Bool ResolveValue(BaseDocument* doc, const ObjectIndex& index, const Value& v, Int32 dtype, GeData* out,
                  std::string* error);
// The data type of the node's parameter id in its description; 0 when the description has no such entry.
Int32 ParamType(BaseList2D* node, Int32 id);

// A user's edit of one of a tag's parameters, as the attribute manager takes it.
struct TagEdit {
  DescID id;            // the entry's ID in the description (with its data type)
  GeData value;         // what is set: the file's value, a number clamped into the entry's limits
  std::string clamped;  // "" unless clamped: the parameter, the value given and the value set
};
// Resolves p for the tag: an ID the tag's description has no entry for is an error at p's key,
// a value its type cannot hold one at p's value (false, *where and *error set). A number
// outside the entry's DESC_MIN or DESC_MAX becomes that limit; NaN and the infinities stay as
// given (a scene may ask for them to see how the tag copes).
Bool ResolveTagEdit(BaseDocument* doc, const ObjectIndex& index, BaseTag* tag, const Param& p, TagEdit* out,
                    Where* where, std::string* error);

// True for a tag whose type is a registered tag plug-in.
Bool IsPluginTag(BaseTag* tag);

}  // namespace vchost
