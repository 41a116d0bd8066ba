#!/usr/bin/env bash
# The combos of the working planes, of the projections and of the environment files as a user meets them, under a
# window manager: a document with two working planes and two projections is opened in the user's arrangement of
# the combo buttons; each combo shows its current entry, its menu opens on it, and the other entry chosen in its
# menu becomes the current plane or projection, which the combo then shows and opens its menu on. The environment
# combo lists the arrangements of the user's folder and opens on the one read at start-up; another one chosen
# there becomes the arrangement of the bars (one toolbar fewer shown), which the combo then shows.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
for tool in xdotool openbox; do command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"; done
wm_start
cp "$(dirname "$0")/../data/documents/two-planes.vrxx" "$home/"
arrangement env-combo.env
cp "$(dirname "$0")/../data/env-other.env" "$XDG_DATA_HOME/vornik/Other.env"
app_start combos "$home/two-planes.vrxx"
lastclip() { grep "^test-hook clip:" "$home/log" | tail -1; }
for _ in $(seq 1 50); do lastclip | grep -q "planes 2 current 0 .* projections 2 current 0" && break; sleep 0.1; done
lastclip | grep -q "planes 2 current 0 .* projections 2 current 0" ||
  fail "the document's two planes and projections are not there: $(lastclip)"
place() { grep "test-hook button $1 " "$home/log" | tail -1 | cut -d' ' -f4,5; }
# The face of a combo (the box left of its arrow) and the item its menu opens on, the menu closed by Escape.
face() { echo "$(($1 - 56)) $(($2 - 6)) 96 12"; }
opens_on() {
  local mark current
  mark=$(($(wc -l <"$home/log") + 1))
  click_at "$1" "$2"
  for _ in $(seq 1 30); do tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" && break; sleep 0.1; done
  tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" || { echo "(no menu)"; return; }
  current=$(tail -n +"$mark" "$home/log" | awk -F'\t' '$1 == "test-hook menuitem" && $10 == "current" { print $3 }' |
            tail -1)
  keys Escape
  sleep 0.3
  echo "$current"
}
# Chooses ITEM in the menu of the combo at X Y by clicks.
choose() {   # x y item
  local mark item
  mark=$(($(wc -l <"$home/log") + 1))
  click_at "$1" "$2"
  for _ in $(seq 1 30); do tail -n +"$mark" "$home/log" | grep -q "^test-hook menushown" && break; sleep 0.1; done
  item=$(tail -n +"$mark" "$home/log" | awk -F'\t' -v i="$3" '$1 == "test-hook menuitem" && $3 == i { p = $6 } END { print p }')
  [ -n "$item" ] || fail "the combo's menu has no \"$3\": $(tail -n +"$mark" "$home/log" | grep "^test-hook menuitem" | cut -f3 | tr '\n' ' ')"
  sleep 0.3
  # shellcheck disable=SC2086
  click_at $item
}
# One combo of a list: shown, its menu on the current entry, the other entry chosen and then shown.
combo_of() {   # command first second pattern-after what
  local x y
  read -r x y <<<"$(place "$1")"
  [ -n "$y" ] || fail "the $5 combo is not on a toolbar"
  no_tooltip
  shot "$home/$1-before.png"
  # shellcheck disable=SC2046
  [ "$(count_drawn "$home/$1-before.png" $(face "$x" "$y"))" -gt 10 ] || fail "the $5 combo shows no value"
  current=$(opens_on "$x" "$y")
  [ "$current" = "$2" ] || fail "the $5 combo's menu opens on \"$current\", not on \"$2\""
  choose "$x" "$y" "$3"
  for _ in $(seq 1 50); do lastclip | grep -qE "$4" && break; sleep 0.1; done
  lastclip | grep -qE "$4" || fail "choosing \"$3\" in the $5 combo did not make it current: $(lastclip)"
  sleep 0.5
  no_tooltip
  shot "$home/$1-after.png"
  # shellcheck disable=SC2046
  [ "$(region_diff "$home/$1-before.png" "$home/$1-after.png" $(face "$x" "$y"))" -gt 10 ] ||
    fail "the $5 combo still shows \"$2\""
  current=$(opens_on "$x" "$y")
  [ "$current" = "$3" ] || fail "after \"$3\" was chosen, the $5 combo's menu opens on \"$current\""
}
combo_of 363 "Reference plane" "Facade" "planes 2 current 1 \"Facade\"" "working-plane"
combo_of 364 "Reference projection" "Side" "projections 2 current 1$" "projection"
# The working plane chosen in the menu at the mouse is the one the combo shows.
before=$(grep -c "^test-hook menushown	Working Plane Menu$" "$home/log")
menu_choose "Render" "=592"
for _ in $(seq 1 50); do [ "$(grep -c "^test-hook menushown	Working Plane Menu$" "$home/log")" -gt "$before" ] && break; sleep 0.1; done
item=$(awk -F'\t' '$1 == "test-hook menuitem" && $2 == "Working Plane Menu" && $3 == "Reference plane" { p = $6 } END { print p }' "$home/log")
[ -n "$item" ] || fail "the working-plane menu at the mouse has no \"Reference plane\""
sleep 0.3
# shellcheck disable=SC2086
click_at $item
for _ in $(seq 1 50); do lastclip | grep -q "planes 2 current 0 " && break; sleep 0.1; done
lastclip | grep -q "planes 2 current 0 " || fail "the menu at the mouse did not make the reference plane current"
read -r x y <<<"$(place 363)"
current=$(opens_on "$x" "$y")
[ "$current" = "Reference plane" ] || fail "after the menu at the mouse, the working-plane combo opens on \"$current\""
# The environment combo: the user's arrangement read at start-up is the one it shows; Other.env chosen in its
# menu becomes the arrangement (its Primitives toolbar hidden: one bar fewer), which the combo then shows.
read -r ex ey <<<"$(place 366)"
[ -n "$ey" ] || fail "the environment combo is not on a toolbar"
bars=$(grep "^test-hook buttons logged " "$home/log" | tail -1 | cut -d' ' -f4)
current=$(opens_on "$ex" "$ey")
[ "$current" = "UserEnvV19_00.env" ] || fail "the environment combo's menu opens on \"$current\""
mark=$(($(wc -l <"$home/log") + 1))
choose "$ex" "$ey" "Other.env"
for _ in $(seq 1 80); do
  tail -n +"$mark" "$home/log" | grep -q "^test-hook buttons logged $((bars - 1))$" && break
  sleep 0.1
done
tail -n +"$mark" "$home/log" | grep -q "^test-hook buttons logged $((bars - 1))$" ||
  fail "choosing Other.env did not give its arrangement ($bars bars before): $(grep "^test-hook buttons logged" "$home/log" | tail -1)"
sleep 0.5
read -r ex ey <<<"$(place 366)"
current=$(opens_on "$ex" "$ey")
[ "$current" = "Other.env" ] || fail "after Other.env was chosen, the environment combo's menu opens on \"$current\""
app_running || fail "the program ended"
echo "PASS"
