# The parameter-list tests run against the shell's parameter builder.
foreach(test param_build_test param_rebuild_test param_upsampling_test)
    if(TARGET shell_${test})
        target_link_libraries(shell_${test} PRIVATE shell)
    endif()
endforeach()
if(TARGET shell_param_upsampling_test)
    # The test sees what reaches the report hook.
    target_link_options(shell_param_upsampling_test PRIVATE
                        "-Wl,--wrap=_Z22ZReportSystemExceptionRK7ZString")
endif()
