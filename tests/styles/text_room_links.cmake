# The texts are measured in the style files zstylegen drew in this build.
vandrel_style_file_test(styles_text_room_test)
