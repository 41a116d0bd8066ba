# The 3D view on a real display: the program's start-up in a virtual X server of its own, and its picture checked.
add_test(NAME view3d_screen
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh $<TARGET_FILE:test_display>
                 --gtest_filter=View3DScreen.*
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set(VIEW3D_SCREEN_ENV "QT_QPA_PLATFORM=xcb" "VORNIK_SCREEN_TEST=1")
if(VORNIK_SANITIZE)
  list(APPEND VIEW3D_SCREEN_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
set_tests_properties(view3d_screen PROPERTIES ENVIRONMENT "${VIEW3D_SCREEN_ENV}" TIMEOUT 120)

# The sun study, the light sources and the display settings in the running program, by clicks and keys.
add_test(NAME display_sunstudy_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/sunstudy_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_sunstudy_session PROPERTIES TIMEOUT 240)
if(VORNIK_SANITIZE)
  set_tests_properties(display_sunstudy_session PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The clip plane's sources and the wheel in the display settings, and the plane menus at the mouse, by clicks.
add_test(NAME display_clip_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/clip_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_clip_session PROPERTIES TIMEOUT 180)
if(VORNIK_SANITIZE)
  set_tests_properties(display_clip_session PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# Windows folded to their title bars by the window manager, in the running program, by double clicks.
add_test(NAME display_fold_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/fold_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_fold_session PROPERTIES TIMEOUT 180)
if(VORNIK_SANITIZE)
  set_tests_properties(display_fold_session PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The display settings' scene fading, altitude colours and help link, clicked in the running program.
add_test(NAME display_settings_controls
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/settings_controls.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_settings_controls PROPERTIES TIMEOUT 180)

# A city chosen in the sun study keeps the date and the hour typed before it.
add_test(NAME sun_city_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/sun_city.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(sun_city_session PROPERTIES TIMEOUT 120)

# The light sources dialog by the wheel and the pointer: its transparency, its sliders' and arrows' steps, and the
# lights' cursors over their spots.
add_test(NAME display_lights_dialog
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/lights_dialog.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_lights_dialog PROPERTIES TIMEOUT 150)
if(VORNIK_SANITIZE)
  set_tests_properties(display_lights_dialog PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The light sources dialog's pencil colour by the pointer (its halves' cursors, the colour picker and the palette
# with its preview), its spots' half circles and its sliders' tips.
add_test(NAME display_lights_colour
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/lights_colour.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_lights_colour PROPERTIES TIMEOUT 150)
if(VORNIK_SANITIZE)
  set_tests_properties(display_lights_colour PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The light sources bar's pencil colour by the pointer (its halves' cursors, the colour picker and the palette with
# its preview), its sliders' and lights' tips, a light's cursor over its spot and its help tags.
add_test(NAME display_lights_bar
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/display/lights_bar.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(display_lights_bar PROPERTIES TIMEOUT 150)
if(VORNIK_SANITIZE)
  set_tests_properties(display_lights_bar PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
