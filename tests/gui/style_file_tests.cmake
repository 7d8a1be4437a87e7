# vandrel_style_file_test(TARGET [X11] [LINKS ...]): a test program of the current folder that reads
# the style files zstylegen drew in this build (VANDREL_STYLE_FILES_DIR) is built after them and
# linked with LINKS; X11 links Xlib too. Nothing happens when the program is not built.
include_guard(GLOBAL)

function(vandrel_style_file_test target)
    if(NOT TARGET ${target})
        return()
    endif()
    cmake_parse_arguments(ARG "X11" "" "LINKS" ${ARGN})
    add_dependencies(${target} style_files)
    target_compile_definitions(${target} PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
    if(ARG_LINKS)
        target_link_libraries(${target} PRIVATE ${ARG_LINKS})
    endif()
    if(ARG_X11)
        find_package(X11 REQUIRED)
        target_link_libraries(${target} PRIVATE X11::X11)
    endif()
endfunction()
