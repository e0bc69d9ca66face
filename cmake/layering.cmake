# Each folder under src/ is one library that names the folders it uses. The
# folders must form layers: a folder may include headers only of the folders
# it names, and the names may not go round in a circle. Both are checked when
# the build is configured, so a cycle fails the build instead of waiting for a
# reviewer. (CMake itself accepts cycles between static libraries.)

set_property(GLOBAL PROPERTY GS_SUBSYSTEMS "")

# gs_subsystem(NAME [USES folder...] [LIBS other-targets...])
# Defines the static library gs_NAME from the sources the folder adds later.
function(gs_subsystem name)
  cmake_parse_arguments(arg "" "" "USES;LIBS" ${ARGN})
  add_library(gs_${name} STATIC)
  target_include_directories(gs_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(used IN LISTS arg_USES)
    target_link_libraries(gs_${name} PUBLIC gs_${used})
  endforeach()
  if(arg_LIBS)
    target_link_libraries(gs_${name} PUBLIC ${arg_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY GS_SUBSYSTEMS ${name})
  set_property(GLOBAL PROPERTY GS_USES_${name} "${arg_USES}")
endfunction()

# Fails the configuration when a folder includes a header of a folder it does
# not name, or when the named uses form a cycle.
function(gs_check_layering)
  get_property(subsystems GLOBAL PROPERTY GS_SUBSYSTEMS)
  set(problems "")
  foreach(name IN LISTS subsystems)
    get_property(uses GLOBAL PROPERTY GS_USES_${name})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${name}/*.h ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_0-9]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_0-9]+)/.*" "\\1" folder "${line}")
        if(NOT folder STREQUAL name AND folder IN_LIST subsystems AND NOT folder IN_LIST uses)
          file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
          string(APPEND problems "  ${relative} includes ${folder}/, which src/${name} does not use\n")
        endif()
      endforeach()
    endforeach()
  endforeach()

  # Peel off, again and again, the folders whose uses are all peeled off;
  # whatever stays is on a cycle.
  set(remaining ${subsystems})
  set(peeled "")
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    foreach(name IN LISTS remaining)
      get_property(uses GLOBAL PROPERTY GS_USES_${name})
      set(ready TRUE)
      foreach(used IN LISTS uses)
        if(NOT used IN_LIST peeled)
          set(ready FALSE)
        endif()
      endforeach()
      if(ready)
        list(APPEND peeled ${name})
        list(REMOVE_ITEM remaining ${name})
        set(progress TRUE)
      endif()
    endforeach()
  endwhile()
  if(remaining)
    string(APPEND problems "  these folders are on a cycle, or use one that is: ${remaining}\n")
  endif()

  if(problems)
    message(FATAL_ERROR "The folders under src/ break their layering:\n${problems}")
  endif()
  set_property(GLOBAL PROPERTY GS_LAYER_ORDER "${peeled}")
endfunction()
