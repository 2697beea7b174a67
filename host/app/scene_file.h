// Scene files: the JSON form of a document and of the user's actions on it.
//
// Reading and writing go through a plain model (SceneFile) that knows nothing of
// the host, so the reader's checks stand on their own: ParseScene turns text into
// the model or into one SceneError that names the file, the line and column and
// the JSON pointer of what is wrong. Unknown fields are errors, never skipped.
// WriteScene is the mirror image, field for field; BuildDocument and
// CaptureDocument (scene_doc.h) move the model into and out of a host document.
//
// The format (the full reference is `vchost --help` and README.md):
//   { "version": 1,
//     "document": { "fps": 30, "minFrame": 0, "maxFrame": 90, "frame": 0, "view": "Cam", ... },
//     "objects": [ { "type": "camera", "name": "Cam", "position": [0, 0, 0], "rotation": [0, 0, 0],
//                    "scale": [1, 1, 1], "params": { "500": 50.0 }, "tracks": [...], "tags": [...],
//                    "children": [...] } ],
//     "actions": [ { "do": "play", "frames": "0:30" }, ... ] }
// Values are typed objects ({"int": 3}, {"frames": 12}, {"link": "Cam"}, ...) or the
// short forms number (Float), true/false (Bool), text (String), [x, y, z] (Vector), null (none).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "hostsdk/c4d.h"
#include "json_positions.h"

namespace vchost {

constexpr int kSceneVersion = 1;
constexpr size_t kMaxSceneBytes = 64u << 20;  // a scene is text a person edits; larger is a mistake
constexpr int kMaxContainerDepth = 64;        // the same limit as HyperFile containers
constexpr int kMaxObjectDepth = 128;

// Where an error stands: its JSON pointer; the line and column in its file are looked up
// (PlaceError) only when an error is reported, so reading keeps no index of every value.
struct Where {
  std::string pointer;
  TextPos pos;       // 0:0 until placed
  Bool key = false;  // the member's key rather than its value (an unknown field)
};

// Where a model item came from: its JSON pointer, shared by the item's copies, one pointer wide
// because every value of a scene has one. A container entry whose key is its ID written plainly has
// none: its place is its container's (Value::EntryPointer). Made into a Where only when an error
// names it.
class Place {
 public:
  Place() = default;
  explicit Place(const std::string& pointer);
  Place(const Place& b) noexcept : text_(b.text_) {
    if (text_ != nullptr) ++text_->refs;
  }
  Place(Place&& b) noexcept : text_(std::exchange(b.text_, nullptr)) {}
  Place& operator=(Place b) noexcept {
    std::swap(text_, b.text_);
    return *this;
  }
  ~Place() { Drop(); }

  Bool Empty() const { return text_ == nullptr; }
  std::string Pointer() const { return text_ != nullptr ? text_->pointer : std::string(); }
  operator Where() const { return {Pointer(), {}, false}; }  // NOLINT(google-explicit-constructor)

 private:
  struct Text {
    std::atomic<long> refs{1};
    std::string pointer;
  };
  Text* text_ = nullptr;  // null: no place
  void Drop() noexcept;
};

struct SceneError {
  std::string file;
  Where where;
  std::string message;
  // "file:line:column: /json/pointer: message" (line and column left out when unknown).
  std::string Format() const;
};

// A parameter or container value as the file gives it. Links and frame counts stay
// symbolic until a document resolves them (object names, the document's fps).
struct Value {
  enum class Kind : std::uint8_t {
    None,
    Int32,
    Int64,
    Float,
    Vector,
    Matrix,
    String,
    Filename,
    Frames,     // a time given in whole frames of the document's fps
    Time,       // an exact time
    Container,  // entries, in order
    Link,       // an object named by `link`; empty: no link
    Priority,
    Spline,
  };
  // Members ordered and few so that a container of many entries stays small in memory.
  Kind kind = Kind::None;
  Bool shortForm = false;  // written as a bare number, Bool, text, [x, y, z] or null
  // A Float written as {"float": x} although it is finite: where a bare number would be read as
  // the parameter's own type (an integer), a Float that a module stored there stays a Float.
  Bool typedFloat = false;
  Int32 containerId = 0;
  // Int32, Int64, Float, Vector, Matrix, String, Filename, Time, Priority, Spline; Frames: the
  // count as an Int64; Link: the object's name as a String (empty: no link).
  GeData data;
  struct Entry;  // defined below
  // A container's entries in blocks: the first grows by doubling up to a whole block, the ones
  // after it never move, so a long container read entry by entry grows without copying what it
  // holds, and one that is consumed (Drain) gives its memory back as it goes. One pointer wide, as
  // most values are no container.
  class Entries {
   public:
    Entries() = default;
    Entries(const Entries& b);
    Entries(Entries&&) noexcept = default;
    Entries& operator=(const Entries& b) { return *this = Entries(b); }
    Entries& operator=(Entries&&) noexcept = default;
    ~Entries();

