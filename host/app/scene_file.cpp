// The scene model's own helpers; reading is scene_read.cpp, writing scene_write.cpp.
#include "scene_file.h"

#include <string>

namespace vchost {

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
