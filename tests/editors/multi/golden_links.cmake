# The multiparameter editor's pictures are drawn with the "Silver" style file zstylegen drew in
# this build.
if(TARGET editors_multi_golden_test)
    add_dependencies(editors_multi_golden_test style_files)
    target_link_libraries(editors_multi_golden_test PRIVATE styles)
    target_compile_definitions(editors_multi_golden_test PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The auto-gain run under Xvfb: the "Silver" look, the dialog windows, and Xlib to read the server.
if(TARGET editors_multi_x11_autogain_test)
    find_package(X11 REQUIRED)
    add_dependencies(editors_multi_x11_autogain_test style_files)
    target_link_libraries(editors_multi_x11_autogain_test PRIVATE styles dialogs_windows X11::X11)
    target_compile_definitions(editors_multi_x11_autogain_test PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
