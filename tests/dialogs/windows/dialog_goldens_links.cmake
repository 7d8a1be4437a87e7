# The dialogs' pictures are drawn with the "Default" and "Silver" style files zstylegen drew in
# this build; the X11 check reads the boxes as another program of the server would.
foreach(t dialogs_windows_dialog_goldens_test dialogs_windows_dialogs_x11_test)
    if(TARGET ${t})
        add_dependencies(${t} style_files)
        target_link_libraries(${t} PRIVATE styles)
        target_compile_definitions(${t} PRIVATE VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
    endif()
endforeach()
if(TARGET dialogs_windows_dialogs_x11_test)
    find_package(X11 REQUIRED)
    target_link_libraries(dialogs_windows_dialogs_x11_test PRIVATE X11::X11)
endif()
