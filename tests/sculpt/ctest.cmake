# Subdivision cages in the running program under a window manager, driven by clicks and keys.
add_test(NAME sculpt_cage_session
         COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" ${CMAKE_SOURCE_DIR}/tests/sculpt/cage_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_cage_session PROPERTIES TIMEOUT 180)
# The sculpt palette in the running program.
add_test(NAME sculpt_palette_session
         COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" ${CMAKE_SOURCE_DIR}/tests/sculpt/sculpt_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_palette_session PROPERTIES TIMEOUT 180)
# The pipe palette in the running program.
add_test(NAME sculpt_pipe_session
         COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" ${CMAKE_SOURCE_DIR}/tests/sculpt/pipe_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_pipe_session PROPERTIES TIMEOUT 240)
# The sculpt palette's surface following nodes moved by the translation tool.
add_test(NAME sculpt_follow_session
         COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" ${CMAKE_SOURCE_DIR}/tests/sculpt/sculpt_follow.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sculpt_follow_session PROPERTIES TIMEOUT 180)
