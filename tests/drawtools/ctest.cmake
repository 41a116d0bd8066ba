# The rectangle, circle, polygon and wall tools started from their toolbar buttons in the running program and driven by
# xdotool clicks under a virtual display; the model is checked after.
add_test(NAME drawtools_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/rectangle_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_by_clicks PROPERTIES TIMEOUT 90)
# The house's drawing tools (walls, openings, pyramids, the first layer) in the running program under a window
# manager, driven by clicks, keys and typed values.
add_test(NAME drawtools_house_tools
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_tools.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_tools PROPERTIES TIMEOUT 240)
# A user's whole job on a small house in the running program under a window manager, by clicks, keys and typed
# values: walls with a door and two windows, a roof, two dimensions, a layout printed to PDF, Save As, the OBJ, STL,
# EPS and image exports read by their outside readers, Quit by its question, and the document opened again.
add_test(NAME drawtools_house_job
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_job.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_job PROPERTIES TIMEOUT 630)

# Undo and Escape while a drawing tool runs (the numeric entry bar's field holding the keyboard too), in the running
# program under a window manager.
add_test(NAME drawtools_tool_keys
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/tool_keys.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_tool_keys PROPERTIES TIMEOUT 120)
# What the program tells a user drawing a house (why a menu item is disabled, how a command is used, its prompts)
# and a layout view deleted with its frame, in the running program under a window manager, by clicks and keys.
add_test(NAME drawtools_house_words
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_words.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_words PROPERTIES TIMEOUT 690)

# A house whose walls have height, with a door and a window, in the running program under a window manager, by
# clicks, keys and typed values: the 3D view, the OBJ and the STL read by their readers, and the measures in the
# picture, the EPS and a layout's view made from the model's view.
add_test(NAME drawtools_house_3d
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_3d.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_3d PROPERTIES TIMEOUT 540)

# A house whose dimensions live in a layer of their own, in the running program under a window manager, by clicks,
# keys and typed values: the layer given nodes by Copy and Paste, a dimension by clicks there, then, with layer 0
# current, the dimension selected by a click on its text once the automatic selection is on, its text moved by two
# clicks and the whole dimension by an Alt+click and a click, each seen on the screen and undone.
add_test(NAME drawtools_house_dimension_layer
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_dimension_layer.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_dimension_layer PROPERTIES TIMEOUT 240)

# The Construct menu's packaging and facet commands on the house, and tools interrupted by Escape, by another tool,
# by Undo and by a zoom, in the running program under a window manager, driven by clicks, keys and typed values;
# the document saved and opened again.
add_test(NAME drawtools_house_construct
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_construct.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_construct PROPERTIES TIMEOUT 300)
add_test(NAME drawtools_house_facets
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_facets.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_facets PROPERTIES TIMEOUT 300)
# The traps a new user met drawing a house (the interactive perspective's clicks, a box's typed height, keys that
# act unseen, a new top view, Fit and the dimensions, the page list, a light's slider), in the running program under
# a window manager, by clicks and keys.
add_test(NAME drawtools_house_traps
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/drawtools/house_traps.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(drawtools_house_traps PROPERTIES TIMEOUT 420)
