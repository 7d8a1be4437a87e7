# The panel's pictures are drawn with the style files zstylegen drew in this build; under an X
# server too, through Xlib.
foreach(t editors_panel_pictures_test editors_panel_x11_test)
    if(TARGET ${t})
        add_dependencies(${t} style_files)
        target_link_libraries(${t} PRIVATE styles)
        target_compile_definitions(${t} PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
    endif()
endforeach()
if(TARGET editors_panel_x11_test)
    find_package(X11 REQUIRED)
    target_link_libraries(editors_panel_x11_test PRIVATE X11::X11)
endif()
