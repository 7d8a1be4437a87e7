# The textured style's test sees what reaches the report hook.
if(TARGET styles_textured_style_test)
    target_link_options(styles_textured_style_test PRIVATE "-Wl,--wrap=_Z22ZReportSystemExceptionRK7ZString")
endif()
