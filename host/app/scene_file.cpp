// The scene model's own helpers; reading is scene_read.cpp, writing scene_write.cpp.
#include "scene_file.h"

#include <algorithm>
#include <string>

namespace vchost {

Place::Place(std::shared_ptr<const std::string> parent, std::string_view token) {
  if (parent == nullptr) parent = std::make_shared<const std::string>();
  if (token.size() > kTail) {  // a long token gets a pointer of its own
    head_ = std::make_shared<const std::string>(*parent + "/" + std::string(token));
    return;
  }
  head_ = std::move(parent);
  std::copy(token.begin(), token.end(), tail_);
  tailSize_ = static_cast<unsigned char>(token.size() + 1);  // 0: no tail, 1: an empty token
}

std::string Place::Pointer() const {
  if (head_ == nullptr) return "";
  if (tailSize_ == 0) return *head_;
  return *head_ + "/" + std::string(tail_, tailSize_ - 1u);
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
