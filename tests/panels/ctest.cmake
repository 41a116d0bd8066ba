# The palette editor and the notebook of the running program under a virtual display, checked on screenshots.
add_test(NAME vornik_palettes_and_notebook_shown
         COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" ${CMAKE_SOURCE_DIR}/tests/panels/palettes_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_palettes_and_notebook_shown PROPERTIES TIMEOUT 90)
