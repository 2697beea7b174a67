# The preset library's sources (files and folders, catalogue, application, pool, import),
# compiled into vorbincam_core by source/CMakeLists.txt.
set(VC_PRESET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/presetfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import.cpp
)
