include(${PROJECT_SOURCE_DIR}/tests/gui/style_file_tests.cmake)
vandrel_style_file_test(installer_program_every_window_fit_test LINKS styles)
