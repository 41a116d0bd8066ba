// The program's own crash reports: when it dies of a fatal signal, a report is left in a folder of the user's state
// folder, and the mail composer of the desktop can be opened on them.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The folder of the crash reports: $XDG_STATE_HOME/vornik/DiagnosticReports (not made here).
std::string CrashReportsFolder();
// From now on, a fatal signal (segmentation fault, bus error, abort, illegal instruction, arithmetic fault) writes
// "Vornik YYYY-MM-DD-HHMMSS.crash" there with the signal and the call stack, then ends the program as the signal
// would.
void InstallCrashReports();
// Opens the desktop's mail composer (xdg-email) on a new message with the attachments; the user sends it or not.
// False when no composer could be started.
bool ComposeMail(const std::string& to, const std::string& cc, const std::string& subject, const std::string& body,
                 const std::vector<std::string>& attachments);

}  // namespace plat
