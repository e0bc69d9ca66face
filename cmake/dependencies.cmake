# Third-party libraries come from Debian. Native builds use the installed
# packages; the Windows build compiles the Debian sources that
# scripts/setup.sh fetched with `apt-get source` into .deps/, and takes copies
# of the header-only libraries.
set(GS_DEPS_DIR ${CMAKE_SOURCE_DIR}/.deps)

add_library(gs_rapidxml INTERFACE)
add_library(gs_tinyxml2 INTERFACE)

add_library(gs_httplib INTERFACE)
add_library(gs_json INTERFACE)

# setup.sh leaves the pinned version and archive hashes beside the sources it
# checked; sources from any other pin are stale.
function(gs_check_pinned_sources package required_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/pins)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/pins lines REGEX "^${package} ")
  set(version "")
  set(archives "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^ ]+ ([^ ]+) ([^ ]+) ([0-9a-f]+)$" "\\1" version "${line}")
    string(REGEX REPLACE "^[^ ]+ ([^ ]+) ([^ ]+) ([0-9a-f]+)$" "\\2 \\3" archive "${line}")
    list(APPEND archives "${archive}")
  endforeach()
  list(JOIN archives " " archives)
  set(pin "${version} ${archives}")
  set(pinned "")
  if(EXISTS ${GS_DEPS_DIR}/${package}/.pinned)
    file(STRINGS ${GS_DEPS_DIR}/${package}/.pinned pinned LIMIT_COUNT 1)
  endif()
  if(NOT EXISTS ${GS_DEPS_DIR}/${package}/${required_file} OR NOT pinned STREQUAL pin)
    message(FATAL_ERROR "${package} sources missing or not those of cmake/pins (${pin}): run scripts/setup.sh")
  endif()
endfunction()

if(CMAKE_CROSSCOMPILING)
  gs_check_pinned_sources(tinyxml2 tinyxml2.cpp)
  add_library(gs_tinyxml2_static STATIC ${GS_DEPS_DIR}/tinyxml2/tinyxml2.cpp)
  target_include_directories(gs_tinyxml2_static SYSTEM PUBLIC ${GS_DEPS_DIR}/tinyxml2)
  # Not our code: its warnings are not ours to fix.
  set_target_properties(gs_tinyxml2_static PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  target_link_libraries(gs_tinyxml2 INTERFACE gs_tinyxml2_static)

  # Header-only libraries are copied into the build tree, so that the include
  # path names only them and never the host's other headers.
  file(COPY /usr/include/rapidxml DESTINATION ${CMAKE_BINARY_DIR}/deps/include)
  target_include_directories(gs_rapidxml SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/deps/include)
  file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/deps/include)
  target_include_directories(gs_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/deps/include)

  # Debian's httplib.h declares what its shared library defines; the source
  # package has the whole header-only library.
  gs_check_pinned_sources(cpp-httplib httplib.h)
  file(COPY ${GS_DEPS_DIR}/cpp-httplib/httplib.h DESTINATION ${CMAKE_BINARY_DIR}/deps/httplib)
  target_include_directories(gs_httplib SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/deps/httplib)
  target_link_libraries(gs_httplib INTERFACE ws2_32 crypt32)
else()
  find_package(tinyxml2 REQUIRED)
  target_link_libraries(gs_tinyxml2 INTERFACE tinyxml2::tinyxml2)
  find_package(nlohmann_json REQUIRED)
  target_link_libraries(gs_json INTERFACE nlohmann_json::nlohmann_json)
  # The shared library was built with the options its pkg-config file names;
  # code compiled without them would see other class layouts.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GS_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  find_package(Threads REQUIRED)
  target_link_libraries(gs_httplib INTERFACE PkgConfig::GS_HTTPLIB Threads::Threads)
endif()
