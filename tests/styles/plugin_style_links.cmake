# The plug-in's style test runs the maker class with the hook the plug-in installs.
if(TARGET styles_plugin_style_test)
    target_link_libraries(styles_plugin_style_test PRIVATE apps_plugin_entries shell plugin)
endif()
