# The drawing window of the real start-up needs a display: a virtual X server of its own.
vornik_display_cases(drawing_window test_drawing DrawWindow.* 90)

# The path-based pass painting a test document into the program's drawing window, on a display of its own.
add_test(NAME drawing_quartz_window
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh $<TARGET_FILE:test_drawing> --gtest_filter=DrawQuartzWindow.*
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(drawing_quartz_window PROPERTIES ENVIRONMENT "${DRAWING_WINDOW_ENV}" TIMEOUT 90)

# A real click-and-drag zone selection in the running program, driven by xdotool under a virtual display.
add_test(NAME drawing_zone_drag
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/zone_drag.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_zone_drag PROPERTIES TIMEOUT 90)

# The vector tool in the running program: two clicks, the rubber band on the overlay between them, the vector added.
add_test(NAME drawing_vector_tool
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/vector_tool.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_vector_tool PROPERTIES TIMEOUT 90)

# A hidden-surface view and the hidden-wires command in the program's drawing window, on a display of its own.
add_test(NAME drawing_hidden_window
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh $<TARGET_FILE:test_drawing> --gtest_filter=DrawHiddenWindow.*
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(drawing_hidden_window PROPERTIES ENVIRONMENT "${DRAWING_WINDOW_ENV}" TIMEOUT 90)

# A right click on a vector in the running program opens the vector menu; its item chosen with xdotool acts.
add_test(NAME drawing_context_menu
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/context_menu.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_context_menu PROPERTIES TIMEOUT 90)

# An open spline shown in the running program: the screenshot shows the curve, and a click on it in the curve
# selection mode selects its nodes (xdotool under a virtual display).
add_test(NAME drawing_curve_click
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/curve_click.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_curve_click PROPERTIES TIMEOUT 90)

# The spline tool in the running program: three clicks and a move show the curve being entered, a fourth click and a
# long one make the closed spline, and the view shows it (xdotool under a virtual display, screenshots checked).
add_test(NAME drawing_spline_tool
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/spline_tool.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_spline_tool PROPERTIES TIMEOUT 90)

# The insert-node tool chosen from its menu item in the running program: a click on a spline inserts there and the
# curve keeps its place on the screen.
add_test(NAME drawing_curve_insert
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/curve_insert.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_curve_insert PROPERTIES TIMEOUT 90)

# A saved point of view chosen from the drawing window's view menu in the running program, under a virtual display.
add_test(NAME drawing_pov_menu
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/pov_menu.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_pov_menu PROPERTIES TIMEOUT 90)

# The selection dragged out of the drawing window in the running program, Alt and Super held on a selected node:
# onto the layer window's desk (a library object there) and onto a layer's icon (its nodes into that layer).
add_test(NAME drawing_selection_drag
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/selection_drag.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(drawing_selection_drag PROPERTIES TIMEOUT 150)

# The main window resized through the window manager in the running program: the status bar shows the drawing
# area's size while it changes, and the program's own sizing shows none.
add_test(NAME drawing_show_size
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/show_size.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_show_size PROPERTIES TIMEOUT 90)

# Files dragged onto the drawing window from another program (the tests' drag source stands for the file manager):
# opened as File ▸ Open opens them, a file the program does not read refused and its source told so.
add_test(NAME drawing_file_drop
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/file_drop.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:vornik_dragsource> ${CMAKE_SOURCE_DIR}/tests/data/documents
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(drawing_file_drop PROPERTIES TIMEOUT 240)

# The partition tree's hidden surfaces chosen from the Render menu in the running program: two crossing squares,
# each filled where it is the nearer.
add_test(NAME drawing_partition_view
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawing/partition_view.sh $<TARGET_FILE:vornik>)
set_tests_properties(drawing_partition_view PROPERTIES TIMEOUT 90)
