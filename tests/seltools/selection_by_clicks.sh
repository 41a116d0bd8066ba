#!/usr/bin/env bash
# Under a virtual display with a window manager: vornik opens a fixture document under the observing "tools" test
# hook (the 3 x 3 lattice of nodes 0 to 8 at (i, j), then (-1,-1) and (3,3), with the vectors (0,0)-(2,0) and
# (0,1)-(1,2)), with the selection toolbar in the user's arrangement, and the top view is chosen by its button.
# Each row of the table is what a user does, by xdotool clicks and keys on the toolbar buttons, the menus and the
# drawing, and what the current layer must then hold: the selected nodes (sorted) and the state the hook logs.
# The polygon drawn while the polygon selection runs is checked on screen.
. "$(dirname "$0")/../lib/desktop.sh" "$1"
wm_start
. "$(dirname "$0")/../lib/tools_hook.sh" tools documents/lattice-two-vectors.vrxx
selection() { grep "test-hook selection:" "$home/log" | tail -1 | sed 's/.*selection://' | tr ' ' '\n' | grep -v '^$' | sort -n | tr '\n' ' '; }
# c x y: a click at a model point; l x y: a long click; k KEY; b N: toolbar button N; m TITLE: ITEM: a menu item;
# w TITLE: the modal window must open; d TITLE: BUTTON: a click on that button of it; g TITLE: it must have closed; f PATTERN: the near and far fading distances must
# match; n K1 K2: a click at the first of the nodes K1 to K2 of the current layer that lies in the drawing (their x and y as
# last logged); v K: the view must become of kind K (1
# the top view, 4 the perspective); s: the polygon drawn so far must be on screen (along the edge from (1.5,-0.5) to (1.5,1.5)); o: a click at the
# middle of the drawing; p NAME: the drawing's count of red pixels (the node marks, the X axis) kept as NAME; less
# A B: B must be under three quarters of A and not 0.
act() {
  local a=$1
  set -- $a
  case $1 in
    c) point_at "$2" "$3"; xdotool click 1; sleep 0.5 ;;
    l) point_at "$2" "$3"; xdotool mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.5 ;;
    k) xdotool key "$2"; sleep 0.5 ;;
    b) local at
       at=$(grep "test-hook button $2 " "$home/log" | tail -1 | cut -d' ' -f4-)
       [ -n "$at" ] || fail "no button $2 on screen"
       raise_bars
       xdotool mousemove $at; sleep 0.3; xdotool click 1; sleep 0.5 ;;
    m) local spec=${a#m }
       menu_choose "$(trim "${spec%%:*}")" "$(trim "${spec#*:}")"; sleep 0.5 ;;
    s) local x y0 y1
       x=$(sx 1.5); y0=$(sy 1.3); y1=$(sy -0.3)
       point_at 0.5 2.8
       shot "$home/ghost.png"
       [ "$(count_drawn "$home/ghost.png" $((x - 3)) "$y0" 7 $((y1 - y0)))" -gt $(((y1 - y0) / 2)) ] ||
         fail "the polygon's edge is not drawn while the polygon is drawn" ;;
    n) # the first of the nodes K1 to K2 that lies in the drawing
       local k at x y
       for ((k = $2; k <= $3; k++)); do
         at=$(grep "test-hook nodes:" "$home/log" | tail -1 | sed 's/.*nodes://' | tr ' ' '\n' | grep -v '^$' |
              sed -n "$((k + 1))p" | tr -d '()' | tr ',' ' ')
         [ -n "$at" ] || continue
         x=$(sx ${at% *}); y=$(sy ${at#* })
         [ "$x" -gt $((dl + 10)) ] && [ "$x" -lt $((dr - 10)) ] && [ "$y" -gt $((dt + 10)) ] && [ "$y" -lt $((db - 10)) ] &&
           break
         at=
       done
       [ -n "$at" ] || fail "none of the nodes $2 to $3 lies in the drawing"
       point_at $at; xdotool click 1; sleep 0.8 ;;
    v) for _ in $(seq 1 30); do grep "test-hook view: " "$home/log" | tail -1 | grep -q "kind $2 " && break; sleep 0.1; done
       grep "test-hook view: " "$home/log" | tail -1 | grep -q "kind $2 " ||
         fail "the view is not of kind $2: $(grep "test-hook view: " "$home/log" | tail -1)" ;;
    w) modal_wait "${a#w }" ;;
    d) local spec=${a#d }
       modal_click "$(trim "${spec%%:*}")" "$(trim "${spec#*:}")"; sleep 0.5 ;;
    g) win_gone "^${a#g }$" ;;
    f) for _ in $(seq 1 30); do grep "test-hook view: " "$home/log" | tail -1 | grep -qE "fading $2" && break; sleep 0.1; done
       grep "test-hook view: " "$home/log" | tail -1 | grep -qE "fading $2" ||
         fail "the fading distances are not $2: $(grep "test-hook view: " "$home/log" | tail -1)" ;;
    o) xdotool mousemove $(((dl + dr) / 2)) $(((dt + db) / 2)); sleep 0.3; xdotool click 1; sleep 0.8 ;;
    p) xdotool mousemove "$dl" $((db + 30)); sleep 0.5
       shot "$home/$2.png"
       eval "drawn_$2=\$(count_colour \"\$home/\$2.png\" \$((dl + 20)) \$((dt + 20)) \$((dr - dl - 200)) \$((db - dt - 40)) 255 0 0 80)" ;;
    less) local a b
       eval "a=\$drawn_$2 b=\$drawn_$3"
       [ "$b" -gt 0 ] && [ $((b * 4)) -lt $((a * 3)) ] || fail "$3 shows $b drawn pixels against $a for $2" ;;
    *) fail "unknown action '$a'" ;;
  esac
}

