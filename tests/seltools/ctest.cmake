# The polygon selection, the facet by clicks, the contour selection, the link of two curves and the fill between
# outlines in the running program under a window manager, driven by xdotool clicks and keys on their buttons and
# menu items.
add_test(NAME seltools_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/seltools/selection_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(seltools_by_clicks PROPERTIES TIMEOUT 510)
