# The control pictures are drawn with the style files zstylegen drew in this build.
vandrel_style_file_test(controls_control_goldens_test LINKS styles controls_axis)
