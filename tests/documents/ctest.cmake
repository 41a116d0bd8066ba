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

# Damaged and refused files opened in the real program (Open, a later launch, the command line): each is told why,
# a refused file changes nothing of the user's or of the open document, a document cut short opens untitled.
add_test(NAME documents_damaged_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/documents/damaged_session.sh
                 $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/tests/data/documents
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(documents_damaged_session PROPERTIES TIMEOUT 240)
