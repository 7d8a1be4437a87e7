# run.sh's style installation, over the files zstylegen drew in this build.
add_test(NAME styles_run_install_styles
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_styles_test.sh ${PROJECT_SOURCE_DIR}/run.sh
                 ${VANDREL_STYLE_FILES_DIR})
set_tests_properties(styles_run_install_styles PROPERTIES TIMEOUT ${VANDREL_TEST_TIMEOUT})
