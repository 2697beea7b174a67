// The scene model's own helpers; reading is scene_read.cpp, writing scene_write.cpp.
#include "scene_file.h"

#include <string>

namespace vchost {

std::string SceneError::Format() const {
  std::string s = file;
  if (where.pos.line > 0) s += ":" + std::to_string(where.pos.line) + ":" + std::to_string(where.pos.column);
  s += ": ";
  if (!where.pointer.empty()) s += where.pointer + ": ";
  return s + message;
}

const char* ObjectTypeName(Int32 type) {
  switch (type) {
    case Ocamera: return "camera";
    case Onull: return "null";
    case Ocube: return "cube";
    case Olight: return "light";
    default: return nullptr;
  }
}

}  // namespace vchost
