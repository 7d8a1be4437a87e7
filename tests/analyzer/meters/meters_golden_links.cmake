# The meters panel is drawn with the style files zstylegen drew in this build.
vandrel_style_file_test(analyzer_meters_meters_golden_test LINKS styles)