    size_t size() const;
    bool empty() const { return size() == 0; }
    Entry& operator[](size_t i);
    const Entry& operator[](size_t i) const;
    const Entry& front() const { return (*this)[0]; }
    const Entry& back() const { return (*this)[size() - 1]; }
    void push_back(Entry&& e);
    // Hands each entry to f in order and frees each block once f has had it; leaves the list empty.
    template <class F>
    void Drain(F&& f);

    template <class E, class L>
    class Iter {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::remove_const_t<E>;
      using difference_type = std::ptrdiff_t;
      using pointer = E*;
      using reference = E&;
      Iter() = default;
      Iter(L* list, size_t i) : list_(list), i_(i) {}
      E& operator*() const { return (*list_)[i_]; }
      E* operator->() const { return &(*list_)[i_]; }
      Iter& operator++() {
        ++i_;
        return *this;
      }
      Iter operator++(int) {
        Iter was = *this;
        ++i_;
        return was;
      }
      bool operator!=(const Iter& b) const { return i_ != b.i_; }
      bool operator==(const Iter& b) const { return i_ == b.i_; }

     private:
      L* list_ = nullptr;
      size_t i_ = 0;
    };
    Iter<Entry, Entries> begin() { return {this, 0}; }
    Iter<Entry, Entries> end() { return {this, size()}; }
    Iter<const Entry, const Entries> begin() const { return {this, 0}; }
    Iter<const Entry, const Entries> end() const { return {this, size()}; }

   private:
    static constexpr size_t kBlock = 256;  // entries a block
    struct Store;
    std::unique_ptr<Store> store_;
  };
  Entries entries;
  Place where;  // empty for a container entry that takes its container's (EntryPointer)

  Int64 Frames() const { return data.GetInt64(); }
  std::string LinkName() const { return data.GetString().GetUtf8(); }
  // The pointer of this container's entry e, given this container's own pointer.
  static std::string EntryPointer(const std::string& container, const Entry& e);
};

struct Value::Entry {
  Int32 id = 0;
  Value value;
};

struct Value::Entries::Store {
  std::vector<std::unique_ptr<Entry[]>> blocks;
  size_t size = 0;
  size_t firstCapacity = 0;  // entries the first block holds; a whole block before a second is made
};

inline Value::Entries::~Entries() = default;
inline size_t Value::Entries::size() const { return store_ != nullptr ? store_->size : 0; }
inline Value::Entry& Value::Entries::operator[](size_t i) { return store_->blocks[i / kBlock][i % kBlock]; }
inline const Value::Entry& Value::Entries::operator[](size_t i) const { return store_->blocks[i / kBlock][i % kBlock]; }
template <class F>
void Value::Entries::Drain(F&& f) {
  if (store_ == nullptr) return;
  const std::unique_ptr<Store> store = std::move(store_);
  for (size_t i = 0; i < store->size; ++i) {
    f(std::move(store->blocks[i / kBlock][i % kBlock]));
    if ((i + 1) % kBlock == 0) store->blocks[i / kBlock].reset();
  }
}

struct Param {
  Int32 id = 0;
  Value value;
};

struct Key {
  Bool inFrames = true;  // time given as `frame` (else as exact `time`)
  Int64 frame = 0;
  BaseTime time;
  std::optional<Float> value;  // Float key value
  std::optional<Value> data;   // data key value (Bool, Int32, time, string, link)
  Bool step = false;
  Place where;
};

struct Track {
  DescID id;
  std::vector<Key> keys;
  Place where;
};

// A container's entries made one by one as they are needed, from where they live: a document
// being written does not copy its largest part into the model first.
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  virtual size_t Count() const = 0;
  // Calls f on each entry in order until f gives false; false then.
  virtual Bool Each(const std::function<Bool(const Value::Entry&)>& f) const = 0;
};

struct TagSpec {
  Int32 typeId = 0;      // plug-in id, or 0 when the type is given by `typeName`
  std::string typeName;  // plug-in name
  std::optional<std::string> name;
  std::optional<Value> container;  // replaces the new tag's whole container (Kind::Container)
  // Set only by a capture for writing (CaptureDocument): the container's entries, which
  // `container` then leaves out.
  std::shared_ptr<const EntrySource> liveEntries;
  std::vector<Param> params;  // then set one by one
  std::vector<Track> tracks;
  Place where;
};

