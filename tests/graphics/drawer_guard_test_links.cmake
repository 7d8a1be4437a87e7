# The drawer's guard test sees what reaches the report hook.
if(TARGET graphics_drawer_guard_test)
    target_link_options(graphics_drawer_guard_test PRIVATE "-Wl,--wrap=_Z22ZReportSystemExceptionRK7ZString")
endif()
