# Extrusion and revolution of a drawn square from their menu items and dialogs, in the real program under a virtual
# display with a window manager, driven by xdotool; the model is checked through the test hook's log and the result
# on screenshots.
add_test(NAME modelling_sweeps_from_menus
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/sweep_menus.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_sweeps_from_menus PROPERTIES TIMEOUT 120)

# The numeric transforms, the alignment and the settings dialogs of the Selection and Construct menus, answered by
# clicks in the real program under a virtual display with a window manager.
add_test(NAME modelling_transforms_from_menus
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/transform_menus.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_transforms_from_menus PROPERTIES TIMEOUT 240)

# The Selection menu's commands that act on the selection at once (duplicate and move, the constraint rotations, the
# inversion, the grid snaps, the merge of near nodes), each from its item and its dialog answered by clicks and keys,
# undone and redone, then the document saved and opened again, in the real program under a window manager.
add_test(NAME modelling_selection_operations
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/selection_ops_menus.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_selection_operations PROPERTIES TIMEOUT 270)

# The face properties dialog from the Construct menu, answered by clicks in the real program under a window manager;
# the split of the selected facets from their right-click menu, its question answered by Cancel and by Split the Rest.
add_test(NAME modelling_face_properties
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/faceprops_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_face_properties PROPERTIES TIMEOUT 120)

# Explosion, isolation, triangulation, level curves and wrapping with its preview, from the Construct menu and their
# dialogs answered by clicks in the real program under a window manager.
add_test(NAME modelling_wrap_from_menus
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/wrap_menus.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_wrap_from_menus PROPERTIES TIMEOUT 150)

# Notebook text turned into outlines from its contextual menu, drawn in the real program, and the outline options
# dialog from the same menu answered by clicks.
add_test(NAME modelling_text_outlines_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/glyphs_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_text_outlines_shown PROPERTIES TIMEOUT 120)

# The change of the model origin from the Render menu, its dialog answered by clicks and keys in the real program
# under a window manager: the proposed point, the typed point, the model's centre, undo, redo and a reopen.
add_test(NAME modelling_origin_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/origin_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_origin_session PROPERTIES TIMEOUT 150)

# The transposition of a drawing from one plane view to another from the View menu, its dialog answered by clicks and
# keys in the real program under a window manager, checked on the nodes, the view, a dimension and screenshots.
add_test(NAME modelling_transpose_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/transpose_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_transpose_session PROPERTIES TIMEOUT 210)

# Construct > Check the model on models holding the faults it looks for, its findings' alerts and its result's sheet
# answered by clicks in the real program under a window manager; the repair, its undo and redo, and the document saved
# and opened again.
add_test(NAME modelling_check_model
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/check_model_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_check_model PROPERTIES TIMEOUT 510)

# The Rotation Step dialog from the Selection menu answered by keys the moment it is shown, while it still fades in,
# and closed by Escape once its fade has ended, in the real program under a window manager.
add_test(NAME modelling_step_answered_while_fading
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/modelling/step_answered_at_once.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(modelling_step_answered_while_fading PROPERTIES TIMEOUT 60)
