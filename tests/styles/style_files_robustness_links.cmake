# The robustness test damages the style files zstylegen drew in this build.
vandrel_style_file_test(styles_style_files_robustness_test)
