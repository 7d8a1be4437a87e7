# The generated style files' test reads what zstylegen drew in this build.
vandrel_style_file_test(styles_generated_files_test)
