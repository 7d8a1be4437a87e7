# The colour presets are taken from a style of the files zstylegen drew in this build.
vandrel_style_file_test(styles_style_colour_presets_test)
