# Module entry, tag life cycle and camera loader.
vc_test(module_entry_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/entry_test.cpp LIBS vorbincam_core host)
vc_test(module_lifecycle_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/lifecycle_test.cpp LIBS vorbincam_core host)
vc_test(module_loader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp LIBS vorbincam_core host)

# The real module file, loaded through the host's loader.
vc_test(module_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/module_file_test.cpp LIBS host)
target_compile_definitions(module_file_test PRIVATE VC_MODULE_FILE="$<TARGET_FILE:VorbinCam>"
                                                    VC_SANITIZED=$<BOOL:${VC_SANITIZE}>)
add_dependencies(module_file_test VorbinCam)

