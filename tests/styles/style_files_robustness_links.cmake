# The robustness test damages the style files zstylegen drew in this build.
if(TARGET styles_style_files_robustness_test)
    add_dependencies(styles_style_files_robustness_test style_files)
    target_compile_definitions(styles_style_files_robustness_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
