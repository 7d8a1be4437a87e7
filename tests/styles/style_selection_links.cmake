# The selection test reads "Style.cfg" the way the plug-in's maker class does.
if(TARGET styles_style_selection_test)
    target_link_libraries(styles_style_selection_test PRIVATE shell)
endif()
