# The X11 check reads the window as another program would, with the style files of this build.
vandrel_style_file_test(controls_controls_x11_test X11 LINKS styles controls_axis)
