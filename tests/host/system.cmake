# The host's system side: table, faults, files, HyperFile, world data, user interface, loader.
vc_test(host_system_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/system_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_hyperfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_world.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_ui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_loader.cpp
  LIBS host sdk)
target_include_directories(host_system_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/testmodule)
target_compile_definitions(host_system_tests PRIVATE
  VC_TESTMODULE="$<TARGET_FILE:vc_testmodule>"
  VC_NOENTRY_MODULE="$<TARGET_FILE:vc_testmodule_noentry>"
  VC_OLDTABLE_MODULE="$<TARGET_FILE:vc_testmodule_oldtable>"
  VC_TEXT_MODULE="${CMAKE_BINARY_DIR}/testmodule-bad/text/notalib.so"
  VC_SANITIZED=$<BOOL:${VC_SANITIZE}>)
add_dependencies(host_system_tests vc_testmodule vc_testmodule_noentry vc_testmodule_oldtable)
