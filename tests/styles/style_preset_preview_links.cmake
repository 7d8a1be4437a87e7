# The style preset preview test reads the style files this build drew.
vandrel_style_file_test(styles_style_preset_preview_test)
