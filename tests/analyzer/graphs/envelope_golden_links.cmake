# The envelope editor pictures are drawn with the "Silver" style file zstylegen drew in this build.
if(TARGET analyzer_graphs_envelope_golden_test)
    add_dependencies(analyzer_graphs_envelope_golden_test style_files)
    target_link_libraries(analyzer_graphs_envelope_golden_test PRIVATE styles)
    target_compile_definitions(analyzer_graphs_envelope_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The X11 check shows the same editor in a window under an Xvfb of its own.
if(TARGET analyzer_graphs_x11_envelope_test)
    find_package(X11 REQUIRED)
    add_dependencies(analyzer_graphs_x11_envelope_test style_files)
    target_link_libraries(analyzer_graphs_x11_envelope_test PRIVATE styles X11::X11)
    target_compile_definitions(analyzer_graphs_x11_envelope_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
