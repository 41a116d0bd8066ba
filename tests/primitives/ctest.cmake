# The primitive volumes made in the running program under a window manager: a box by three clicks in the
# perspective, a cylinder by its sizes dialog after its settings chose numbers, the cone button cancelled, a helix by
# values, twelve nodes on a circle from Circle Divisions.
add_test(NAME primitives_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/primitives/primitives_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(primitives_session PROPERTIES TIMEOUT 180)

# The first box by clicks in the start view (a perspective): its height follows the pointer up the window, with the
# base by three points and by two corners.
add_test(NAME primitives_cube_start_view
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/primitives/cube_start_view.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(primitives_cube_start_view PROPERTIES TIMEOUT 180)

# Curves, area reports and the draped sheet made in the running program from their menus: the curve settings, a
# fitted spline turned into five nodes, the area of a loop in its sheet, a draped sheet in a new layer.
add_test(NAME curves_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/primitives/curves_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(curves_session PROPERTIES TIMEOUT 120)
