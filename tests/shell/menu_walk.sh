#!/usr/bin/env bash
# Every item of the menu bar, in one session of the running program under a window manager, as a user meets it.
# The program opens a fixture document under the observing "menu-walk" test hook: a lattice of nodes with two vectors
# in the current layer and a box object of six facets in a second layer, everything selected first. Every menu and submenu is opened and each
# item shown must have its row in the table (menu_walk.table): a disabled item is disabled for the reason its row
# gives (the hook tells whether the command's own state refuses it or nothing performs it yet); an enabled item is
# chosen and must act (a line of the hook's log shows its effect), open the modal dialog or file panel its row names
# (answered by a click on the row's button), show its window (closed by its close box) or start a tool (ended by
# Escape). After each item the program must still run and answer its menus; at the end Quit ends it with status 0.
# $1: the program, $2: the table (default: menu_walk.table next to this script).
. "$(dirname "$0")/../lib/desktop.sh" "$1"
table=${2:-$(dirname "$0")/menu_walk.table}
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" menu-walk documents/lattice-and-box.vrxx
# On a loaded machine the walk outlasts the autosave's quarter of an hour, whose box would come up in the middle of
# an item: the user switches autosave off in the preferences first.
menu_choose "Display" "=tprf"
modal_wait "Preferences"
sleep 0.3
modal_click "Preferences" "Autosave"
sleep 0.3
modal_click "Preferences" "OK"
modal_closed "Preferences"

# Until the hook's state line matches the pattern (20 s).
await() {
  for _ in $(seq 1 200); do state | grep -qE "$1" && return 0; sleep 0.1; done
  return 1
}
rows() { grep -v '^#' "$table" | grep -v '^ *$'; }
trimmed() { local t=${1#"${1%%[! ]*}"}; echo "${t%"${t##*[! ]}"}"; }
loglines() { wc -l <"$home/log"; }
since() { tail -n +"$(($1 + 1))" "$home/log"; }
# The item line last logged for an item of a menu, by its command or, for a submenu, by its text.
item_line() { if [ "${2:0:1}" = "=" ]; then menu_item_line "$1" "$2"; else menu_item_line "$1" "$2"; fi; }
# Opens a submenu of an open menu (its item is clicked; it shows under the pointer).
open_sub() {
  local line before
  line=$(menu_item_line "$1" "$2")
  [ -n "$line" ] || fail "the menu \"$1\" has no submenu \"$2\""
  before=$(grep -c "^test-hook menushown	$2\$" "$home/log")
  # shellcheck disable=SC2046
  click_at $(echo "$line" | cut -f6)
  for _ in $(seq 1 30); do
    [ "$(grep -c "^test-hook menushown	$2\$" "$home/log")" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "the submenu \"$2\" of \"$1\" did not open"
}

# Everything selected, so that the items that work on a selection are enabled.
menu_choose "Edit" "=sall"
await "selected 11" || fail "Select All selected nothing: $(state)"

# Every menu and submenu shown once: the items as they are now.
grep "^test-hook menubar	" "$home/log" | cut -f2 | awk '!seen[$0]++' >"$home/titles"
while read -r title; do
  menu_open "$title"
  subs=$(grep "^test-hook menuitem	$title	" "$home/log" | awk -F'\t' '$7 == "submenu" && $5 == "enabled" { print $3 }' | awk '!s[$0]++')
  keys Escape
  while IFS= read -r sub; do
    [ -n "$sub" ] || continue
    menu_open "$title"
    open_sub "$title" "$sub"
    keys Escape Escape
    echo "$title>$sub" >>"$home/paths"
  done <<<"$subs"
  echo "$title" >>"$home/paths"
done <"$home/titles"
# menu path | item (=code, or the text of a submenu) | state | why disabled | text, one line per item last shown.
for path in $(cat "$home/paths" | tr ' ' '\001'); do
  path=${path//$'\001'/ }
  menu=${path##*>}
  grep "^test-hook menuitem	$menu	" "$home/log" | tail -n "$(grep "^test-hook menuitem	$menu	" "$home/log" |
    tac | awk -F'\t' '{ if (s[$3]++) exit; n++ } END { print n + 0 }')" |
    awk -F'\t' -v p="$path" '{ c = $4; sub(/ +$/, "", c); print p "|" ($7 == "submenu" ? $3 : "=" c) "|" $5 "|" $9 "|" $3 }'
done >"$home/items"
[ -s "$home/items" ] || fail "no menu item was logged"

# Each shown item has its row, and each row its item; a disabled item is disabled for its row's reason. Every
# item that does not match its row is told at once.
missing=""
wrong=""
while IFS='|' read -r path item enabled why text; do
  row=$(rows | awk -F'|' -v p="$path" -v i="$item" '{ l = $0; gsub(/^ +| +$/, "", $1); gsub(/^ +| +$/, "", $2) }
    $1 == p && $2 == i { print l; exit }')
  if [ -z "$row" ]; then missing="$missing
  $path | $item | $enabled ($text)"; continue; fi
  kind=$(trimmed "$(echo "$row" | cut -d'|' -f3)")
  problem=""
  if [ "$enabled" = "disabled" ]; then
    case $kind in
      # A submenu's item carries no command: its "-" is the state of the command it stands for.
      off) [ "$why" = "state" ] || { [ "${item:0:1}" != "=" ] && [ "$why" = "-" ]; } ||
             problem="\"$text\" is disabled because of \"$why\", not by its state" ;;
      unbuilt) [ "$why" = "no handler" ] || problem="\"$text\" is marked unbuilt, but is disabled by \"$why\"" ;;
      placeholder) [ "$why" = "no command" ] || problem="\"$text\" is marked a placeholder, but carries a command" ;;
      *) problem="\"$text\" is disabled (\"$why\"), its row expects it enabled ($kind)" ;;
    esac
  else
    case $kind in
      off|unbuilt|placeholder) problem="\"$text\" is enabled, its row expects it disabled" ;;
    esac
  fi
  [ -n "$problem" ] && wrong="$wrong
  $path | $item: $problem"
