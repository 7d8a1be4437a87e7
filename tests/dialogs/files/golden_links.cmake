# The file dialog's pictures are drawn with the style files zstylegen drew in this build.
if(TARGET dialogs_files_file_dialog_golden_test)
    add_dependencies(dialogs_files_file_dialog_golden_test style_files)
    target_link_libraries(dialogs_files_file_dialog_golden_test PRIVATE styles)
    target_compile_definitions(dialogs_files_file_dialog_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
