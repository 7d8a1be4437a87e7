# The editor pictures are drawn with the "Silver" style file zstylegen drew in this build.
if(TARGET editors_grapheditor_editor_golden_test)
    add_dependencies(editors_grapheditor_editor_golden_test style_files)
    target_link_libraries(editors_grapheditor_editor_golden_test PRIVATE styles analyzer_graphs)
    target_compile_definitions(editors_grapheditor_editor_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The X11 check draws the same editor in a window under an Xvfb of its own.
if(TARGET editors_grapheditor_x11_editor_test)
    find_package(X11 REQUIRED)
    add_dependencies(editors_grapheditor_x11_editor_test style_files)
    target_link_libraries(editors_grapheditor_x11_editor_test PRIVATE styles analyzer_graphs X11::X11)
    target_compile_definitions(editors_grapheditor_x11_editor_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
