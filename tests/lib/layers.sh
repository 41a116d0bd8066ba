# Sourced after desktop.sh by the sessions that work on the layers' document of the LayerDocument fixture (its
# three layers, the Door block) and the layer window:
#
#   make_layer_document TESTS   writes $home/layers.vrx with the test program TESTS (before the program starts)
#   show_layer_window           Display > Layers window, moved to 250 880, once it shows layer 2
#   nodes L                     the nodes of layer L, as the hook logged the layers last
#   desk_count, desk_count_is N the objects on the layer desk (and waiting for N of them, 5 s)

make_layer_document() {
  VORNIK_LAYER_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$1" --gtest_filter=LayerDocument.* >"$home/made" 2>&1 ||
    { cat "$home/made"; fail "the document was not made"; }
}

show_layer_window() {
  menu_choose "Display" "Layers window"
  waitlog "test-hook layerwin" 50 || fail "the Display menu did not show the layer window"
  xdotool windowmove "$(win_wait "^Layers$")" 250 880
  waitlog "test-hook layerwin [0-9]* [89][0-9][0-9] " 50 || fail "the layer window did not move"
  waitlog "test-hook layer 2 " 50 || fail "the layer window shows no layer 2"
}

nodes() { grep "^test-hook layers:" "$home/log" | tail -1 | tr ' ' '\n' | awk -F'[:/]' -v n="$1" '$1 == n { print $2 }'; }
desk_count() { grep "test-hook layerdesk " "$home/log" | tail -1 | awk '{print $3}'; }
desk_count_is() { for _ in $(seq 1 50); do [ "$(desk_count)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
