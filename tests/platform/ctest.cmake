# The menu bar reader is checked against the designer loader itself.
target_link_libraries(test_platform PRIVATE Qt6::Widgets Qt6::UiTools)

# Windows fading in and out need a real display: a virtual X server of their own.
add_test(NAME platform_window_fades
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh $<TARGET_FILE:test_platform> --gtest_filter=WindowFade.*
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set(PLATFORM_FADES_ENV "QT_QPA_PLATFORM=xcb")
if(VORNIK_SANITIZE)
  list(APPEND PLATFORM_FADES_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
set_tests_properties(platform_window_fades PROPERTIES ENVIRONMENT "${PLATFORM_FADES_ENV}" TIMEOUT 60)
