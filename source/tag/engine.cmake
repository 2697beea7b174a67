# The motion engine's sources (range mapping, springs, overshoot, noise, triggers, jolts),
# compiled into vorbincam_core by source/CMakeLists.txt.
set(VC_ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/rangemap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/springs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overshoot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/noise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jolts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/step.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calculators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/links.cpp
)
# The tag's interface: the parameter table, the description builder and the enabling rules.
list(APPEND VC_ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enabling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/description.cpp
  ${CMAKE_CURRENT_LIST_DIR}/init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/firstrun.cpp
)