done <"$home/items"
[ -z "$wrong" ] || fail "menu items that do not match their rows:$wrong"
[ -z "$missing" ] || fail "menu items without a row in the table:$missing"
while IFS='|' read -r path item _; do
  path=$(trimmed "$path"); item=$(trimmed "$item")
  grep -qF "$path|$item|" "$home/items" || fail "the row \"$path | $item\" has no item in the menus"
done < <(rows)
echo "$(wc -l <"$home/items") items shown, each with its row"

# The program's answer to a choice: the hook logs "test-hook settled CODE<tab>STATE<tab>bars N<tab>modal B" (the
# running tool and the counts, the dialog bars shown, a modal dialog up) once the chosen menu command has
# been carried out and the events it posted have run. settled MARK ITEM prints that state when it has come after
# line MARK of the log for the item (=CODE), else nothing.
settled() {
  since "$1" | I=${2#=} awk -F'\t' 'index($1, "test-hook settled ") == 1 {
      c = substr($1, 19); sub(/ +$/, "", c); i = ENVIRON["I"]; sub(/ +$/, "", i)
      if (c == i) { s = substr($0, length($1) + 2); found = 1 } }
    END { if (found) print s }'
}
# Until the item's command has settled (60 s: a loaded machine), or with "modal" a modal window it shows has come;
# sets $answer to the state, or to "modal".
answer=""
await_answer() {
  answer=""
  for _ in $(seq 1 600); do
    answer=$(settled "$1" "$2")
    [ -n "$answer" ] && return 0
    if [ "${3:-}" = modal ] && since "$1" | grep -q "^test-hook modal	"; then answer=modal; return 0; fi
    app_running || fail "the program ended after $what"
    sleep 0.1
  done
  fail "$what: its command never came back (the program hangs in it): $(state)"
}
# Until the hook's state shows no running tool (20 s).
await_no_tool() {
  for _ in $(seq 1 200); do state | grep -q "tool 0 " && return 0; sleep 0.1; done
  return 1
}
# Until the hook's state shows no running tool (10 s).
await_no_tool_briefly() {
  for _ in $(seq 1 100); do state | grep -q "tool 0 " && return 0; sleep 0.1; done
  return 1
}
# Escape, given to the drawing window, ends the running tool. A loaded desktop may still be giving the focus back
# from the menu just closed when the key comes, so the key is given again (three times at most) until the main
# window has the focus when it is pressed.
end_tool() {
  for attempt in 1 2 3; do
    win_focus "$main"
    keys Escape
    await_no_tool_briefly && return 0
    echo "Escape given again (focus on $(xdotool getwindowfocus 2>/dev/null), main $main)"
  done
  await_no_tool || fail "Escape did not end the tool of $what: $(state)"
}

