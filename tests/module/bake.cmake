# The Quick Bake worker, the bake buttons, the key backup and Un-Bake.
vc_test(module_bake_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bake_buttons_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/bake_worker_test.cpp
  LIBS vorbincam_core host)
