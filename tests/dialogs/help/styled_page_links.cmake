# The page of a window in a look whose caption shows the window's caption buttons as controls.
vandrel_style_file_test(dialogs_help_styled_page_test LINKS styles)
