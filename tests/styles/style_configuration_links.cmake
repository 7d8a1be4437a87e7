# The configuration windows choose among the style files zstylegen drew in this build.
if(TARGET styles_style_configuration_test)
    add_dependencies(styles_style_configuration_test style_files)
    target_compile_definitions(styles_style_configuration_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
