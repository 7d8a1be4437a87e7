# The dialogs' pictures are drawn with the "Default" and "Silver" style files zstylegen drew in
# this build; the X11 check reads the boxes as another program of the server would.
vandrel_style_file_test(dialogs_windows_dialog_goldens_test LINKS styles)
vandrel_style_file_test(dialogs_windows_dialogs_x11_test X11 LINKS styles)
