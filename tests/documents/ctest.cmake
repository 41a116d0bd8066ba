# The fixtures of old Mac documents are what their generator writes.
add_test(NAME macdocs_fixtures_match_their_generator
         COMMAND sh -c "d=$(mktemp -d) && python3 '${CMAKE_SOURCE_DIR}/tests/documents/macdocgen.py' \"$d\" && \
                        diff -r \"$d\" '${CMAKE_SOURCE_DIR}/tests/data/macdocs'; r=$?; rm -rf \"$d\"; exit $r")
