# The colour editor's window is drawn with the "Silver" style file zstylegen drew in this build.
if(TARGET editors_color_color_editor_golden_test)
    add_dependencies(editors_color_color_editor_golden_test style_files)
    target_link_libraries(editors_color_color_editor_golden_test PRIVATE styles)
    target_compile_definitions(editors_color_color_editor_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The X11 check shows the same window under an Xvfb of its own.
if(TARGET editors_color_x11_editor_window_test)
    find_package(X11 REQUIRED)
    add_dependencies(editors_color_x11_editor_window_test style_files)
    target_link_libraries(editors_color_x11_editor_window_test PRIVATE styles X11::X11)
    target_compile_definitions(editors_color_x11_editor_window_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
