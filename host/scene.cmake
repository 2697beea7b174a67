# Documents, objects, tags, undo, links, tracks, evaluation and descriptions.
set(HOST_SCENE_SOURCES
  src/scene/registry.cpp
  src/scene/track.cpp
  src/scene/object.cpp
  src/scene/tag.cpp
  src/scene/document.cpp
  src/scene/undo.cpp
  src/scene/clone.cpp
  src/scene/description.cpp
  src/scene/interface.cpp
)