struct ObjectSpec {
  Int32 type = Ocamera;
  std::optional<std::string> name;  // the type's name when absent
  std::string ref;                  // what links call the object when names repeat; "" = its name
  std::optional<Vector> position;
  std::optional<Vector> rotationDeg;  // heading, pitch, bank in degrees
  std::optional<Vector> scale;
  std::optional<Int32> editorMode;  // SetEditorMode value (MODE_OFF hides it in the editor)
  std::vector<Param> params;
  std::vector<Track> tracks;
  std::vector<TagSpec> tags;
  std::vector<ObjectSpec> children;
  Place where;
};

// A tag named by the object that carries it: its first plug-in tag, or the tag at `index`.
struct TagRef {
  Bool given = false;  // false: the document's only plug-in tag
  std::string object;
  Int32 index = -1;
  Place where;
};

struct DocumentSpec {
  Int32 fps = 30;
  Int32 minFrame = 0;
  Int32 maxFrame = 90;
  Int32 frame = 0;
  Bool view = true;          // the document has an active view
  std::string viewCamera;    // the view's scene camera ("" = none)
  std::string activeObject;  // "" = none
  std::optional<TagRef> activeTag;
};

// Frames to play: a list of runs, each from `first` to `last` inclusive (either direction).
struct FrameRun {
  Int32 first = 0;
  Int32 last = 0;
};

struct Action {
  enum class Kind : Int32 {
    Play,         // frames (all of the document's range when empty)
    Goto,         // frame
    Command,      // commandId or commandName
    Button,       // tag, id
    Set,          // tag, params
    DoubleClick,  // tag
    Drop,         // tag, objects, shift, ctrl
    Answer,       // questions, renames, folders
    Input,        // shift, ctrl, mouse, fails
    DocInfo,      // tag (or every tag when not given), id = the event kind
    Icon,         // tag
    Delete,       // objects[0]
    Save,         // file
    Undo,
    Redo,
    Dump,       // tag (or every plug-in tag when not given)
    Interface,  // tag, entry (every entry when not given)
    Objects,
    Catalogue,  // tag
    Preset,     // tag, category, preset
  };
  Kind kind = Kind::Play;
  std::vector<FrameRun> frames;
  Int32 frame = 0;
  Int32 commandId = 0;
  std::string commandName;
  TagRef tag;
  Int32 id = 0;
  std::vector<Param> params;
  std::vector<std::string> objects;
  std::optional<Bool> shift, ctrl, mouse, fails;
  std::vector<Bool> questions;
  std::vector<std::optional<std::string>> renames;
  std::vector<std::optional<std::string>> folders;
  std::string file;
  std::optional<Int32> entry;  // interface: the one entry shown
  Bool force = false;          // button, set, preset: acts even on a greyed entry
  std::string category, preset;
  Place where;
};

struct SceneFile {
  std::string path;                         // as given to ParseScene
  std::string folder;                       // absolute folder that relative paths in the file start from
  std::shared_ptr<const std::string> text;  // the file's text, to place errors found later
  DocumentSpec document;
  std::vector<ObjectSpec> objects;
  std::vector<Action> actions;
};

struct ParseResult {
  std::optional<SceneFile> scene;  // set on success
  SceneError error;                // set on failure
};

// Gives e the line and column of its pointer in scene's text, unless it has them already.
void PlaceError(const SceneFile& scene, SceneError* e);

// Parses scene text; `path` names the file in messages and gives the folder that
// relative file names start from. Never throws.
ParseResult ParseScene(std::string_view text, const std::string& path);
// Reads and parses a file (refusing files over kMaxSceneBytes).
ParseResult LoadSceneFile(const std::string& path);

// The scene as JSON text (pretty-printed, keys in the model's order), for files ParseScene reads back.
std::string WriteScene(const SceneFile& scene);
// Writes WriteScene's text to path; false with *error set when the file cannot be written.
Bool SaveSceneFile(const SceneFile& scene, const std::string& path, std::string* error);

// "0:3,10:12" or "5": runs of frames. False with *error set on anything else.
Bool ParseFrameRuns(std::string_view text, std::vector<FrameRun>* runs, std::string* error);
std::string FormatFrameRuns(const std::vector<FrameRun>& runs);

// Object type names used by scene files: "camera", "null", "cube", "light".
const char* ObjectTypeName(Int32 type);

}  // namespace vchost
