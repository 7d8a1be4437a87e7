# The envelope editor pictures are drawn with the "Silver" style file zstylegen drew in this build.
vandrel_style_file_test(analyzer_graphs_envelope_golden_test LINKS styles)
# The X11 check shows the same editor in a window under an Xvfb of its own.
vandrel_style_file_test(analyzer_graphs_x11_envelope_test X11 LINKS styles)
