# The simulation reset and the four calculators of a step.
vc_test(module_calc_reset_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/calc_reset_test.cpp LIBS vorbincam_core host)
vc_test(module_calc_calculators_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/calc_calculators_test.cpp
        LIBS vorbincam_core host)
vc_test(module_calc_follow_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/calc_follow_test.cpp LIBS vorbincam_core host)
