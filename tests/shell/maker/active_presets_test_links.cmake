target_link_options(shell_maker_active_presets_test PRIVATE "-Wl,--wrap=_Z12ZDebugReport7ZString")
