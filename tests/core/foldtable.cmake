# The committed fold table must be what the generator makes of the Unicode 3.2 data.
add_test(NAME core_foldtable_generated
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gen_fold_table.py
                 --check ${PROJECT_SOURCE_DIR}/core/ZFoldTable.cpp)
set_tests_properties(core_foldtable_generated PROPERTIES TIMEOUT ${VANDREL_TEST_TIMEOUT})
