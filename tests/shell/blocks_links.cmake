# The modulators' input blocks are a target of their own (they hold an equalizer engine).
if(TARGET shell_blocks_test)
    target_link_libraries(shell_blocks_test PRIVATE shell_modulation)
endif()
