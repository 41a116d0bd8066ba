# The union of two cube objects from the Construct menu by two clicks, in the real program under a virtual display.
add_test(NAME booltools_union_by_clicks
         COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" ${CMAKE_SOURCE_DIR}/tests/booltools/union_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(booltools_union_by_clicks PROPERTIES TIMEOUT 90)
