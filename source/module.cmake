# The module's entry, camera loader and the tag's life cycle.
set(VC_MODULE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag/lifecycle.cpp
)
