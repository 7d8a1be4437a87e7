# The envelope editor pictures are drawn with the "Silver" style file zstylegen drew in this build.
if(TARGET analyzer_graphs_envelope_golden_test)
    add_dependencies(analyzer_graphs_envelope_golden_test style_files)
    target_link_libraries(analyzer_graphs_envelope_golden_test PRIVATE styles)
    target_compile_definitions(analyzer_graphs_envelope_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
