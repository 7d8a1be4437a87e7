# The styled window is drawn with the style files zstylegen drew in this build; under an X server
# too, through Xlib.
foreach(t styles_styled_window_test styles_styled_window_x11_test)
    if(TARGET ${t})
        add_dependencies(${t} style_files)
        target_compile_definitions(${t} PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
    endif()
endforeach()
if(TARGET styles_styled_window_x11_test)
    find_package(X11 REQUIRED)
    target_link_libraries(styles_styled_window_x11_test PRIVATE X11::X11)
endif()
