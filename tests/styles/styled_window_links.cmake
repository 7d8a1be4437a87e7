# The styled window is drawn with the style files zstylegen drew in this build; under an X server
# too, through Xlib.
vandrel_style_file_test(styles_styled_window_test)
vandrel_style_file_test(styles_styled_window_x11_test X11)
