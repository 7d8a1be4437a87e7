# The preset window is shown through Xlib with the style files zstylegen drew in this build.
vandrel_style_file_test(presetui_presetui_x11_test X11 LINKS styles)
