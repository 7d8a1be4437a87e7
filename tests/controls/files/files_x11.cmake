# The X11 test reads the window as another program sees it.
if(TARGET controls_files_files_x11_test)
    find_package(X11 REQUIRED)
    target_link_libraries(controls_files_files_x11_test PRIVATE X11::X11)
endif()
