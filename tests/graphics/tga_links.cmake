# The TGA and contact-sheet tests read the plug-in's built-in resource block.
target_link_libraries(graphics_tga_reader_test PRIVATE apps_plugin_module)
target_link_libraries(graphics_contact_sheet_test PRIVATE apps_plugin_module)
