# The shell's windows are drawn with the style files zstylegen drew in this build.
vandrel_style_file_test(shellui_windows_windows_golden_test LINKS styles)
vandrel_style_file_test(shellui_windows_windows_x11_test X11 LINKS styles)
