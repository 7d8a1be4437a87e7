# The X11 drag test sends pointer events to its window as the X server would.
find_package(X11 REQUIRED)
if(TARGET controls_value_x11_drag_test)
    target_link_libraries(controls_value_x11_drag_test PRIVATE X11::X11)
endif()
