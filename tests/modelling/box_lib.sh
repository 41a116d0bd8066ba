# shellcheck shell=bash
# Sourced by the modelling sessions after the desktop and house libraries: their document, an OBJ box from
# (1, 2, 3) to (4, 6, 5), and the program started on it under the "job" hook, shown in the top view fitted to the
# window. $BOX is the box as the hook's geometry line writes it.

box_obj "$home/box.obj" 1 2 3 4 6 5
BOX="test-hook geometry: 0(1.000,2.000,3.000) 1(4.000,2.000,3.000) 2(4.000,6.000,3.000) 3(1.000,6.000,3.000) \
4(1.000,2.000,5.000) 5(4.000,2.000,5.000) 6(4.000,6.000,5.000) 7(1.000,6.000,5.000) | 3-7 4-7 0-4 0-3 2-6 6-7 2-3 1-5 \
5-6 1-2 4-5 0-1"

# The program started on the box, the snap options closed (they lie over the drawing's upper right part).
box_opened() {
  wm_start
  mkdir -p "$XDG_DATA_HOME/vornik"
  cp "$(dirname "${BASH_SOURCE[0]}")/../data/tool-bars.env" "$XDG_DATA_HOME/vornik/UserEnvV19_00.env"
  app_start job "$home/box.obj"
  obj_opened "$home/box.obj"
  local snap
  snap=$(win_find "^Snap options$")
  if [ -n "$snap" ]; then win_close "$snap"; fi
  menu_choose View "Top view"
  fit_all
  sleep 1
  [ "$(geometry)" = "$BOX" ] || fail "not the box: $(geometry)"
}
