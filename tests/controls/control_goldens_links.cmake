# The control pictures are drawn with the style files zstylegen drew in this build.
if(TARGET controls_control_goldens_test)
    target_link_libraries(controls_control_goldens_test PRIVATE styles controls_axis)
    add_dependencies(controls_control_goldens_test style_files)
    target_compile_definitions(controls_control_goldens_test PRIVATE
                               VANDREL_STYLE_FILES_DIR="${VANDREL_STYLE_FILES_DIR}")
endif()
