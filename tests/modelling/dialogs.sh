# Sourced by the modelling scripts run under a virtual display, after the shared desktop library: a click at a
# point of the screen, a menu item chosen by clicks, and clicks and typing at points of the content of the modal
# dialog last shown.
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.4; }
# The item of a menu (its text), chosen by clicks on the menu bar and on the item.
choose() { menu_choose "$1" "$2"; sleep 0.5; }
# The modal dialog of that title once shown, and clicks and typing at points of its content (its own coordinates).
dialog() {
  modal_wait "$1"
  # The content's place on the screen (the window manager's frame around it left out).
  eval "$(xwininfo -id "$modal" | awk '/Absolute upper-left X/ {print "dx=" $NF} /Absolute upper-left Y/ {print "dy=" $NF}')"
  title=$1
}
at() { click $((dx + $1)) $((dy + $2)); }
typein() { at "$1" "$2"; xdotool key ctrl+a; sleep 0.1; xdotool type --delay 50 "$3"; sleep 0.2; }
# A click on the dialog's button of that text.
press() { modal_click "$title" "$1"; sleep 0.5; }

