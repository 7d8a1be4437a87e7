# The panel's pictures are drawn with the style files zstylegen drew in this build; under an X
# server too, through Xlib.
vandrel_style_file_test(editors_panel_pictures_test LINKS styles)
vandrel_style_file_test(editors_panel_x11_test X11 LINKS styles)
