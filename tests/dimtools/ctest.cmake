# The dimension tool chosen from the Dimensions menu in the running program and driven by xdotool clicks under a
# virtual display; the model and a screenshot are checked after.
add_test(NAME dimtools_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimtools/dimension_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(dimtools_by_clicks PROPERTIES TIMEOUT 90)
