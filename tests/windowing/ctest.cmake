# The windowing demonstration needs a real display: a virtual X server of its own.
vornik_display_cases(windowing_demo test_windowing WinDemo.* 60 -screen 1280x1024x24)

# The running program under a virtual display shows its default toolbars docked, checked on a screenshot.
add_test(NAME vornik_toolbars_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/toolbars_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_toolbars_shown PROPERTIES TIMEOUT 60)

# The running program under a virtual display shows its default arrangement (toolbars, dialog bars, status bar),
# checked on screenshots, and runs the environment commands from its menus.
add_test(NAME vornik_interface_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/interface_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_interface_shown PROPERTIES TIMEOUT 90)

# The customisation dialog from its menu item adds a button to a toolbar, shown at once and kept after a restart.
add_test(NAME vornik_toolbar_customised
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/toolbar_custom.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_toolbar_customised PROPERTIES TIMEOUT 90)

# Buttons dragged between toolbars and from the customisation dialog, and a toolbar dragged to a dock edge, with
# the mouse in the running program: checked on screenshots and kept after a restart.
add_test(NAME vornik_toolbar_dragged
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/toolbar_drag.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_toolbar_dragged PROPERTIES TIMEOUT 90)

# The toolbars, dialog bars, palettes and the status bar stay above the main window, under a window manager after a
# dialog and clicks on the main window, without one after the program raises it; "Bring the Toolbars on Screen"
# brings a floating toolbar moved out of the main window back inside.
add_test(NAME vornik_bars_stay_above
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/bars_above.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_bars_stay_above PROPERTIES TIMEOUT 150)

# Palettes dragged over the menu bar or off the screen come back at the next start inside the screen and clear of
# the menu bar and the toolbars.
add_test(NAME bars_restored_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/bars_restored.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(bars_restored_session PROPERTIES TIMEOUT 150)

# View > Four views: its panes are parts of the drawing window, and the tool windows stay above the main window.
add_test(NAME four_views_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/four_views.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(four_views_session PROPERTIES TIMEOUT 120)

# Dialogs laid out anew, opened from their menus in the running program: their texts whole and their items apart as
# the test hook sees them on the screen, each ended by a click.
add_test(NAME vornik_dialogs_fit
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/dialogs_fit.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_dialogs_fit PROPERTIES TIMEOUT 120)

# Palettes closed by their close box: their menu item unchecked, one choice shows them again.
add_test(NAME vornik_palette_close_box
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/palette_close_box.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_palette_close_box PROPERTIES TIMEOUT 240)

# The main window made narrower by the window manager: the status bar's panes side by side, none over another.
add_test(NAME vornik_status_panes_shrunk
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/status_panes.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_status_panes_shrunk PROPERTIES TIMEOUT 90)

# A toolbar named in other letters by the toolbar manager keeps its name, in its menu and across a restart.
add_test(NAME toolbar_named_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/windowing/toolbar_named.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(toolbar_named_session PROPERTIES TIMEOUT 150)
