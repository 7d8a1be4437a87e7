# The control pictures are drawn from the style files zstylegen drew in this build.
vandrel_style_file_test(styles_control_pictures_test)
