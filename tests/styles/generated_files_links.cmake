# The generated style files' test reads what zstylegen drew in this build.
if(TARGET styles_generated_files_test)
    add_dependencies(styles_generated_files_test style_files)
    target_compile_definitions(styles_generated_files_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
