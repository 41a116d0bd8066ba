# Sourced after desktop.sh by the sessions that work on the layers' document of the LayerDocument fixture (its
# three layers, the Door block) and the layer window:
#
#   make_layer_document TESTS   writes $home/layers.vrx (and the documents beside it: blocks.vrx, faulty.vrx…) with
#                               the test program TESTS (before the program starts)
#   layer_session TESTS [TOOL…] the sessions' start: the tools they use checked (xdotool, import, convert, openbox and
#                               any more named), the document written, the program left to the virtual display
#   show_layer_window           Display > Layers window, moved to 250 880, once it shows layer 2
#   show_layer_browser [NAME]   Layers > Layer Browser, moved to 580 660 (sets $browser), once its buttons are logged
#                               there and its rows listed (layer 1's by its NAME, Walls when none is given)
#   rename_layer L NAME         a double click on layer L's icon in the layer window opens the edit dialog, where NAME
#                               is typed and taken by Return; typed again in a new dialog (three times at most) until
#                               the layer window shows it whole (xdotool types a letter off the keyboard's map by
#                               changing the map, and a loaded X server may miss one); 1 when it never was
#   nodes L                     the nodes of layer L, as the hook logged the layers last
#   desk_count, desk_count_is N the objects on the layer desk (and waiting for N of them, 5 s)
#   more PATTERN N TRIES        waits (TRIES of 0.1 s) until the log holds more than N lines of the pattern
#   merge_dialog DOCUMENT       File > Merge of the document, its dialog shown; sets the places of its tabs (tl tt),
#                               its list (ll lt) and its preview (vl vt vr vb) ("library-drags" hook)
#   tab_click X Y TAB           clicks a tab of the merge dialog until the hook logs that tab shown ("library-drags"
#                               hook)

make_layer_document() {
  VORNIK_LAYER_DOC_DIR=$home QT_QPA_PLATFORM=offscreen "$1" --gtest_filter=LayerDocument.* >"$home/made" 2>&1 ||
    { cat "$home/made"; fail "the document was not made"; }
}

layer_session() {
  local tests=$1 tool
  shift
  for tool in xdotool import convert openbox "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
  done
  make_layer_document "$tests"
  unset QT_QPA_PLATFORM
}

show_layer_window() {
  menu_choose "Display" "Layers window"
  waitlog "test-hook layerwin" 50 || fail "the Display menu did not show the layer window"
  xdotool windowmove "$(win_wait "^Layers$")" 250 880
  waitlog "test-hook layerwin [0-9]* [89][0-9][0-9] " 50 || fail "the layer window did not move"
  waitlog "test-hook layer 2 " 50 || fail "the layer window shows no layer 2"
}

show_layer_browser() {
  menu_choose "Layers" "Layer Browser"
  browser=$(win_wait "^Layer Browser$" 50)
  xdotool windowmove "$browser" 580 660
  for _ in $(seq 1 50); do [ "$(grep "test-hook control LSho " "$home/log" | tail -1 | awk '{print $4}')" -gt 900 ] 2>/dev/null && break; sleep 0.1; done
  waitlog "test-hook layerrow 1 ${1:-Walls} number" 50 || fail "the layer browser shows no row for layer 1"
  sleep 0.5
}

rename_layer() {
  local place
  for _ in 1 2 3; do
    place=$(grep "test-hook layer $1 " "$home/log" | tail -1 | sed 's/.* icon \([0-9]*\) \([0-9]*\).*/\1 \2/')
    win_focus "$(win_wait "^Layers$")"
    # shellcheck disable=SC2086
    xdotool mousemove $place; sleep 0.3
    xdotool click --repeat 2 --delay 80 1
    win_focus "$(win_wait "^Edit the Layer$" 50)"
    # A first letter off the keyboard's map is typed and replaced: the toolkit may miss the key while the map changes.
    xdotool type --delay 60 "ł"; sleep 0.3
    xdotool key ctrl+a; xdotool type --delay 100 "$2"; keys Return
    win_gone "^Edit the Layer$"
    waitlog "test-hook layer $1 $2 icon" 30 && return 0
  done
  return 1
}

nodes() { grep "^test-hook layers:" "$home/log" | tail -1 | tr ' ' '\n' | awk -F'[:/]' -v n="$1" '$1 == n { print $2 }'; }
desk_count() { grep "test-hook layerdesk " "$home/log" | tail -1 | awk '{print $3}'; }
desk_count_is() { for _ in $(seq 1 50); do [ "$(desk_count)" = "$1" ] && return 0; sleep 0.1; done; return 1; }

tab_click() {  # x y tab: clicked until the dialog shows that tab
  local before
  before=$(grep -c "^test-hook merge tab $3 " "$home/log")
  for _ in 1 2 3 4 5; do
    click_at "$1" "$2"
    for _ in $(seq 1 10); do [ "$(grep -c "^test-hook merge tab $3 " "$home/log")" -gt "$before" ] && return 0; sleep 0.1; done
    sleep 0.5
  done
  return 1
}

more() { for _ in $(seq 1 "$3"); do [ "$(grep -c "$1" "$home/log")" -gt "$2" ] && return 0; sleep 0.1; done; return 1; }

merge_dialog() {
  local views
  views=$(grep -c "test-hook control View " "$home/log")
  win_focus "$main"
  menu_choose "File" "=merg"
  panel "Open a document" "$1"
  modal_wait "Merge a document"
  more "test-hook control View " "$views" 50 || fail "the merge dialog's preview is not reported"
  read -r tl tt _ _ <<<"$(grep "test-hook control GTab " "$home/log" | tail -1 | cut -d' ' -f4-)"
  read -r ll lt _ _ <<<"$(grep "test-hook control List " "$home/log" | tail -1 | cut -d' ' -f4-)"
  read -r vl vt vr vb <<<"$(grep "test-hook control View " "$home/log" | tail -1 | cut -d' ' -f4-)"
}
