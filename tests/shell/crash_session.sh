#!/usr/bin/env bash
# The crash reports of earlier runs, in the running program under a window manager: two reports of vornik, one of
# another program and a hidden file lie in the reports folder. The start-up question counts the two; "Not now"
# leaves them and the question comes again at the next start; "Write to Support" opens the desktop's mail composer
# with the two reports attached and sends nothing itself; the start after that asks nothing. There, a drawing
# exchange program that is installed but cannot start is chosen from the File menu: the sheet says so, headline
# first, and takes a click on OK. A crash of the program leaves a report of its own.
. "$(dirname "$0")/../lib/desktop.sh" "$1"

reports=$home/state/vornik/DiagnosticReports
mkdir -p "$reports"
echo "an old report" >"$reports/Vornik 2026-12-01-100000.crash"
echo "another old report" >"$reports/Vornik 2026-12-02-100000.crash"
echo "not ours" >"$reports/Other 2026-12-01-100000.crash"
echo "hidden" >"$reports/.Vornik hidden.crash"
# The desktop's mail composer: a stand-in that notes how it was called.
mkdir -p "$home/bin"
printf '#!/bin/sh\nfor a in "$@"; do echo "$a"; done >>"%s/mail.log"\n' "$home" >"$home/bin/xdg-email"
chmod +x "$home/bin/xdg-email"
export PATH=$home/bin:$PATH

question="vornik"
wm_start
app_start menus
modal_wait "$question"
grep -q "Crash reports found: 2" "$home/log" || fail "the question does not count the two reports of vornik"
# The alert is drawn, tinted as a warning, around its buttons: the screen is looked at until it shows it (a loaded
# server draws a window a while after the program has shown it).
read -r bx by < <(awk -F'\t' '$1 == "test-hook modalbutton" && $3 == "Not now" { p = $5 } END { print p }' "$home/log")
tinted=0
for _ in $(seq 1 60); do
  shot "$home/question.png"
  tinted=$(count_colour "$home/question.png" $((bx - 400)) $((by - 90)) 440 80 255 153 153 40)
  [ "$tinted" -gt 2000 ] && break
  sleep 0.25
done
[ "$tinted" -gt 2000 ] || fail "the question is not shown ($tinted tinted pixels)"
modal_click "$question" "Not now"
sleep 0.5
[ -e "$home/mail.log" ] && fail "Not now opened the mail composer"
[ -f "$reports/Vornik 2026-12-01-100000.crash" ] || fail "Not now moved the reports"
app_quit

app_start menus
modal_wait "$question"
modal_click "$question" "Write to Support.*"
for _ in $(seq 1 50); do [ -s "$home/mail.log" ] && break; sleep 0.1; done
[ -s "$home/mail.log" ] || fail "the mail composer was not opened"
[ "$(grep -c "^--attach$" "$home/mail.log")" -eq 2 ] || fail "the composer did not get the two reports: $(cat "$home/mail.log")"
grep -q "Other" "$home/mail.log" && fail "another program's report was attached"
grep -q "hidden" "$home/mail.log" && fail "a hidden file was attached"
grep -q "Vornik Crash Report" "$home/mail.log" || fail "the message has no subject"
[ -f "$reports/Reported/Vornik 2026-12-01-100000.crash" ] || fail "the attached report is not kept"
app_quit

# A drawing exchange program that is installed but cannot start (its interpreter is missing).
printf '#!/nonexistent/interpreter\n' >"$home/bin/Quillport"
chmod +x "$home/bin/Quillport"
app_start menus
sleep 2
[ "$(grep -c "Crash reports found" "$home/log")" -eq 2 ] || fail "the reports were counted again after they were handed over"
# File > Open in Quillport… says on a sheet that it could not be started; the program goes on.
menu_choose "File" "=oDWG"
waitlog "^Sheet shown: Could not be started:$" 50 || fail "the program that cannot start was not said"
sheet_ok
waitlog "^Alert: Could not be started: — Quillport \[answered: OK\]" 30 || fail "the sheet was not answered by a click on OK"
app_running || fail "the program ended after the exchange program could not start"
# A crash leaves a report of its own.
kill -SEGV "$pid"
wait "$pid" 2>/dev/null
pid=""
ls "$reports" | grep -q "^Vornik .*\.crash$" || fail "the crash left no report"
grep -q "signal 11" "$reports"/Vornik*.crash || fail "the report does not name the signal"
