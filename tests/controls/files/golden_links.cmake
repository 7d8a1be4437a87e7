# The file-browsing pictures are drawn with the style files zstylegen drew in this build.
if(TARGET controls_files_golden_test)
    add_dependencies(controls_files_golden_test style_files)
    target_link_libraries(controls_files_golden_test PRIVATE styles)
    target_compile_definitions(controls_files_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
