# vc_add_module(NAME SOURCES ... [RES_DIR dir] [OUTPUT_DIR dir] [LIBS ...])
#
# Builds a host module: a MODULE library with hidden symbols whose only export is
# c4d_main, linked against the sdk's static library and nothing of the host. The
# module file and a copy of RES_DIR (as res/) are laid out in OUTPUT_DIR, by
# default plugins/NAME/ in the build tree.
function(vc_add_module name)
  cmake_parse_arguments(M "" "RES_DIR;OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT M_OUTPUT_DIR)
    set(M_OUTPUT_DIR ${VC_PLUGIN_DIR}/${name})
  endif()
  # The entry goes in as an object file, not an archive member: --exclude-libs,ALL hides every
  # symbol that comes out of an archive, c4d_main included.
  add_library(${name} MODULE ${M_SOURCES} $<TARGET_OBJECTS:sdk_entry>)
  target_link_libraries(${name} PRIVATE sdk ${M_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${M_OUTPUT_DIR})
  target_link_options(${name} PRIVATE
    -Wl,--exclude-libs,ALL
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module.map)
  # clang links the sanitizer runtimes into the program only, and a fuzz target's module finds
  # them there; everywhere else a module must not leave a symbol undefined.
  if(NOT VC_FUZZ)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  vc_warnings(${name})
  if(M_RES_DIR)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${M_RES_DIR} ${M_OUTPUT_DIR}/res
      COMMENT "Laying out ${name}/res")
  endif()
endfunction()
