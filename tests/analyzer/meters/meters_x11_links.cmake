# The X11 check reads the window as another program would, with the style files of this build.
vandrel_style_file_test(analyzer_meters_meters_x11_test X11 LINKS styles)
