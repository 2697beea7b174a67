# Documents, objects, tags, undo, links, tracks, evaluation and descriptions.
set(HOST_SCENE_SOURCES
)
