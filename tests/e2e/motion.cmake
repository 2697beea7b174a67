# The tag driving its camera end to end: the examples built in-process (golden motion, the camera
# landing on what it follows) and played by vchost with the real module file.
vc_test(motion_examples_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/motion_golden_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/motion_repeat_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/motion_sweep_test.cpp
  LIBS vchost_scene vorbincam_core host)
target_include_directories(motion_examples_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/module)
target_compile_definitions(motion_examples_tests PRIVATE VC_EXAMPLES="${PROJECT_SOURCE_DIR}/examples")

vc_test(motion_vchost_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/motion_vchost_test.cpp
  LIBS)
target_compile_definitions(motion_vchost_tests PRIVATE VCHOST="$<TARGET_FILE:vchost>"
                                                       VC_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                                                       VC_MODULE_DIR="$<TARGET_FILE_DIR:VorbinCam>")
add_dependencies(motion_vchost_tests vchost VorbinCam)

# The bakes against an uninterrupted play, on the examples built in-process, and a scene baked,
# saved and played again by vchost with the real module file.
vc_test(bake_examples_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bake_equivalence_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/bake_vchost_test.cpp
  LIBS vchost_scene vorbincam_core host)
target_include_directories(bake_examples_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/module)
target_compile_definitions(bake_examples_tests PRIVATE VC_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                                                      VC_SCENES="${CMAKE_CURRENT_LIST_DIR}/scenes"
                                                      VCHOST="$<TARGET_FILE:vchost>")
add_dependencies(bake_examples_tests vchost VorbinCam)

# A person's first use of the camera loader, with the built-in presets the build lays out.
vc_test(newcomer_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/newcomer_test.cpp LIBS)
target_compile_definitions(newcomer_tests PRIVATE VCHOST="$<TARGET_FILE:vchost>"
                                                  VC_EXAMPLES="${PROJECT_SOURCE_DIR}/examples"
                                                  VC_PRESETS="$<TARGET_FILE_DIR:VorbinCam>/res/Presets")
add_dependencies(newcomer_tests vchost VorbinCam)

# The built-in presets chosen through the menus by vchost, played and measured against their source.
vc_test(builtin_presets_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/builtin_presets_test.cpp LIBS vc_preset_source)
target_compile_definitions(builtin_presets_tests PRIVATE VCHOST="$<TARGET_FILE:vchost>")
add_dependencies(builtin_presets_tests vchost VorbinCam vc_builtin_presets)
