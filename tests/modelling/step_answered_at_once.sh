#!/usr/bin/env bash
# Under a virtual display with a window manager: the Rotation Step dialog, chosen from the Selection menu, fades in
# (its window effects on, as the program starts) and takes the user's keys from the moment the window manager gives
# it the keyboard, without waiting for its fade: a new step typed and Return sent at once set the step (as the test
# hook logs it) and close the dialog. Opened again, the dialog ends its fade at full opacity and Escape closes it
# with the step kept.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool xprop openbox; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done
wm_start
cp "$(dirname "$0")/../data/documents/profile-corners.vrxx" "$home/profile-corners.vrxx"
app_start sweep-profile "$home/profile-corners.vrxx"
waitlog "^Opened " || fail "the program did not open the document"
solid() { grep "test-hook solid:" "$home/log" | tail -1; }
wait_until '[ -n "$(solid)" ]' || fail "the hook logs no state of the layer"
step_is() { wait_until "case \"\$(solid)\" in *' step $1 '*) true ;; *) false ;; esac" 80; }
# The window manager's opacity of the window (none: fully opaque).
opacity() {
  local v
  v=$(xprop -id "$1" _NET_WM_WINDOW_OPACITY 2>/dev/null | awk -F' = ' '/CARDINAL/ { print $2 }')
  echo "${v:-4294967295}"
}
# Answers the dialog from the moment the window manager makes it the active window (as the root window's property
# tells each change of it): a new step typed in its field and Return. The opacity it was shown with then goes to
# $home/answer.
answer_at_once() {
  rm -f "$home/answer" "$home/active"
  mkfifo "$home/active"
  xprop -root -spy _NET_ACTIVE_WINDOW >"$home/active" &
  spy=$!
  while read -r line; do
    w=${line##* }
    case "$(xprop -id "$w" WM_NAME 2>/dev/null)" in *'"Rotation Step"'*) ;; *) continue ;; esac
    o=$(opacity "$w")
    xdotool key --delay 20 ctrl+a 3 5 Return
    echo "$o" >"$home/answer"
    break
  done <"$home/active" &
  answerer=$!
}

answer_at_once
menu_choose "Selection" "Rotation Step…"
wait_until '[ -s "$home/answer" ]' 60 || fail "the Rotation Step dialog was not shown with the keyboard"
kill "$spy" 2>/dev/null
wait "$answerer" 2>/dev/null
echo "the keys were sent at an opacity of $(cat "$home/answer") of 4294967295"
step_is 35 || fail "the typed step was not taken: $(solid)"
win_gone "^Rotation Step$"

# Again, the dialog looked at until its fade has ended at full opacity, then closed by Escape.
menu_choose "Selection" "Rotation Step…"
dialog=""
wait_until 'dialog=$(xdotool search --onlyvisible --name "^Rotation Step$" 2>/dev/null | tail -1); [ -n "$dialog" ]' 60 ||
  fail "the Rotation Step dialog was not shown again"
wait_until '[ "$(opacity "$dialog")" = 4294967295 ]' 50 || fail "the dialog stayed at an opacity of $(opacity "$dialog")"
win_focus "$dialog"
keys Escape
win_gone "^Rotation Step$"
step_is 35 || fail "the step changed on Escape: $(solid)"
app_quit
echo "PASS"
