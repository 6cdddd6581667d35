# The include layering of the source folders, checked without building anything.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layering.includes
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/layering/check_layers_test.py)
set_tests_properties(layering.includes PROPERTIES LABELS unit)
