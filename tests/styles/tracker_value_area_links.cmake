# The value areas are measured in the style files zstylegen drew in this build.
vandrel_style_file_test(styles_tracker_value_area_test)
