# The messages reach the effect through the exported interface function of the plug-in library.
if(TARGET equalizer_effect_messages_test)
    target_link_libraries(equalizer_effect_messages_test PRIVATE apps_plugin_entries)
endif()
