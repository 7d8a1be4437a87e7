# The style's numbers are laid over the style file zstylegen drew in this build.
vandrel_style_file_test(controls_style_extremes_test LINKS styles controls_axis)
