# The controls are painted in the style file zstylegen drew in this build.
vandrel_style_file_test(controls_extreme_numbers_test LINKS styles controls_axis)
