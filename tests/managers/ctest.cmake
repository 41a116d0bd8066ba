# The layer window in the real program under a virtual display and a window manager: a click hides a layer (the
# screenshot follows), another makes a layer current, an option-drag changes the translucency, the edit dialog
# renames, the combinations editor makes and shows a combination; saved and opened again, all of it is back.
add_test(NAME layer_window_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/layer_window.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(layer_window_session PROPERTIES TIMEOUT 240)

# A layer renamed in other letters by clicks: the status bar and the alert of a drawing tool in the locked layer name
# it as written.
add_test(NAME layer_names_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/layer_names_shown.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(layer_names_shown PROPERTIES TIMEOUT 180)

# The object manager in the real program: its tree from the Window menu, the selection both ways (a screenshot
# shows the box clicked in the tree selected in the drawing), a new library, an entry stored and extracted into a
# new document.
add_test(NAME object_manager_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/object_manager.sh
                 $<TARGET_FILE:vornik>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(object_manager_session PROPERTIES TIMEOUT 400)

# The object manager's help tags under the pointer, and none with the tooltips switched off.
add_test(NAME object_manager_tips
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/object_manager_tips.sh
                 $<TARGET_FILE:vornik>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(object_manager_tips PROPERTIES TIMEOUT 150)

# The desks in the real program: a palette of the layer desk made current by a drop on the drawing; a folder of twenty pictures (and damaged files beside them) imported from
# the pool's own menu, thumbnails on the screen, one dragged onto the texture well shown on the box in the 3D view,
# an image renamed and thrown in the trash, all kept across a restart.
add_test(NAME image_pool_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/image_pool.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(image_pool_session PROPERTIES TIMEOUT 420)

# The image pool's help tags under the pointer (its desk and an image), and none with the tooltips switched off.
add_test(NAME image_pool_tips
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/image_pool_tips.sh
                 $<TARGET_FILE:vornik>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(image_pool_tips PROPERTIES TIMEOUT 150)

# The layer info panel, the layer combo of the toolbars, the preview window and the browser's Option titles and
# help in the real program.
add_test(NAME layer_info_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/layer_info.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(layer_info_session PROPERTIES TIMEOUT 150)

# Library objects and buttons on the layer desk in the real program: a model snippet from the Layers menu, dragged
# into a layer (and undone), onto the drawing (put down by a click) and into the trash; a toolbar button dragged
# onto the desk while the toolbars are customised, fired there by a click.
add_test(NAME desk_objects_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/desk_objects.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(desk_objects_session PROPERTIES TIMEOUT 150)

# The texture well in the real program: a picture of the pool dropped on it, the best frame (the 3D view shows the
# picture on that box alone), the scale from the
# picture, the wheel, copy and paste to another object, Alt- and Ctrl-clicks, the render-textures box, and the
# question about a missing picture answered by Locate… and Skip.
add_test(NAME object_texture_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/object_texture.sh
                 $<TARGET_FILE:vornik>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(object_texture_session PROPERTIES TIMEOUT 150)

# Drags out of the object library, the blocks tab and the palette editor in the real program: a library row onto a
# layer icon (undone), the desk, the drawing (put down by a click) and the trash (deleted once confirmed); the
# library's and the blocks tab's wells into a layer and the drawing; the palette editor's grid, Alt held, onto the
# layer desk.
add_test(NAME library_drags_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/library_drags.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(library_drags_session PROPERTIES TIMEOUT 200)

# Escape answers Cancel to the lock question and to the question before the layer numbers are shifted; OK locks;
# the layer browser's, the new-layers dialog's and the dropped icons' alerts answered by clicks.
add_test(NAME layer_questions_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/layer_questions.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(layer_questions_session PROPERTIES TIMEOUT 200)

# The merge dialog's Layouts and Blocks tabs in the real program: a layout of the other document into paper space,
# a block onto the desk, and after a block-name clash the dialog asked again for the blocks still to merge.
add_test(NAME merge_parts_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/merge_parts.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(merge_parts_session PROPERTIES TIMEOUT 150)

# Clipping files dragged from the desktop onto the layer window in the real program (a drag source program of the
# tests stands for the file manager): into a layer (and undone), onto the desk as a library object; a plain file
# refused.
add_test(NAME clipping_drop_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/managers/clipping_drop.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers> $<TARGET_FILE:vornik_dragsource>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(clipping_drop_session PROPERTIES TIMEOUT 150)
