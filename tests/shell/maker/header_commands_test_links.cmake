target_link_options(shell_maker_header_commands_test PRIVATE "-Wl,--wrap=_Z12ZDebugReport7ZString")
