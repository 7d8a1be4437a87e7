# The point menu and the envelope editor window are drawn with the "Silver" style file zstylegen
# drew in this build.
if(TARGET editors_envelope_envelope_golden_test)
    add_dependencies(editors_envelope_envelope_golden_test style_files)
    target_link_libraries(editors_envelope_envelope_golden_test PRIVATE styles)
    target_compile_definitions(editors_envelope_envelope_golden_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
# The point menu opens at the pointer of an Xvfb of the test's own.
if(TARGET editors_envelope_x11_point_menu_test)
    find_package(X11 REQUIRED)
    target_link_libraries(editors_envelope_x11_point_menu_test PRIVATE X11::X11)
endif()
