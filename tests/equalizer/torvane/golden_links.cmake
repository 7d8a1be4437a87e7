# The editor pictures are drawn with the "Silver" style file zstylegen drew in this build and the
# plug-in's built-in point images.
vandrel_style_file_test(equalizer_torvane_golden_test LINKS styles apps_plugin_module)
# The X11 check shows the same panels in a window under an Xvfb of its own.
vandrel_style_file_test(equalizer_torvane_x11_panels_test X11 LINKS styles apps_plugin_module)
