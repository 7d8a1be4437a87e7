# The gradient editor is drawn with the style files zstylegen drew in this build.
vandrel_style_file_test(analyzer_graphs_gradient_golden_test LINKS styles)
