#!/usr/bin/env bash
# Undo and Escape while a drawing tool runs, in the running program under a virtual display with a window manager
# (openbox), driven by clicks, keys and values typed into the numeric entry bar; the test hook only watches (the
# running tool and whether undo is enabled, the current layer's counts, the numeric bar's fields, the status bar's
# prompt pane). From a fresh start in the top view:
#   - the polygon tool, three points typed: undo is enabled inside it and Ctrl+Z takes the last point back, the
#     tool still running;
#   - a value typed into the bar's x field, then Escape: the typing ends and nothing is entered, the tool runs on;
#     Escape again ends the tool, and what it drew goes;
#   - the rectangle tool with its first point typed: undo is disabled inside it, and Ctrl+Z says why in the status
#     bar, the tool running on until Escape.
set -u
. "$(dirname "$0")/../lib/desktop.sh" "$1"
export HOME=$home

state() { grep "test-hook state: " "$home/log" | tail -1; }
prompt() { grep "test-hook prompt: " "$home/log" | tail -1; }
await() {  # which line (state, prompt), extended regular expression
  for _ in $(seq 1 50); do $1 | grep -qE -- "$2" && return 0; sleep 0.1; done
  fail "no $1 line matching '$2': $($1)"
}
field() { grep "test-hook numfields:" "$home/log" | tail -1 | tr ' ' '\n' | grep "^$1@" | cut -d@ -f2 | tr ',' ' '; }
typed() {  # field (0 x, 1 y), value
  local at
  at=$(field "$1")
  [ -n "$at" ] || fail "the numeric entry bar shows no field $1"
  # shellcheck disable=SC2086
  click_at $at; sleep 0.2
  xdotool key ctrl+a; xdotool type --delay 30 "$2"; sleep 0.1
}
point() {  # x y: typed and handed to the tool by Return; the count of picked points it makes
  typed 0 "$1"
  typed 1 "$2"
  keys Return
  await state "tool 1 .* picked $3 "
}
tool() {  # command: its toolbar button clicked
  local b
  b=$(grep -o "test-hook button $1 [0-9]* [0-9]*" "$home/log" | head -1 | cut -d' ' -f4-)
  [ -n "$b" ] || fail "no button $1 on screen"
  # shellcheck disable=SC2086
  click_at $b; sleep 0.3
  await state "tool 1 command $1 picked 0 "
}
# Keys for the drawing window, the pointer resting over it.
drawing_keys() { xdotool mousemove 900 700; sleep 0.2; win_focus "$main"; keys "$@"; }

wm_start
app_start job
menu_choose View "Top view"
win_focus "$main"; keys ctrl+f; sleep 1

# The polygon tool: undo inside it takes the last point back.
tool 408
point 0 0 1
point 2 0 2
point 2 1 3
await state "tool 1 command 408 picked 3 undo 1 "
drawing_keys ctrl+z
await state "tool 1 command 408 picked 2 undo 1 "

# Escape while the bar's field has the keyboard: the typing ends, nothing is entered; Escape again ends the tool.
typed 0 5
keys Escape
sleep 0.5
state | grep -qE "tool 1 command 408 picked 2 " || fail "Escape in the numeric bar did more than end the typing: $(state)"
keys Escape
await state "tool 0 .* vectors 0 "

# The rectangle tool: no undo inside it, and Ctrl+Z says why.
tool 412
point 0 0 1
await state "tool 1 command 412 picked 1 undo 0 "
drawing_keys ctrl+z
await prompt "[Uu]ndo"
state | grep -qE "tool 1 command 412 picked 1 " || fail "Ctrl+Z changed the rectangle tool: $(state)"
drawing_keys Escape
await state "tool 0 "
app_quit
echo "undo and Escape while a tool runs"
