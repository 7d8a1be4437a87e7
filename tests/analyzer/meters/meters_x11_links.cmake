# The X11 check reads the window as another program would, with the style files of this build.
if(TARGET analyzer_meters_meters_x11_test)
    find_package(X11 REQUIRED)
    target_link_libraries(analyzer_meters_meters_x11_test PRIVATE styles X11::X11)
    add_dependencies(analyzer_meters_meters_x11_test style_files)
    target_compile_definitions(analyzer_meters_meters_x11_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
