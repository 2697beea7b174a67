# The tag's interface: parameter table, description, enabling, initialisation, first evaluation.
vc_test(module_interface_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/interface_description_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/interface_expected_table_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/interface_enabling_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/interface_init_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/interface_firstrun_test.cpp
  LIBS vorbincam_core host)
target_include_directories(module_interface_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
