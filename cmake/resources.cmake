# Data resources carried inside an executable, from one list for both builds.
# A list file has one resource a line, "NAME path" (path relative to the list;
# '#' starts a comment). Names are ASCII and found without regard to case.
# Windows builds compile the list into RCDATA resources with windres; POSIX
# builds assemble the files into the executable and register them at start-up
# (src/platform/posix/embedded_resources.h). A target may take several lists.
if(WIN32)
  enable_language(RC)
endif()

function(gs_embed_resources target list_file)
  get_filename_component(list_file ${list_file} ABSOLUTE)
  get_filename_component(base ${list_file} DIRECTORY)
  get_filename_component(stem ${list_file} NAME_WE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines)
  set(names)
  set(paths)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9_.-]+)[ \t]+(.+)$")
      message(FATAL_ERROR "${list_file}: cannot read resource line \"${line}\"")
    endif()
    string(TOUPPER "${CMAKE_MATCH_1}" upper)
    if(upper IN_LIST names)
      message(FATAL_ERROR "${list_file}: resource ${CMAKE_MATCH_1} is listed twice")
    endif()
    set(path ${base}/${CMAKE_MATCH_2})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${list_file}: ${path} does not exist")
    endif()
    list(APPEND names ${upper})
    list(APPEND paths ${path})
  endforeach()

  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources)
  if(WIN32)
    set(text "// Generated from ${list_file}\n")
    foreach(name path IN ZIP_LISTS names paths)
      string(APPEND text "${name} RCDATA \"${path}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${generated}.rc CONTENT "${text}")
    set_source_files_properties(${generated}.rc PROPERTIES OBJECT_DEPENDS "${paths}")
    target_sources(${target} PRIVATE ${generated}.rc)
  else()
    string(MAKE_C_IDENTIFIER "gs_resource_${target}_${stem}" prefix)
    set(assembly "")
    set(declarations "")
    set(table "")
    set(index 0)
    foreach(name path IN ZIP_LISTS names paths)
      set(symbol ${prefix}_${index})
      string(APPEND assembly "    \".globl ${symbol}\\n.globl ${symbol}_end\\n.balign 16\\n${symbol}:\\n.incbin \\\"${path}\\\"\\n${symbol}_end:\\n\"\n")
      string(APPEND declarations "extern \"C\" const char ${symbol}[];\nextern \"C\" const char ${symbol}_end[];\n")
      string(APPEND table "    {\"${name}\", ${symbol}, static_cast<size_t>(${symbol}_end - ${symbol})},\n")
      math(EXPR index "${index} + 1")
    endforeach()
    if(index EQUAL 0)
      set(table "    {\"\", nullptr, 0},\n")
    endif()
    file(CONFIGURE OUTPUT ${generated}.cpp CONTENT
"// Generated from ${list_file}
#include \"platform/posix/embedded_resources.h\"

__asm__(\".pushsection .rodata\\n\"
${assembly}    \".popsection\\n\");

${declarations}
namespace {

const platform::EmbeddedResource kResources[] = {
${table}};

const bool kRegistered = (platform::registerEmbeddedResources(kResources, ${index}), true);

}  // namespace
")
    set_source_files_properties(${generated}.cpp PROPERTIES OBJECT_DEPENDS "${paths}")
    target_sources(${target} PRIVATE ${generated}.cpp)
  endif()
endfunction()
