# The fixtures of old Mac documents are what their generator writes.
add_test(NAME macdocs_fixtures_match_their_generator
         COMMAND sh -c "d=$(mktemp -d) && python3 '${CMAKE_SOURCE_DIR}/tests/documents/macdocgen.py' \"$d\" && \
                        diff -r \"$d\" '${CMAKE_SOURCE_DIR}/tests/data/macdocs'; r=$?; rm -rf \"$d\"; exit $r")

# An old Mac document in the real program under a virtual display, from the command line and through Open.
add_test(NAME macdocs_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/macdoc_shown.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data/macdocs
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(macdocs_shown PROPERTIES TIMEOUT 120)

# Unsaved work through a crash (kill -9) and a logout (SIGTERM), in the real program under a window manager: the
# autosave's copy named after the document without a question, the offer at the next start answered by a click, a
# save interrupted by a kill cleared at the next start, a copy cut short opened untitled, a discarded copy removed
# with its sidecar, a relative path on the command line, and a missing document told on screen.
add_test(NAME recovery_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/recovery_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(recovery_session PROPERTIES TIMEOUT 480)

# The main window's close box asks about unsaved work as Quit does: Cancel keeps the program, Don't Save ends it.
add_test(NAME quit_close_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/quit_close_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(quit_close_session PROPERTIES TIMEOUT 180)

# The autosave never writes over the open document and asks nothing, in the real program under a window manager:
# it keeps the work in a copy named after the document, which opens with the work.
add_test(NAME autosave_over_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/autosave_over_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(autosave_over_session PROPERTIES TIMEOUT 300)

# Saves that cannot be made, on small file systems mounted for the test (as root; skipped otherwise): a full disk,
# a read-only file and disk, a name too long, the autosave's folder changed in the preferences to a full disk, and a
# file system without extended attributes.
add_test(NAME save_errors_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/save_errors_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(save_errors_session PROPERTIES TIMEOUT 480 SKIP_RETURN_CODE 77)

# Damaged and refused files opened in the real program (Open, a later launch, the command line): each is told why,
# a refused file changes nothing of the user's or of the open document, a document cut short opens untitled.
add_test(NAME documents_damaged_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/damaged_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data/documents
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_damaged_session PROPERTIES TIMEOUT 420)

# The lights set in the light sources dialog, saved with the document and shown again when it is opened.
add_test(NAME documents_lights_saved
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/lights_saved.sh
                 $<TARGET_FILE:vornik>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_lights_saved PROPERTIES TIMEOUT 150)

# Quit after every node of a named document was deleted asks to save the change.
add_test(NAME documents_emptied_quit
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/emptied_quit.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_emptied_quit PROPERTIES TIMEOUT 120)

# A block made in a document, saved with it and brought back on a desk that did not hold it.
add_test(NAME documents_blocks_saved
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/blocks_saved.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_blocks_saved PROPERTIES TIMEOUT 180)

# A document saved with Save As, compressed, as a version and by the autosave before a crash, each opened again in the
# real program under a window manager and saved: every chunk of the first save comes back.
add_test(NAME documents_roundtrip_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/roundtrip_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data/documents
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_roundtrip_session PROPERTIES TIMEOUT 480)

# Quitting a new document that holds a layout and no model asks to save it, and Save keeps the layout.
add_test(NAME documents_layouts_quit
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/layouts_quit.sh
                 $<TARGET_FILE:vornik>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_layouts_quit PROPERTIES TIMEOUT 150)

# A document made through the program's own tools and dialogs (dimensions of several kinds, a document style, a pen,
# the sun's light, a layout, the locked layer positions), saved, opened again with Open in a new run of the program:
# each is shown again, and saved again the document holds every chunk of the first save.
add_test(NAME documents_roundtrip2_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/roundtrip2_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_roundtrip2_session PROPERTIES TIMEOUT 480)

# A layout with a dimension, a view from the sheet's nodes and a robot's view of the model, saved and
# opened again with Open in a new run of the program: the layout and its views come back, and saved again the
# document holds every chunk of the first save.
add_test(NAME documents_roundtrip2_sheets
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/roundtrip2_sheets.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_roundtrip2_sheets PROPERTIES TIMEOUT 300)

# A layer combination made in the combinations editor and the grid's step and snap set in the grid dialog, saved
# and opened again with Open in a new run of the program: both come back, and saved again the document holds every
# chunk of the first save.
add_test(NAME documents_roundtrip2_layers
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/roundtrip2_layers.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_roundtrip2_layers PROPERTIES TIMEOUT 300)

# A document named on the command line is shown in the view it was saved in (a top view zoomed by clicks), and Save
# keeps that view: Open shows it again.
add_test(NAME documents_launch_view
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/launch_view.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data/documents
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_launch_view PROPERTIES TIMEOUT 180)

# Damaged records of unsaved work, records naming files the program did not make, and a Recovery folder that cannot
# hold records, met at start-up in the real program: one question per copy, a time that cannot be one said unknown,
# foreign files left and not offered, copies that no readable record names offered and never deleted unasked, a
# record whole after a kill as it was replaced, the folder's fault said once at start.
add_test(NAME recovery_damaged
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/recovery_damaged.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data/documents
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(recovery_damaged PROPERTIES TIMEOUT 300)

# Names beyond Western European letters in the real program under a window manager: the command line, Save, Save
# As typed in the panel, reopening, and a later launch handing over a name with a line break and a Latin-1 name.
add_test(NAME documents_names_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/names_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_names_session PROPERTIES TIMEOUT 300)

# Two copies of the real program (two sessions on one display) on one document: told at open, read-only and copy,
# the question at Save when the file was written by the other, and a stale lock taken over.
add_test(NAME documents_two_programs_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/two_programs_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_two_programs_session PROPERTIES TIMEOUT 300)

# Sessions in the real program under a window manager, with the lattice's fixtures:
# - session_end: the ends of a run that are not a quit (SIGINT, SIGHUP, the session manager's end of the session,
#   the display server stopped) keep the unsaved work; the next start offers it, and the lock is released or taken
#   over;
# - open_again: the open document handed over again by a later launch, or dropped on the drawing window, comes
#   forward and says so, offering to revert a file changed on disk; another document still goes to the merge dialog.
# (Each is given the tests' session manager and drag source.)
foreach(session session_end open_again)
  add_test(NAME documents_${session}_session
           COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/${session}_session.sh
                   $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data $<TARGET_FILE:vornik_sessionmanager>
                   $<TARGET_FILE:vornik_dragsource>
           WORKING_DIRECTORY ${VORNIK_BIN_DIR})
  set_tests_properties(documents_${session}_session PROPERTIES TIMEOUT 360)
endforeach()

# A layout's pictures in a folder and under a name beyond Western European letters, through a change in the model, a
# reopening and a print; the view editor, the Merge dialog, the start window and the autosave show the names as
# written.
add_test(NAME documents_names_layout
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/names_layout.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_names_layout PROPERTIES TIMEOUT 400)

# A layout and a point of view named in their dialogs beyond Western European letters, through a save and a
# reopening: the Layouts menu, the drawing window's title and the list of points of view show the names whole.
add_test(NAME documents_names_views
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/names_views.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_names_views PROPERTIES TIMEOUT 300)
