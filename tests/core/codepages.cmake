# The committed code-page tables must equal a fresh run of their generator.
add_test(NAME core_codepages_generated
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_code_pages.py
                 --check ${PROJECT_SOURCE_DIR}/core/ZCodePages.cpp)
set_tests_properties(core_codepages_generated PROPERTIES TIMEOUT ${VANDREL_TEST_TIMEOUT})
