# The union of two cube objects from the Construct menu by two clicks, in the real program under a virtual display.
add_test(NAME booltools_union_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/booltools/union_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(booltools_union_by_clicks PROPERTIES TIMEOUT 90)
