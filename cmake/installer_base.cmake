# Every installer executable ends in a container whose first chunk "INS_BASE"
# is the program image from offset 0, so that the program finds a readable
# container at its own tail even when it carries no mod.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(gs_append_installer_base target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/append_installer_base.py $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
