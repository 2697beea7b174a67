# The preset library's tests: files and folders, catalogue, application, pool, import.
vc_test(preset_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/presets_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presets_catalogue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presets_application_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presets_pool_test.cpp
  LIBS vorbincam_core host sdk)
target_include_directories(preset_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
