# The picture test compares with what an X server shows another program.
find_package(X11 REQUIRED)
target_link_libraries(gui_control_window_picture_test PRIVATE X11::X11)
