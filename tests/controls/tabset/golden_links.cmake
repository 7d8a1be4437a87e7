# The tab sets are drawn with the style files zstylegen drew in this build.
vandrel_style_file_test(controls_tabset_golden_test LINKS styles)
