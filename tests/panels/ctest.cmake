# The palette editor and the notebook of the running program under a virtual display, checked on screenshots.
add_test(NAME vornik_palettes_and_notebook_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/palettes_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_palettes_and_notebook_shown PROPERTIES TIMEOUT 90)

# The preferences dialog in the running program, opened from its menu item under a virtual display: a change,
# Cancel, OK, and the next start reading what was stored.
add_test(NAME vornik_preferences_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/prefs_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_preferences_session PROPERTIES TIMEOUT 120)
if(VORNIK_SANITIZE)
  set_tests_properties(vornik_preferences_session PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The numeric entry bar in the running program: shown from its menu item, following the pointer, and giving a tool
# that waits for a node (the vector tool, after its first click) the point typed in its fields.
add_test(NAME vornik_numeric_entry
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/numeric_entry.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_numeric_entry PROPERTIES TIMEOUT 120)
if(VORNIK_SANITIZE)
  set_tests_properties(vornik_numeric_entry PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The notebook's list of points of view in the running program: a document with two saved views opened on the
# command line, the list inserted from the notebook's contextual menu.
add_test(NAME vornik_notebook_povlist
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/notebook_povlist.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_notebook_povlist PROPERTIES TIMEOUT 120)

# The notebook's pane printed in the running program: a notebook file loaded from the contextual menu, printed from
# it through the page set-up and the print dialog into a PDF file, checked with pdftotext, pdfinfo and pdfimages.
add_test(NAME vornik_notebook_print
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/notebook_print.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_notebook_print PROPERTIES TIMEOUT 120)

# The colour picker's eyedropper in the running program: the picker opened from the dimension palette (from its
# menu), a colour of another program's window picked by a click there, Escape, and the pointer back over the sheet;
# the palette editor's eyedropper dragged over that window; a palette made in the editor, saved with the environment
# from the Window menu and at quit, listed again at the next start.
add_test(NAME vornik_picker_eyedropper
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/eyedropper_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_picker_eyedropper PROPERTIES TIMEOUT 150)

# The alerts of the grid dialog, the palette editor, the notebook's pane and the quit in the running program, each
# answered by a click, on read-only file systems mounted for the test (skipped without root).
add_test(NAME vornik_settings_alerts
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/settings_alerts.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_settings_alerts PROPERTIES TIMEOUT 360 SKIP_RETURN_CODE 77)

# The selection by line style from the line style bar's Select button and its criteria dialog, answered by clicks in
# the real program under a window manager, on two squares of two styles: undo, redo and a reopen.
add_test(NAME vornik_style_select_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/panels/style_select_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_style_select_session PROPERTIES TIMEOUT 240)
