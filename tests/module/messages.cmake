# The tag's messages and buttons, on a scratch copy of the module's folder.
vc_test(module_buttons_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/buttons_test.cpp LIBS vorbincam_core host)
target_compile_definitions(module_buttons_test PRIVATE VC_HELP_ADDRESS="${VC_HELP_ADDRESS}")
vc_test(module_messages_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/messages_test.cpp LIBS vorbincam_core host)
vc_test(module_presetbuttons_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presetbuttons_test.cpp ${CMAKE_CURRENT_LIST_DIR}/presetbuttons_faults_test.cpp
  LIBS vorbincam_core host)
