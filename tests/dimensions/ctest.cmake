# A document with dimensions, made and saved through the dimension API, opened in the real program under a
# virtual display: its screenshot must show the dimension lines, the texts' boxes and the texts in them, which the
# same document without dimensions does not.
add_test(NAME dimensions_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimensions/dims_shown.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_dimensions>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(dimensions_shown PROPERTIES TIMEOUT 120)
# A document with an image dimension and a dimension text, opened in the real program with the stroke font on and
# off: the picture must be shown at its size both times, the text in the stroke font's plain strokes the first time.
add_test(NAME dimension_images_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimensions/images_shown.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_dimensions>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(dimension_images_shown PROPERTIES TIMEOUT 120)
# The dimension palette in the running program: opened from its menu, changed by clicks, its settings carried by a
# dimension made by the tool, saved as a named style and a style file and loaded back in a new document.
add_test(NAME dimension_palette_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimensions/palette_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(dimension_palette_session PROPERTIES TIMEOUT 360)

# The dimension palette's controls show their help tags when the pointer rests on them, and none once the tooltips
# are switched off from the menu.
add_test(NAME dimension_palette_tips_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimensions/palette_tips.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(dimension_palette_tips_session PROPERTIES TIMEOUT 120)

# A dimension style file saved from the styles dialog onto a full disk: the alert says why in words and takes a click.
add_test(NAME style_file_full_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimensions/style_file_full.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(style_file_full_session PROPERTIES TIMEOUT 120)

# A dimension text typed in letters beyond the old Western text in the enlarged text window, carried by a dimension
# made by clicks, saved and shown whole in a second start on the document.
add_test(NAME dimension_text_letters_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/dimensions/text_letters.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(dimension_text_letters_session PROPERTIES TIMEOUT 150)
