# The wizard's pictures drawn by the project's own tool, and the tests that show them in the
# default look: the golden pages and the X11 run.
include(${PROJECT_SOURCE_DIR}/tests/gui/style_file_tests.cmake)
set(installer_images ${CMAKE_CURRENT_BINARY_DIR}/installer_images)
add_custom_command(OUTPUT ${installer_images}/top.tga ${installer_images}/left.tga
                   COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_installer_images.py ${installer_images}
                   DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_installer_images.py)
add_custom_target(installer_images DEPENDS ${installer_images}/top.tga ${installer_images}/left.tga)
foreach(stem wizard_goldens_test wizard_x11_test every_page_fit_test)
    if(TARGET installer_wizard_${stem})
        add_dependencies(installer_wizard_${stem} installer_images)
        target_compile_definitions(installer_wizard_${stem} PRIVATE VANDREL_INSTALLER_IMAGES_DIR="${installer_images}")
    endif()
endforeach()
vandrel_style_file_test(installer_wizard_wizard_goldens_test LINKS styles)
vandrel_style_file_test(installer_wizard_wizard_x11_test X11 LINKS styles)
vandrel_style_file_test(installer_wizard_every_page_fit_test LINKS styles)
