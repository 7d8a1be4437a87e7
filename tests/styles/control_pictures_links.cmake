# The control pictures are drawn from the style files zstylegen drew in this build.
if(TARGET styles_control_pictures_test)
    add_dependencies(styles_control_pictures_test style_files)
    target_compile_definitions(styles_control_pictures_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
