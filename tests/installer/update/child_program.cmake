# The installer program with the tests' public key, which the program tests of the update roads
# start as a child process.
add_executable(installer_test_key ${PROJECT_SOURCE_DIR}/apps/installer/main/ZInstallerMain.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/child/ZTestKey.cpp)
target_link_libraries(installer_test_key PRIVATE apps_installer "$<LINK_LIBRARY:WHOLE_ARCHIVE,styles>")
if(TARGET installer_update_update_program_test)
    target_compile_definitions(installer_update_update_program_test PRIVATE
                               VANDREL_TEST_INSTALLER="$<TARGET_FILE:installer_test_key>"
                               VANDREL_INSTALLER="$<TARGET_FILE:installer>")
    add_dependencies(installer_update_update_program_test installer_test_key installer)
endif()
