// The scene model's own helpers; reading is scene_read.cpp, writing scene_write.cpp.
#include "scene_file.h"

#include <algorithm>
#include <string>

namespace vchost {

Place::Place(const std::string& pointer) : text_(new Text) { text_->pointer = pointer; }

void Place::Drop() noexcept {
  if (text_ != nullptr && --text_->refs == 0) delete text_;
  text_ = nullptr;
}

Value::Entries::Entries(const Entries& b) {
  if (b.store_ == nullptr) return;
  for (const Entry& e : b) push_back(Entry(e));
}

void Value::Entries::push_back(Entry&& e) {
  if (store_ == nullptr) store_ = std::make_unique<Store>();
  Store& s = *store_;
  if (s.size < kBlock && s.size == s.firstCapacity) {
    // The first block doubles up to a whole block: most containers hold a few entries, and a
    // whole block for each of thousands of them would be most of a scene's memory.
    constexpr size_t kFirst = 1;
    const size_t capacity = std::min(kBlock, std::max(kFirst, 2 * s.firstCapacity));
    auto grown = std::make_unique<Entry[]>(capacity);
    for (size_t i = 0; i < s.size; ++i) grown[i] = std::move(s.blocks[0][i]);
    if (s.blocks.empty()) {
      s.blocks.push_back(std::move(grown));
    } else {
      s.blocks[0] = std::move(grown);
    }
    s.firstCapacity = capacity;
  } else if (s.size % kBlock == 0) {
    s.blocks.push_back(std::make_unique<Entry[]>(kBlock));
  }
  s.blocks[s.size / kBlock][s.size % kBlock] = std::move(e);
  ++s.size;
}

std::string Value::EntryPointer(const std::string& container, const Entry& e) {
  if (!e.value.where.Empty()) return e.value.where.Pointer();
  return container + "/container/" + std::to_string(e.id);
}

void PlaceError(const SceneFile& scene, SceneError* e) {
  if (e->where.pos.line > 0 || scene.text == nullptr) return;
  if (e->where.pointer.empty() && !e->where.key) return;  // nothing in the file to point at
  e->where.pos = JsonPositions::Find(*scene.text, e->where.pointer, e->where.key);
}

std::string SceneError::Format() const {
  std::string s = file;
  if (where.pos.line > 0) s += ":" + std::to_string(where.pos.line) + ":" + std::to_string(where.pos.column);
  s += ": ";
  if (!where.pointer.empty()) s += where.pointer + ": ";
  return s + message;
}

const char* ObjectTypeName(Int32 type) {
  switch (type) {
    case Ocamera:
      return "camera";
    case Onull:
      return "null";
    case Ocube:
      return "cube";
    case Olight:
      return "light";
    default:
      return nullptr;
  }
}

}  // namespace vchost
