# Third-party libraries come from Debian. Native builds use the installed
# packages; the Windows build compiles the Debian sources that
# scripts/setup.sh fetched with `apt-get source` into .deps/, and takes copies
# of the header-only libraries.
set(GS_DEPS_DIR ${CMAKE_SOURCE_DIR}/.deps)

add_library(gs_rapidxml INTERFACE)
add_library(gs_tinyxml2 INTERFACE)

if(CMAKE_CROSSCOMPILING)
  # setup.sh leaves the pinned version and archive hash beside the sources it
  # checked; sources from any other pin are stale.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/pins)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/pins pin REGEX "^tinyxml2 ")
  string(REGEX REPLACE "^tinyxml2 ([^ ]+) [^ ]+ ([0-9a-f]+)$" "\\1 \\2" pin "${pin}")
  set(pinned "")
  if(EXISTS ${GS_DEPS_DIR}/tinyxml2/.pinned)
    file(STRINGS ${GS_DEPS_DIR}/tinyxml2/.pinned pinned LIMIT_COUNT 1)
  endif()
  if(NOT EXISTS ${GS_DEPS_DIR}/tinyxml2/tinyxml2.cpp OR NOT pinned STREQUAL pin)
    message(FATAL_ERROR "tinyxml2 sources missing or not those of cmake/pins (${pin}): run scripts/setup.sh")
  endif()
  add_library(gs_tinyxml2_static STATIC ${GS_DEPS_DIR}/tinyxml2/tinyxml2.cpp)
  target_include_directories(gs_tinyxml2_static SYSTEM PUBLIC ${GS_DEPS_DIR}/tinyxml2)
  # Not our code: its warnings are not ours to fix.
  set_target_properties(gs_tinyxml2_static PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  target_link_libraries(gs_tinyxml2 INTERFACE gs_tinyxml2_static)

  file(COPY /usr/include/rapidxml DESTINATION ${CMAKE_BINARY_DIR}/deps/include)
  target_include_directories(gs_rapidxml SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/deps/include)
else()
  find_package(tinyxml2 REQUIRED)
  target_link_libraries(gs_tinyxml2 INTERFACE tinyxml2::tinyxml2)
endif()
