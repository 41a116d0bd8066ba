#!/usr/bin/env bash
# Every modal dialog of the program, and the alerts on the way (the OBJ reader's question, the save question),
# opened from its menu item in the running program under a window
# manager, is answered by a click on one of its buttons, then opened again and answered by Return, and again by
# Escape; after each answer the program is free again (File's Quit item is enabled), and at the end it quits with
# status 0. The dialogs are a table: menu, item, the dialog's title, the button clicked, the keys tried.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

# menu (">" before a submenu) | item ("=" and its command, which stays when its text or place changes) |
# title (a regular expression) | button clicked | keys tried. The save question that comes first when the document
# has changes (before New and Open) is answered by a click on Don't Save.
# File panels answer Return by taking the proposed name, so only Escape is tried there; the accelerator dialog
# records the keys pressed in it (Return and Escape are keys one may assign), so it is answered by clicks only.
table() {
  cat <<'EOF'
File|=opnf|Open a document:|Cancel|Escape
File|=merg|Open a document:|Cancel|Escape
File|=savC|Save the document as:|Cancel|Escape
File|=prnd|Page Setup|Cancel|Return Escape
File|=Prst|Print Preview.*|Cancel|Escape
View>Drawing Area Size|=SzOt|Drawing Area Size|Cancel|Return Escape
Display|=641 |Nodes|Cancel|Return Escape
Display|=tgrd|Grid|Cancel|Return Escape
Display|=tcmd|Keyboard, Voice and Gestures|Cancel|
Display|=tvar|Variables|Cancel|Return Escape
Display|=tprf|Preferences|Cancel|Return Escape
Display|=topm|Optimise|Cancel|Return Escape
Construct|=faRm|Facet Merge Options|Cancel|Return Escape
Construct|=697 |Automatic Contour|Cancel|Return Escape
Construct|=620 |Patch Cut|Cancel|Return Escape
Construct|=882 |Planarity|Cancel|Return Escape
Layers|=lsty|Layer Graphics|Cancel|Return Escape
Dimensions|=Cima|Collect the Model's Images|OK|Return Escape
Render|=vpal|Palettes|Close|Return Escape
Render|=vbck|Background|Cancel|Return Escape
Render|=662 |Wireframe and Facets|Cancel|Return Escape
Render|=539 |Image Size|Cancel|Return Escape
Render|=540 |Zoom Factors|Cancel|Return Escape
Tools|=880 |2D Boolean Options|OK|Return Escape
Window|=tmet|Units|Cancel|Return Escape
Window|=tbar|Toolbar Manager|Close|Return Escape
Window|=tcus|Customise the Toolbars|Close|Return Escape
Window|=envo|Open an environment file:|Cancel|Escape
Window|=envs|Save the environment as:|Cancel|Escape
Help|=habo|About Vornik|OK|Return Escape
File|=new |New|New Document|Escape
EOF
}

# The program is free again: File's Quit item is enabled, and the dialog did not come back.
free() {
  menu_item_enabled "File" "=quit" || fail "the program stayed modal after $1 (Quit is disabled)"
  [ "$(modal_count "$2")" -eq "${modal_seen[$2]:-0}" ] || fail "\"$2\" opened again after $1"
}

# A model of one box, read from an OBJ file: the reader's question is an alert, answered by a click.
printf 'v -1 -2 0\nv 1 -2 0\nv 1 2 0\nv -1 2 0\nv -1 -2 3\nv 1 -2 3\nv 1 2 3\nv -1 2 3\n' >"$home/box.obj"
printf 'f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n' >>"$home/box.obj"
wm_start
app_start menus "$home/box.obj"
modal_wait "vornik"
modal_click "vornik" "Cancel"
modal_closed "vornik"
waitlog "^Opened $home/box.obj" 100 || fail "the box was not opened"
notebook=$(win_wait "^Notebook$")
win_close "$notebook"
win_gone "^Notebook$"
free "the reader's question" "vornik"

rows=0
while IFS='|' read -r menu item title button tries; do
  for how in click $tries; do
    IFS='>' read -ra path <<<"$menu"
    menu_choose "${path[@]}" "$item"
    modal_after_save_question "$title"
    modal_wait "$title"
    sleep 0.3
    case $how in
      click) modal_click "$title" "$button" ;;
      *) [ -n "$modal" ] && win_focus "$modal"; keys "$how" ;;
    esac
    modal_closed "$title"
    sleep 0.3
    free "$how in \"$title\" ($menu > $item)" "$title"
  done
  rows=$((rows + 1))
done < <(table)
echo "$rows dialogs answered by clicks and keys"

# A command runs after all that: the top view from the View menu, then Quit.
menu_choose "View" "=vtop"
sleep 0.5
app_quit
echo "every modal dialog took its click, Return and Escape, and the program quit with 0"
