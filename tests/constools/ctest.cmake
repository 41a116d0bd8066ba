# The duplicate-and-move tool from its menu item in the real program, with xdotool clicks under a virtual display.
add_test(NAME constools_duplicate_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/constools/duplicate_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(constools_duplicate_by_clicks PROPERTIES TIMEOUT 90)

# The direct move: a click on a selected node and a second click, in the real program under a virtual display.
add_test(NAME constools_move_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/constools/move_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(constools_move_by_clicks PROPERTIES TIMEOUT 90)
