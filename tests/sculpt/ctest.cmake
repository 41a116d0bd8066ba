# Subdivision cages in the running program under a window manager, driven by clicks and keys.
add_test(NAME sculpt_cage_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/cage_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_cage_session PROPERTIES TIMEOUT 420)
# The sculpt palette in the running program.
add_test(NAME sculpt_palette_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/sculpt_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_palette_session PROPERTIES TIMEOUT 240)
# The pipe palette in the running program.
add_test(NAME sculpt_pipe_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/pipe_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_pipe_session PROPERTIES TIMEOUT 240)
# The sculpt palette's surface following nodes moved by the translation tool.
add_test(NAME sculpt_follow_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/sculpt_follow.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_follow_session PROPERTIES TIMEOUT 180)
# The ring-cut palette in the running program.
add_test(NAME sculpt_ringcut_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/ringcut_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_ringcut_session PROPERTIES TIMEOUT 330)
# A box worked by the mesh tools into a smooth body and frozen, in the running program.
add_test(NAME sculpt_mesh_scenario_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/mesh_scenario_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_mesh_scenario_session PROPERTIES TIMEOUT 390)
# The push palette in the running program: its two sizes, the wheel on its fields, its switches, its preview in
# the model's extents.
add_test(NAME sculpt_push_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/push_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_push_session PROPERTIES TIMEOUT 180)
# The Construct menu's Mesh commands on two boxes, each undone and made again, the document saved and reopened.
add_test(NAME sculpt_mesh_menu_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/sculpt/mesh_menu_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_mesh_menu_session PROPERTIES TIMEOUT 300)
