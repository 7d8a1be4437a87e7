# The value controls' pictures are drawn with the style files zstylegen drew in this build.
if(TARGET controls_value_golden_test)
    add_dependencies(controls_value_golden_test style_files)
    target_link_libraries(controls_value_golden_test PRIVATE styles)
    target_compile_definitions(controls_value_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
