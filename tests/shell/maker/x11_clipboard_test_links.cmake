# The X11 clipboard test talks to its Xvfb as another program would.
find_package(X11 REQUIRED)
target_link_libraries(shell_maker_x11_clipboard_test PRIVATE X11::X11 gui graphics)
