# Every drawing, construction, transform and dimension tool of the table started in the running program under a
# window manager, driven by xdotool clicks and keys: its model checked, ended by Escape, undone by Ctrl+Z.
add_test(NAME tools_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/tools/tools_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(tools_by_clicks PROPERTIES TIMEOUT 1620)

# The rotation's angle field and result with the pointer swept by hand before the click.
add_test(NAME tools_rotate_angle
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/tools/rotate_angle.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(tools_rotate_angle PROPERTIES TIMEOUT 120)

# The length window of the vector of a typed length: its information pane opened and closed by its box, then the
# typed length applied by OK.
add_test(NAME tools_numeric_length
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/tools/numeric_length.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(tools_numeric_length PROPERTIES TIMEOUT 120)
