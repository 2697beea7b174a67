# The preset library's tests: files and folders, catalogue, application, pool, import.
vc_test(preset_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/presets_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presets_catalogue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presets_application_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presets_pool_test.cpp
  LIBS vorbincam_core host sdk)
target_include_directories(preset_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The built library: the files the build wrote into plugins/VorbinCam/res/Presets, and their motion.
vc_test(preset_builtin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_builtin_test.cpp
  LIBS vorbincam_core vc_preset_source host sdk)
target_include_directories(preset_builtin_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(preset_builtin_tests PRIVATE VC_PRESET_COMPILER="$<TARGET_FILE:vc_preset_compiler>")
add_dependencies(preset_builtin_tests vc_builtin_presets)
