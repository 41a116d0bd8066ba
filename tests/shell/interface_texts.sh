#!/usr/bin/env bash
# The texts the program shows, read from the program itself and its bundle: no French words, no internal numbers
# in the help of the status bar, and items named for what they do. A table of texts that must not be there (whole
# strings of the program, or patterns), then a table of what the bundle's command table names.
set -euo pipefail
program=$1
bundle=$2
# The program's strings are millions of lines with its debugging data: they are read once, into a file, and every
# row of the table is looked for in one pass over it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strings -n 2 "$program" >"$work/texts"
fail=0
: >"$work/whole"; : >"$work/part"
declare -A why_of
while IFS='|' read -r kind text why; do
  [ -z "$kind" ] && continue
  printf '%s\n' "$text" >>"$work/$kind"
  why_of[$kind:$text]=$why
done <<'TABLE'
whole|%u actifs|French: the visible layers of the layer browser
whole|Mise en Page|French: the name of a new layout
whole|Icone|French: the icon button of the save panel's preview
whole|Interactif|French: the first lens preset
whole|Oeil humain|French: a lens preset
part|%Mmn|French: minutes in the start window's dates
part|Bonjour|French: the crash report's mail
part|Rapport de crash|French: the crash report's mail
whole|%s (Func: %i)|the command's number in a toolbar button's help
TABLE
for kind in whole part; do
  [ -s "$work/$kind" ] || continue
  if [ $kind = whole ]; then flags=-xF; else flags=-F; fi
  # Each pattern that matches, once: -o gives the matched part, which for a whole line is the line itself.
  while IFS= read -r text; do
    [ -z "$text" ] && continue
    echo "FAIL: the program shows \"$text\" (${why_of[$kind:$text]})"; fail=1
  done < <(grep -o $flags -f "$work/$kind" "$work/texts" | sort -u)
done
# What the bundle's texts (strings, interface files, command table and help pages) must not say, as a pattern of
# grep -E on each line.
while IFS='|' read -r pattern why; do
  [ -z "$pattern" ] && continue
  if found=$(grep -rnE -- "$pattern" "$bundle/strings" "$bundle/interface" "$bundle/commands/FuncList.txt" \
               "$bundle/help" | head -3) && [ -n "$found" ]; then
    echo "FAIL: the bundle says \"$pattern\" ($why): $found"; fail=1
  fi
done <<'TABLE'
\bOption\b|the other platform's key: Alt here
\bCommand-click|the other platform's key: Ctrl here
\bCommand-drag|the other platform's key: Ctrl here
\bCommand for none|the other platform's key: Ctrl here
\bCommand key|the other platform's key: Ctrl here
\bControl-click\b|the other platform's second button: the right button here
TABLE
# The menus and the command table in one style: the ellipsis, title case, a help that says more than the name, and
# the keyboard dialog's names (the command table's) those of the menu bar.
python3 "$(dirname "$0")/menu_names.py" "$bundle" "$bundle/../app/shell/menucodes.cpp" || fail=1
# Command 349 runs the line-of-sight tool ("Click the eye of the camera"): its name says so.
name=$(awk -F' [|] ' '$1 == "349" { print $4 }' "$bundle/commands/FuncList.txt")
[ "$name" = "Line of Sight" ] || { echo "FAIL: command 349 is named \"$name\""; fail=1; }
grep -q "<string>Line widths</string>" "$bundle/interface/VRKNibRes.ui" && { echo "FAIL: a menu item still reads Line widths"; fail=1; }
# Every status-bar text the code asks for by number is in the bundle: a missing one shows as its bare number.
for n in $( (grep -rhoE 'LS800\([0-9]+\)' "$bundle/../app" | sed -E 's/LS800\(([0-9]+)\)/\1/'
             grep -rhoE 'SBAR_Action\(0x8[0-9a-fA-F]{5}, *[^,]+, *nullptr, *[0-9]+' "$bundle/../app" | sed -E 's/.*, *//') |
           sort -un); do
  grep -qP "^$n\t" "$bundle/strings/StatusBar.strings" || { echo "FAIL: status-bar text $n is missing"; fail=1; }
done
[ $fail -eq 0 ] && echo PASS
exit $fail