# The item chosen from its menu: the hook logs "test-hook chosen CODE" as the command comes in. A click that a loaded
# desktop lost (the menu closed before it came) is given once more, but only after a minute: a program busy drawing
# takes the click late, and the keys of a second try would reach the command it starts. A command that came but
# never settles is the program's fault (await_answer).
choose() {
  local from
  for attempt in 1 2; do
    from=$(loglines)
    menu_choose "${menus[@]}" "$item"
    for _ in $(seq 1 $((300 * wait_scale))); do
      since "$from" | I=${item#=} awk '$1 == "test-hook" && $2 == "chosen" { c = substr($0, 18); sub(/ +$/, "", c)
        i = ENVIRON["I"]; sub(/ +$/, "", i); if (c == i) f = 1 } END { exit !f }' && return 0
      sleep 0.1
    done
    keys Escape Escape
  done
  fail "$what: the item was clicked twice and its command never came"
}

# What the menu of the item being walked, opened again, shows of ITEM now: its field FIELD (5 enabled, 8 checked),
# in $now.
shown_now() {  # ITEM FIELD
  menu_open "${menus[0]}"
  [ ${#menus[@]} -gt 1 ] && open_sub "${menus[0]}" "${menus[1]}"
  now=$(menu_item_line "${menus[-1]}" "$1" | cut -f"$2")
  keys Escape Escape
}

# The dialog of title TITLE, once shown, answered by a click on BUTTON, until it has closed: a modal dialog ends its
# session, a modeless one (the item's command has come back while it is shown) leaves the screen (20 s).
dialog_answer() {  # TITLE BUTTON
  local before
  modal_wait "$1" 600
  sleep 0.3
  before=$(modal_closed_count "$1")
  modal_click "$1" "$2"
  for _ in $(seq 1 200); do
    if [ "$(modal_closed_count "$1")" -gt "$before" ] ||
      { [ -n "$(settled "$mark" "$item")" ] && [ -z "$(win_find "$(modal_title "$1")")" ]; }; then
      modal_closed_seen[$1]=$(modal_closed_count "$1")
      return 0
    fi
    sleep 0.1
  done
  fail "$what: the dialog \"$1\" did not close on $2"
}

# Each enabled item chosen, in the table's order.
chosen=0
while IFS='|' read -r path item kind a b c d; do
  path=$(trimmed "$path"); item=$(trimmed "$item"); kind=$(trimmed "$kind"); a=$(trimmed "${a:-}"); b=$(trimmed "${b:-}")
  c=$(trimmed "${c:-}"); d=$(trimmed "${d:-}")
  case $kind in off|unbuilt|placeholder|submenu) continue ;; esac
  [ "${item:0:1}" = "=" ] && item=$(printf '=%-4s' "${item#=}")  # the code as the menus log it, padded
  IFS='>' read -ra menus <<<"$path"
  what="$path > $item"
  mark=$(loglines)
  case $kind in
    dialog|panel)  # a modal window of title a, answered by a click on b (Cancel for a file panel); then c by d
      # The question about unsaved changes comes after the choice: the alerts and sheets shown before it (the
      # reports answered under their own titles among them) are not it.
      modal_seen[vornik]=$(modal_count "vornik")
      choose
      # The question about unsaved changes, when the item replaces the document, is answered by Don't Save.
      [ "$a" != "vornik" ] && modal_after_save_question "$a"
      dialog_answer "$a" "${b:-Cancel}"
      [ -z "$c" ] || dialog_answer "$c" "$d"
      await_answer "$mark" "$item" ;;
    answer)  # a modal window of title a answered by a click on b, then the log matches c
      choose
      modal_wait "$a" 600
      sleep 0.3
      modal_click "$a" "$b"
      modal_closed "$a" 200
      await_answer "$mark" "$item"
      ok=""
      for _ in $(seq 1 100); do since "$mark" | grep -qE -- "$c" && { ok=1; break; }; sleep 0.1; done
      [ -n "$ok" ] || fail "$what: no effect \"$c\" in the log" ;;
    popup)  # a pop-up menu of title a: its item matching b chosen by a click, then the log matches c
      before=$(grep -c "^test-hook menushown	$a\$" "$home/log")
      choose
      for _ in $(seq 1 300); do
        [ "$(grep -c "^test-hook menushown	$a\$" "$home/log")" -gt "$before" ] && break
        sleep 0.1
      done
      # The first item of the menu that matches (the newest step of a journal, say).
      line=$(since "$mark" | T=$a I="^($b)\$" awk -F'\t' '$1 == "test-hook menuitem" && $2 == ENVIRON["T"] &&
        $3 ~ ENVIRON["I"] { print; exit }')
      [ -n "$line" ] || fail "$what: its pop-up menu \"$a\" shows no item \"$b\""
      sleep 0.3
      # shellcheck disable=SC2046
      click_at $(echo "$line" | cut -f6)
      await_answer "$mark" "$item"
      ok=""
      for _ in $(seq 1 100); do since "$mark" | grep -qE -- "$c" && { ok=1; break; }; sleep 0.1; done
      [ -n "$ok" ] || fail "$what: no effect \"$c\" in the log" ;;
    window)  # a window of title a, closed by its close box
      choose
      await_answer "$mark" "$item"
      w=""
      for _ in $(seq 1 200); do w=$(win_find "$a"); [ -n "$w" ] && break; sleep 0.1; done
      [ -n "$w" ] || fail "$what: no window \"$a\" came"
      win_close "$w"
      win_gone "$a" 100 ;;
    tool)  # a tool, ended by Escape
      choose
      await_answer "$mark" "$item"
      echo "$answer" | grep -q "^tool 1 " || fail "$what started no tool: $answer"
      end_tool ;;
    act)  # a line of the log matching a shows the effect
      choose
      await_answer "$mark" "$item"
      ok=""
      for _ in $(seq 1 100); do since "$mark" | grep -qE -- "$a" && { ok=1; break; }; sleep 0.1; done
      [ -n "$ok" ] || fail "$what: no effect \"$a\" in the log" ;;
    toggle)  # its check mark changes, and changes back when chosen again
      before=$(menu_item_line "${menus[-1]}" "$item" | cut -f8)
      choose
      await_answer "$mark" "$item"
      shown_now "$item" 8
      [ "$now" != "$before" ] || fail "$what: its check mark stayed \"$before\""
      mark=$(loglines)
      choose
      await_answer "$mark" "$item" ;;
    radio)  # one of a set of modes: chosen, it shows its check mark
      choose
      await_answer "$mark" "$item"
      menu_open "${menus[0]}"
      now=$(menu_item_line "${menus[-1]}" "$item" | cut -f8)
      keys Escape
      [ "$now" = "checked" ] || fail "$what: chosen, it shows no check mark" ;;
    check)  # a setting: chosen once, its check mark shows a (on or off)
      choose
      await_answer "$mark" "$item"
      shown_now "$item" 8
      case $a in on) [ "$now" = "checked" ] ;; off) [ "$now" = "-" ] ;; *) fail "$what: a check mark on or off, not \"$a\"" ;; esac ||
        fail "$what: chosen, its check mark is not $a" ;;
    enables|disables)  # chosen, it enables the item a (=CODE) of its menu that waited for it, or disables it
      choose
      await_answer "$mark" "$item"
      shown_now "$(printf '=%-4s' "${a#=}")" 5
      [ "$now" = "${kind%s}d" ] || fail "$what: chosen, it left $a ${now:-not shown}" ;;
    keys)  # the keys a are pressed once the choice has been answered (or has asked its question), then the log
      # must match b
      choose
      await_answer "$mark" "$item" modal
      sleep 0.3
      # shellcheck disable=SC2086
      keys $a
      # An alert (a sheet too) answered by the keys was not waited for: it counts as seen, so the next wait for an
      # alert waits for a new one.
      modal_seen[vornik]=$(modal_count "vornik")
      ok=""
      for _ in $(seq 1 100); do since "$mark" | grep -qE -- "$b" && { ok=1; break; }; sleep 0.1; done
      [ -n "$ok" ] || fail "$what: no effect \"$b\" in the log" ;;
    any)  # whatever it does: each modal window it shows answered by Cancel, Close or OK (Escape when it has none
      # of them; an alert that asks about such an answer by OK), a tool ended by Escape, or a run
      choose
      answered=0 confirm=""
      for _ in $(seq 1 20); do
        await_answer "$mark" "$item" modal
        [ "$answer" = modal ] || break
        n=$(since "$mark" | grep -c "^test-hook modal	")
        if [ "$n" -le "$answered" ]; then  # all answered: its command is still coming back
          answer=$(settled "$mark" "$item"); [ -n "$answer" ] && break
          sleep 0.1; continue
        fi
        t=$(since "$mark" | awk -F'\t' -v n=$((answered + 1)) '$1 == "test-hook modal" && ++k == n { print $2; exit }')
        answered=$((answered + 1))
        te=$(printf '%s' "$t" | sed 's/[][().*+?^$|\\]/\\&/g')
        # An alert is waited for as every script waits for one, by "vornik", which takes its title.
        case $t in *" — Vornik") te=vornik ;; esac
        bs=",$(since "$mark" | awk -F'\t' -v t="$t" '$1 == "test-hook modalbutton" && $2 == t { print $3 }' | tr '\n' ','),"
        bt="" order="Cancel Close OK"
        [ -n "${confirm:-}" ] && order="OK Close Cancel"
        for x in $order; do case $bs in *",$x,"*) bt=$x; break ;; esac; done
        modal_wait "$te" 10
        sleep 0.3
        closed_before=$(since "$mark" | grep -c "^test-hook modalclosed	")
        shown_before=$(since "$mark" | grep -c "^test-hook modal	")
        if [ -n "$bt" ]; then modal_click "$te" "$bt"
        else win_focus "$modal"; keys Escape  # a window without those buttons closes on Escape
        fi
        # A modal window ends its session; a modeless one (its command has come back) goes away; or an alert comes
        # over it first, asking about that answer: the alert is answered next, by OK (the answer stands).
        gone="" confirm=""
        for _ in $(seq 1 200); do
          [ "$(since "$mark" | grep -c "^test-hook modalclosed	")" -gt "$closed_before" ] && { gone=1; break; }
          [ -n "$(settled "$mark" "$item")" ] && [ -z "$(win_find "$(modal_title "$te")")" ] && { gone=1; break; }
          [ "$(since "$mark" | grep -c "^test-hook modal	")" -gt "$shown_before" ] && { gone=1; confirm=1; break; }
          sleep 0.1
        done
        [ -n "$gone" ] || fail "$what: the window \"$t\" did not close on $bt"
      done
      [ "$answer" != modal ] || await_answer "$mark" "$item"
      if echo "$answer" | grep -q "^tool 1 "; then end_tool; fi ;;
    quit) continue ;;
    *) fail "unknown kind \"$kind\" in the row of $what" ;;
  esac
  app_running || fail "the program ended after $what"
  await_no_tool || fail "a tool still runs after $what: $(state)"
  # No modal state outlives the item (the menus would stay disabled).
  case $answer in *"	modal 1") fail "$what left the program in its modal state: $answer" ;; esac
  # A user selects again what a command left unselected, for the items that work on a selection.
  if state | grep -q " selected 0$" && ! state | grep -q " nodes 0 "; then
    mark=$(loglines)
    menu_choose "Edit" "=sall"
    what="Edit > Select All"
    await_answer "$mark" "=sall"
  fi
  chosen=$((chosen + 1))
done < <(rows)
echo "$chosen enabled items chosen and answered"

# The end: Quit, its question about the changes answered by Don't Save; status 0. The question is waited for after
# every alert and sheet shown so far (the reports answered under their own titles among them).
modal_seen[vornik]=$(modal_count "vornik")
menu_choose "File" "=quit"
for _ in $(seq 1 30); do
  [ "$(modal_count "vornik")" -gt "${modal_seen[vornik]:-0}" ] && { modal_wait "vornik"; modal_click "vornik" "Don't Save"; break; }
  app_running || break
  sleep 0.1
done
app_wait_exit 100
echo "every menu item was walked, and the program quit with status 0"
