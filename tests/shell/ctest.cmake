# The real program under a display: it starts, shows its main window and exits with 0 on a quit request.
add_test(NAME vornik_starts_and_quits
         COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/start_and_quit.sh $<TARGET_FILE:vornik>)
set_tests_properties(vornik_starts_and_quits PROPERTIES TIMEOUT 60)
if(VORNIK_SANITIZE)
  set_tests_properties(vornik_starts_and_quits PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The toolbars' combo buttons pop up their menus, and a choice in the scale combo's menu sets the view's scale.
add_test(NAME toolbar_combos
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/toolbar_combos.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(toolbar_combos PROPERTIES TIMEOUT 120)

# The combos of the working planes, the projections and the environment files: shown, opened, and their choices
# applied.
add_test(NAME plane_env_combos
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/plane_env_combos.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(plane_env_combos PROPERTIES TIMEOUT 120)

# Without its bundle the program stops at start-up with a clear message.
add_test(NAME vornik_refuses_a_missing_bundle
         COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/missing_bundle.sh $<TARGET_FILE:vornik>)
set_tests_properties(vornik_refuses_a_missing_bundle PROPERTIES TIMEOUT 60)

# vornik as a user meets it, under a virtual display: a second launch, a menu, the about box, Ctrl+Q, and the
# failure code of a damaged command table.
add_test(NAME vornik_user_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/user_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_user_session PROPERTIES TIMEOUT 90)
if(VORNIK_SANITIZE)
  set_tests_properties(vornik_user_session PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()

# The installed layout: launcher, program, engine, modules and bundle together, the desktop entry and the document
# types.
add_test(NAME vornik_install_layout
         COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/install_layout.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(vornik_install_layout PROPERTIES TIMEOUT 120)

# The document commands by their keys and menus, under a virtual display: Save As with its panel, a change, Revert,
# New with the start window, Quit.
add_test(NAME vornik_document_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/document_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_document_session PROPERTIES TIMEOUT 120)

# File > New over an open document under a window manager: the start window's Cancel, Escape and close box leave
# the document as it was, New Document replaces it.
add_test(NAME vornik_new_cancel
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/new_cancel.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_new_cancel PROPERTIES TIMEOUT 120)

# The core commands by their keys and buttons, under a virtual display: a saved model opened with Open, then the top
# view, select all, copy, paste, undo, redo, zoom, pan, fit, save and quit, each step checked on the model or view.
add_test(NAME vornik_core_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/core_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_core_session PROPERTIES TIMEOUT 120)

# Merging and reorganising as a user does it, under a virtual display: Save As with its preview well, File > Merge
# with the open panel and the merge dialog bringing a layer in, then the start window's Reorganise and Save As.
add_test(NAME vornik_merge_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/merge_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_merge_session PROPERTIES TIMEOUT 150)

# The print preview from the File menu, under a virtual display: its screenshot shows the sheet, its frame and the
# document's lines; one more page across splits the sheet, and the next preview keeps it.
add_test(NAME vornik_print_preview
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/print_preview.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_shell>)
set_tests_properties(vornik_print_preview PROPERTIES TIMEOUT 120)

# Paper space under a virtual display: a new A3 layout from its dialog, three views placed with the model's two
# prints and a PDF page, the sheet printed to a PDF checked with pdfinfo, pdftoppm, pdftotext and pdfimages, the
# layout back with the saved document, and deleted after its question (Cancel, then OK).
add_test(NAME vornik_layout_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/layout_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_layout_session PROPERTIES TIMEOUT 750)

# New views from the model's view on an A4 sheet under a virtual display: the robot's preview proposes a paper that
# fits the sheet's free room and says which button makes the view; a scale too large is refused by an alert that
# offers the one that fits; the printed sheet holds both views inside its page; the view editor's shift down moves the
# picture down; a view whose picture file is gone is made current again by a click and by Next View.
add_test(NAME vornik_layout_fit_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/layout_fit_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_layout_fit_session PROPERTIES TIMEOUT 300)

# Delete and Backspace delete the selection under a virtual display; the keyboard dialog takes Delete away from Edit >
# Delete, and then neither key deletes, also after a quit and a new start.
add_test(NAME vornik_delete_keys_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/delete_keys_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_delete_keys_session PROPERTIES TIMEOUT 200)

# The document's mark of changes under a virtual display: a cancelled alignment and a tool ended by Escape leave a
# saved document unmarked, hiding the selected vectors marks it and one undo takes it back; camera 2 kept and shown.
add_test(NAME vornik_marks_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/marks_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_marks_session PROPERTIES TIMEOUT 200)

# Layouts chosen in the toolbar's layout combo, a view undone and redone in the layout editor, the layout list's
# Delete key and its return after a thumbnail, and Delete All the Layouts after its question, under a virtual display.
add_test(NAME vornik_layout_combos
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/layout_combos.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_layout_combos PROPERTIES TIMEOUT 240)

# View robots under a virtual display: a view robotized from the model's top view, updated after the model changed
# (screenshots), copied onto a second layout, and its editor's changes put back by Cancel.
add_test(NAME vornik_robot_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/robot_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_robot_session PROPERTIES TIMEOUT 570)

# View robots and points of view written onto a full and a read-only disk (a small file system mounted by the test,
# as root): each failure is told once, in words, answered by a click, and leaves no file and no view.
add_test(NAME vornik_robot_disk_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/robot_disk_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_robot_disk_session PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)

# A mouse gesture defined in the accelerator dialog with the mouse and drawn again in the drawing window, under a
# virtual display.
add_test(NAME vornik_accelerator_gesture
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/accelerator_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_accelerator_gesture PROPERTIES TIMEOUT 90)

# The document in the main window's title under a window manager, from every way a document comes (Save As, the
# command line, Open, a second launch), its unsaved changes marked; Save As by the typed extension; an imported
# model asked about at Quit.
add_test(NAME vornik_title_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/title_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_title_session PROPERTIES TIMEOUT 150)

# The menu bar under a window manager as a desktop user meets it: File and Edit first, Save As as an item of its
# own, nothing repeated in the Window menu, check boxes only where an item has a checked state (on screenshots),
# texts written for the user; the Edit and File items chosen by their keys.
add_test(NAME vornik_menu_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/menu_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_menu_session PROPERTIES TIMEOUT 150)

# The modal dialogs of the export path under a window manager: the OBJ options take clicks, Tab, Space, Return,
# Escape, Cancel and the close box; the STL warning's OK; SIGTERM while a dialog is up quits through the quit path.
add_test(NAME vornik_modal_input
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/modal_input.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_modal_input PROPERTIES TIMEOUT 180)

# Every modal dialog of the program from its menu item under a window manager, answered by a click, Return and
# Escape, the program free after each (Quit enabled) and quitting with 0 at the end.
add_test(NAME vornik_modal_dialogs
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/modal_dialogs.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_modal_dialogs PROPERTIES TIMEOUT 780)

# The alerts' window titles as X has them (the reader's question, the save question at Quit, a missing document's
# warning), each answered by a click, under a window manager.
add_test(NAME vornik_alert_titles
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/alert_titles.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_alert_titles PROPERTIES TIMEOUT 150)

# Hostile files and requests met by the real program under a virtual display: pipes at start-up and in a later
# launch, a null byte on the single-instance socket, a 64 GB document refused with a message answered by a key.
add_test(NAME vornik_hostile_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/hostile_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_hostile_session PROPERTIES TIMEOUT 120)

# Operators, the work time report and the help search in the running program, under a virtual display.
add_test(NAME vornik_operators_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/operators_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_operators_session PROPERTIES TIMEOUT 150)

# The crash reports of earlier runs: the start-up question and the mail composer, under a virtual display.
add_test(NAME vornik_crash_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/crash_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_crash_session PROPERTIES TIMEOUT 150)

# A new user's first minutes, under a virtual display with a window manager: bars and the preferences that fit
# their texts, a tooltip that goes, fitted views, the selection's highlight, the notebook and line-style bar placed
# and closed by Escape, a PDF in the documents folder, quiet quits, a notebook that stays closed at the next start
# and an imported model shown whole.
add_test(NAME vornik_first_minutes
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/first_minutes.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_shell>)
set_tests_properties(vornik_first_minutes PROPERTIES TIMEOUT 300)

# The list of points of view in the real program under a window manager: opened from its menu, points of view
# added, named in place, applied by a double click, dragged into a folder, deleted, written and read back.
add_test(NAME pov_list_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/pov_list.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(pov_list_session PROPERTIES TIMEOUT 210)

# An animation in the real program under a window manager: a folder of four points of view filmed from the list's
# Film button, played in the drawing window and written as a movie that ffprobe and ffmpeg check; played again with
# everything interpolated (the scenes' clip planes blend) and turned into its camera path layer.
add_test(NAME animation_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/animation_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(animation_session PROPERTIES TIMEOUT 360)

# Every item of the menu bar in one session of the running program under a window manager: each disabled item for
# its reason, each enabled one chosen and answered (its effect in the hook's log, its dialog or file panel closed by
# a click, its window by its close box, its tool by Escape), then Quit with status 0.
add_test(NAME vornik_menu_walk
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/menu_walk.sh
                 $<TARGET_FILE:vornik>)
# The walk waits on the program's answer to each choice, not on time: on a loaded machine it takes long.
set_tests_properties(vornik_menu_walk PROPERTIES TIMEOUT 2400)

# The undo and redo journals as lists, chosen from the Edit menu and answered by keys and clicks.
add_test(NAME vornik_undo_lists
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/undo_list_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_undo_lists PROPERTIES TIMEOUT 120)

# A spoken command set up in the accelerator dialog by clicks and keys, then said by a speech synthesiser.
add_test(NAME vornik_speech_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/speech_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_speech_session PROPERTIES TIMEOUT 150)

# The commands that came last, each chosen from its menu item or from the button of a toolbar made from its class
# in the customisation dialog, each dialog answered by a click and each effect read in the log.
add_test(NAME vornik_commands_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/commands_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_commands_session PROPERTIES TIMEOUT 300)

# Blocks made from the selection and from the chosen object, the chosen block's instances and the selected ones given
# another block and made plain objects from the Construct menu, the locked layer positions refusing a drag.
add_test(NAME vornik_blocks_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/blocks_session.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers>)
set_tests_properties(vornik_blocks_session PROPERTIES TIMEOUT 300)

# With no outside viewer, the items that need one say so; status-bar help in its own characters, without command
# numbers, and the opened document's version.
add_test(NAME vornik_no_viewer_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/no_viewer_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_no_viewer_session PROPERTIES TIMEOUT 150)

# The README's start command builds the program and its bundle alone, then starts it.
add_test(NAME vornik_run_script COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/run_script.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(vornik_run_script PROPERTIES TIMEOUT 30)

# Return accepts the Preferences; Escape cancels the lock question and the layer-shift question.
add_test(NAME vornik_dialog_keys_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/dialog_keys_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_dialog_keys_session PROPERTIES TIMEOUT 150)

# The Save As panel's kinds with their extensions, and a typed image extension choosing the image kind.
add_test(NAME vornik_save_as_kinds
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/save_as_kinds.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_save_as_kinds PROPERTIES TIMEOUT 120)

# The texts of the program and its bundle: no French words, no command numbers in the help, items named for what
# they do.
add_test(NAME vornik_interface_texts
         COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/interface_texts.sh $<TARGET_FILE:vornik> ${CMAKE_SOURCE_DIR}/resources)
set_tests_properties(vornik_interface_texts PROPERTIES TIMEOUT 60)

# The 3D view's menu item turns the display engine's view on, and off again.
add_test(NAME vornik_engine_view_toggle
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/engine_view_toggle.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_engine_view_toggle PROPERTIES TIMEOUT 120)

# The Layers menu's items with two texts, and the image pool menu's trash item, show the one their switch chooses each
# time the menu is opened.
add_test(NAME vornik_two_texts
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/two_texts.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_two_texts PROPERTIES TIMEOUT 120)

# A document whose work-session table starts 1e300 s after 2001, opened from the command line and its work time
# reported to the notebook from the File menu, under a virtual display.
add_test(NAME vornik_faroff_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/faroff_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_faroff_session PROPERTIES TIMEOUT 120)

# Start-up as a user meets it, its system calls traced: the first painted frame comes before the OpenGL driver, the
# sound server, the designer plugins, the libraries of movies, PDF files, audio, speech and the network, and a second
# reading of the interface file; the 3D view loads its driver later.
add_test(NAME vornik_first_frame_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/first_frame_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_first_frame_session PROPERTIES TIMEOUT 120)

# The splash window while the program starts: its picture and version text, gone when the main window is ready, and
# left out when Alt is held at the start.
add_test(NAME vornik_splash_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/splash_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_splash_session PROPERTIES TIMEOUT 120)

# The Selection menu's vector items with no vector clicked before them say why, in the running program.
add_test(NAME vornik_vector_items_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/vector_items_session.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_vector_items_session PROPERTIES TIMEOUT 120)

# One click on a menu title after a dialog and after a palette closed by its close box, and the palette's menu item
# showing it again at once, in the running program under a window manager.
add_test(NAME shell_menu_first_click
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/menu_first_click.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(shell_menu_first_click PROPERTIES TIMEOUT 150)

# The spoken-command tests of test_shell need the audio of their own (no audio input, then a sound server with
# one): they run apart from the rest of the shell's tests.
set_property(TEST shell APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-Speech.*:SpeechWithoutInput.*")
add_test(NAME shell_speech
         COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/speech_units.sh $<TARGET_FILE:test_shell>
         WORKING_DIRECTORY ${VORNIK_BIN_DIR})
set_tests_properties(shell_speech PROPERTIES TIMEOUT 120 ENVIRONMENT "${VORNIK_TEST_ENV}")

# The clipboard carried between two documents: cut, copy, the pastes and the node text from the Edit menu, the
# question about unsaved changes answered by Cancel and Save, each paste undone, the result saved and reopened;
# dimensions and one box of a model carried too.
add_test(NAME vornik_clipboard_session
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/clipboard_session.sh
                 $<TARGET_FILE:vornik> $<TARGET_FILE:test_managers> $<TARGET_FILE:test_dimensions>)
set_tests_properties(vornik_clipboard_session PROPERTIES TIMEOUT 300)

# A start from a terminal under a window manager: the terminal stays quiet, the log file keeps the start-up's lines,
# and the first frame's time counts from the program's own start.
add_test(NAME vornik_quiet_terminal
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/quiet_terminal.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_quiet_terminal PROPERTIES TIMEOUT 90)

# The help book by clicks: the preferences' Help opens its page at the panel's part; the help search takes a short
# word and lists page titles and the words around each hit.
add_test(NAME vornik_help_book
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/help_book.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_help_book PROPERTIES TIMEOUT 90)

# vornik --help and --version answer and end, without starting the program.
add_test(NAME vornik_usage COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/usage.sh $<TARGET_FILE:vornik>)
set_tests_properties(vornik_usage PROPERTIES TIMEOUT 60)

# The build script shows a failed configure step's words.
add_test(NAME vornik_build_script COMMAND ${CMAKE_SOURCE_DIR}/tests/shell/build_script.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(vornik_build_script PROPERTIES TIMEOUT 60)

# The menu items' help in the status bar under a window manager: what each does, not its own name again.
add_test(NAME vornik_menu_help
         COMMAND ${CMAKE_SOURCE_DIR}/tests/lib/xvfb.sh ${CMAKE_SOURCE_DIR}/tests/shell/menu_help.sh
                 $<TARGET_FILE:vornik>)
set_tests_properties(vornik_menu_help PROPERTIES TIMEOUT 120)
