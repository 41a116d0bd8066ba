# The union of two cube objects from the Construct menu by two clicks, in the real program under a virtual display.
add_test(NAME booltools_union_by_clicks
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/booltools/union_by_clicks.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(booltools_union_by_clicks PROPERTIES TIMEOUT 90)
# What the boolean tools tell a user who gives them objects they cannot combine (an empty result, one object
# twice, contours in two planes or out of the working plane), the orientation report and the measures of an object's
# volume, each alert answered by a click on its button in the running program under a window manager, its effect on
# the model checked.
add_test(NAME booltools_boolean_alerts
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/booltools/boolean_alerts.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(booltools_boolean_alerts PROPERTIES TIMEOUT 300)
# The 2D booleans of the Construct menu on four squares (union, intersection, difference, exclusive or, a ring filled
# with facets after the options dialog), the facet colour commands and One Layer per Facet Colour, each undone and
# redone, then the document saved and reopened, in the running program under a window manager.
add_test(NAME booltools_booleans2d_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/booltools/booleans2d_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(booltools_booleans2d_session PROPERTIES TIMEOUT 360)
