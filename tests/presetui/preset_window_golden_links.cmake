# The preset window is drawn with the style files zstylegen drew in this build.
vandrel_style_file_test(presetui_preset_window_golden_test LINKS styles)
