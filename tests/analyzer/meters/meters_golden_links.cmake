# The meters panel is drawn with the style files zstylegen drew in this build.
if(TARGET analyzer_meters_meters_golden_test)
    target_link_libraries(analyzer_meters_meters_golden_test PRIVATE styles)
    add_dependencies(analyzer_meters_meters_golden_test style_files)
    target_compile_definitions(analyzer_meters_meters_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
