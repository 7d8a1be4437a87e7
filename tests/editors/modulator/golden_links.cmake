# The modulator editor's pictures are drawn with the "Silver" style file zstylegen drew in this
# build.
if(TARGET editors_modulator_golden_test)
    add_dependencies(editors_modulator_golden_test style_files)
    target_link_libraries(editors_modulator_golden_test PRIVATE styles)
    target_compile_definitions(editors_modulator_golden_test PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The editor in the X11 back end under Xvfb, with Xlib for the other client's view.
if(TARGET editors_modulator_x11_test)
    find_package(X11 REQUIRED)
    target_link_libraries(editors_modulator_x11_test PRIVATE X11::X11)
endif()
