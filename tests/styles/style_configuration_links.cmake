# The configuration windows choose among the style files zstylegen drew in this build.
vandrel_style_file_test(styles_style_configuration_test)
