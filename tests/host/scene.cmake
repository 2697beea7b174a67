# The host's scene side: nodes, links, undo, animation, evaluation, descriptions, interface actions.
vc_test(host_scene_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_nodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_undo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_animation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_interface.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_clone.cpp
  LIBS host sdk)
target_include_directories(host_scene_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
