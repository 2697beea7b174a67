# The module's entry, camera loader, the tag's life cycle, its messages and buttons.
set(VC_MODULE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CameraLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag/lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag/buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tag/presetbuttons.cpp
)