# name | actions | selected nodes after | state after (a pattern of the hook's state line)
while IFS='|' read -r name actions selected expect; do
  name=$(trim "$name")
  case "$name" in ''|'#'*) continue ;; esac
  IFS=';' read -ra steps <<<"$actions"
  for a in "${steps[@]}"; do a=$(trim "$a"); [ -n "$a" ] && act "$a"; done
  expect=$(trim "$expect"); selected=$(trim "$selected")
  for _ in $(seq 1 30); do state | grep -qE "$expect" && [ "$(trim "$(selection)")" = "$selected" ] && break; sleep 0.1; done
  state | grep -qE "$expect" || fail "$name: expected '$expect', got: $(state)"
  [ "$(trim "$(selection)")" = "$selected" ] || fail "$name: selected '$(selection)', expected '$selected'"
  echo "$name: selected '$selected', $(state | sed 's/.*state: //')"
done <<'TABLE'
# The polygon selection: the selection tool's polygon button, then a corner per click in the drawing.
polygon ended by a long click | b 376; c -0.5 -0.5; c 1.5 -0.5; c 1.5 1.5; s; l -0.5 1.5 | 0 1 3 4 | tool 0 .* selected 4$
concave polygon ended by Return | c -0.5 -0.5; c 2.5 -0.5; c 2.5 0.5; c 0.5 0.5; c 0.5 2.5; c -0.5 2.5; k Return | 0 1 2 3 6 | tool 0 .* selected 5$
polygon cancelled by Escape | c 1.5 1.5; c 2.5 1.5; k Escape | 0 1 2 3 6 | tool 0 .* selected 5$
# The facet by clicks on four nodes, one-shot; Escape part way; Undo after it.
facet by clicks | b 374; m Draw: Add a Facet by Clicks; c 0 0; c 1 0; c 1 1; l 0 1 | 0 1 3 4 | tool 0 .* nodes 11 vectors 2 facets 1
facet undone | k ctrl+z | | tool 0 .* undo 0 nodes 11 vectors 2 facets 0
facet cancelled by Escape | m Draw: Add a Facet by Clicks; c 0 0; c 1 0; k Escape | | tool 0 .* nodes 11 vectors 2 facets 0
# The closed contour around a click: a rectangle drawn first, then the contour inside it.
rectangle, then a click on an empty place | b 412; c 1 1; c 2 2; c -0.8 2.8 | | tool 0 .* nodes 13 vectors 6 facets 1 .* selected 0$
contour | m Selection: Select a Closed Contour; c 1.5 1.4 | 4 8 11 12 | tool 0 .* selected 4$
contour cancelled by Escape (the tool starts by clearing the selection) | m Selection: Select a Closed Contour; k Escape | | tool 0 .* selected 0$
undo after the contour | k ctrl+z | | tool 0 .* nodes 11 vectors 2 facets 0
# Two curves linked: two triangles drawn by the polygon tool, then picked one after the other (a node of each that the
# other does not hold); Escape part way; Undo after it.
first curve | b 408; c 0 0; c 1 0; l 0 1 | 0 1 3 | tool 0 .* facets 1 objects 1
second curve | b 408; c 2 1; c 2 2; l 1 2 | 5 7 8 | tool 0 .* facets 2 objects 2
link cancelled by Escape | m Construct: Link Two Curves; c 0 0; k Escape | 0 1 3 | tool 0 .* facets 2 objects 2
link | m Construct: Link Two Curves; c 0 0; c 2 2 | 5 7 8 | tool 0 .* facets 4 objects 2
link undone | k ctrl+z | 5 7 8 | tool 0 .* facets 2 objects 2
# The link settings (Draw > Link Settings…) answered by clicks: triangles and no vectors; the link then makes two
# triangles per pair of sides and no rung; Cancel keeps them; with vectors and no facets the link makes only the rungs
# (one of the three already joins its nodes); the settings are put back to vectors and quadrangles.
settings: triangles, no vectors | m Draw: =783; w Link Settings; d Link Settings: Triangles; d Link Settings: Without; d Link Settings: OK; g Link Settings | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
link by triangles | m Construct: Link Two Curves; c 0 0; c 2 2 | 5 7 8 | tool 0 .* vectors 6 facets 6 objects 2
link by triangles undone | k ctrl+z | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
settings cancelled | m Draw: =783; w Link Settings; d Link Settings: With vectors; d Link Settings: Cancel; g Link Settings | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
link after Cancel, still by triangles without rungs | m Construct: Link Two Curves; c 0 0; c 2 2 | 5 7 8 | tool 0 .* vectors 6 facets 6 objects 2
link after Cancel undone | k ctrl+z | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
settings: vectors, no facets | m Draw: =783; w Link Settings; d Link Settings: No facets; d Link Settings: With vectors; d Link Settings: OK; g Link Settings | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
link by vectors only | m Construct: Link Two Curves; c 0 0; c 2 2 | 5 7 8 | tool 0 .* vectors 8 facets 2 objects 2
link by vectors undone | k ctrl+z | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
settings put back | m Draw: =783; w Link Settings; d Link Settings: Quadrangles; d Link Settings: OK; g Link Settings | 5 7 8 | tool 0 .* vectors 6 facets 2 objects 2
# A running tool ended by choosing another: the polygon tool (its button), two sides drawn, then the link tool from
# its menu: the sides go, as by Escape, and the link runs and completes; then the link tool, its first curve picked,
# ended by the polygon tool's button: the link leaves nothing and the polygon is drawn, one undo step.
polygon started | b 408; c -0.5 2.5; c 0.5 2.5; c 0.5 1.5 | 11 12 13 | tool 1 command 408 .* nodes 1[2-9] 
polygon ended by the link tool | m Construct: Link Two Curves | | tool 1 command 782 .* nodes 11 vectors 6 facets 2 objects 2
link after the polygon | c 0 0; c 2 2 | 5 7 8 | tool 0 .* nodes 11 vectors 8 facets 4 objects 2
link after the polygon undone | k ctrl+z | 5 7 8 | tool 0 .* nodes 11 vectors 6 facets 2 objects 2
link started | m Construct: Link Two Curves; c 0 0 | 0 1 3 | tool 1 command 782 .* nodes 11 vectors 6 facets 2 objects 2
link ended by the polygon button | b 408 | | tool 1 command 408 .* nodes 11 vectors 6 facets 2 objects 2
polygon after the link | c -0.5 2.5; c 0.5 2.5; l 0.5 1.5 | 11 12 13 | tool 0 .* nodes 14 vectors 8 facets 3 objects 3
polygon after the link undone | k ctrl+z | | tool 0 .* nodes 11 vectors 6 facets 2 objects 2
# The region between two closed outlines: the two triangles again, the second inside a large square drawn around
# them; the square clicked, then a long click on the triangle.
square around them | b 412; c -0.6 -0.6; c 2.6 2.6 | 11 12 13 14 | tool 0 .* facets 3 objects 3
fill cancelled by Escape | m Construct: Fill Between Outlines; c -0.6 -0.6; k Escape | 11 12 13 14 | tool 0 .* facets 3 objects 3
fill between outlines | m Construct: Fill Between Outlines; c -0.6 -0.6; l 2 2 | 5 9 10 11 12 13 14 | tool 0 .* nodes 15 vectors 10 facets 10 objects 4
fill undone | k ctrl+z | 5 7 8 | tool 0 .* facets 3 objects 3
selection dropped by a click on an empty place | c -0.8 2.8 | | tool 0 .* nodes 15 .* selected 0$
# The rear clipping plane in the standard perspective of the Render menu (the document keeps a camera of its own,
# which frames the model otherwise): a click in the middle of the model hides what lies beyond it.
standard perspective | m Render: Standard perspective; v 4; p whole | | tool 0 .* nodes 15
rear clipping plane cancelled by Escape | m View: Rear Clipping Plane; k Escape; p escaped | | tool 0 .* nodes 15
rear clipping plane | m View: Rear Clipping Plane; o; p clipped; less whole clipped | | tool 0 .* nodes 15
# A camera object made from a view whose eye lies in the lattice (the line of sight from (0, 0) to (2, 2) drawn in the
# top view), then the view taken from it by a click on one of its nodes in the top view the tool shows; Escape part
# way.
top view | m View: =vtop; v 1 | | tool 0 .* nodes 15
line of sight | m View: =wlin; c 0 0; c 2 2; v 4 | | tool 0 .* nodes 15
camera object | m Render: Camera Object from the View | 15 16 17 18 19 20 21 | tool 0 .* nodes 22 .* objects 4
use a camera cancelled by Escape | m Render: Use a Camera Object; v 1; k Escape | 15 16 17 18 19 20 21 | tool 0 .* nodes 22
use a camera | m Render: Use a Camera Object; v 1; n 17 20; v 4 | 15 16 17 18 19 20 21 | tool 0 .* nodes 22
# The near fading distance picked in the top view from the display settings: 100 units above the model's top, down
# to the grid plane where the click falls (clear of the dialog).
top view again | m View: =vtop; v 1 | 15 16 17 18 19 20 21 | tool 0 .* nodes 22
near fading distance by a click | m Render: Display Engine Settings.*; w Display settings; d Display settings: Near…; c -1.5 2.5; f 100\.[0-9]+ | 15 16 17 18 19 20 21 | tool 0 .* nodes 22
settings closed | d Display settings: Close; g Display settings | 15 16 17 18 19 20 21 | tool 0 .* nodes 22
# The cursor's snapping to the grid asked and cancelled by a click.
cursor on the grid | m Display: Cursor on the Grid.*; w Cursor on the grid; d Cursor on the grid: Cancel; g Cursor on the grid | 15 16 17 18 19 20 21 | tool 0 .* nodes 22
# The objects deleted in the object selection mode (the objects alone, their nodes kept): the sheet that says how
# many were deleted answered by OK.
objects selected | b 382; m Edit: =sall | 0 1 3 5 7 8 11 12 13 14 15 16 17 18 19 20 21 | tool 0 .* objects 4 .* selected 17$
objects deleted, their nodes kept | m Edit: =clea; w Information — Vornik; d Information — Vornik: OK; g Information — Vornik | 0 1 3 5 7 8 11 12 13 14 15 16 17 18 19 20 21 | tool 0 .* nodes 22 .* objects 0 .* selected 17$
TABLE
echo "the selection, facet, contour, link, fill, clipping plane, camera and fading tools ran from their buttons and menus, ended by clicks, Return and Escape"
