# The editor and its windows are drawn with the "Silver" style file zstylegen drew in this build.
if(TARGET editors_generator_golden_test)
    add_dependencies(editors_generator_golden_test style_files)
    target_link_libraries(editors_generator_golden_test PRIVATE styles)
    target_compile_definitions(editors_generator_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The editor in a host's X window, drawn with the same style file.
vandrel_style_file_test(editors_generator_x11_editor_test X11 LINKS styles)
