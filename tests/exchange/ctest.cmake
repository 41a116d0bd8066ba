# The exports of the view in the running program under a window manager: EPS read back by Ghostscript, an image.
add_test(NAME vornik_exports_shown
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/exchange/exports_shown.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_exports_shown PROPERTIES TIMEOUT 270)
# An OBJ file of 10^5 materials opened by clicks in the running program, its report in the notebook.
add_test(NAME vornik_obj_report
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/exchange/obj_report.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_obj_report PROPERTIES TIMEOUT 180)
# A closed OBJ box opened by File ▸ Open: its STL export faces out, its OBJ export gives its faces back as written.
add_test(NAME vornik_obj_facing
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/exchange/obj_facing.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_obj_facing PROPERTIES TIMEOUT 180)
# The OBJ import's report in the notebook counts the facets its face lines made.
add_test(NAME vornik_obj_faces_report
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/exchange/obj_faces_report.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_obj_faces_report PROPERTIES TIMEOUT 120)
# The EPS benchmarks stop with an error when their export fails (no resources for it).
if(VORNIK_BENCH)
  add_test(NAME vornik_eps_bench_failed
           COMMAND ${CMAKE_SOURCE_DIR}/tests/exchange/eps_bench_failed.sh $<TARGET_FILE:exchange_exports_bench>)
  set_tests_properties(vornik_eps_bench_failed PROPERTIES TIMEOUT 120)
endif()
# An OBJ vertex out of the model's range, by the command line, Open, a later launch and Merge: refused and counted
# in the notebook's report, the rest of the file shown in the drawing window.
add_test(NAME vornik_obj_refused
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/exchange/obj_refused.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_obj_refused PROPERTIES TIMEOUT 300)
# Numbers read from and written to files keep the point under a locale whose decimal separator is a comma.
add_test(NAME vornik_obj_locale
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/exchange/obj_locale.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_obj_locale PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
