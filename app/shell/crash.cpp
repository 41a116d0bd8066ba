/*
 * Finds the crash reports lying in the reports folder, asks at start-up what to do with them, and
 * hands them to a mail composer or a mail link; it also shows the program's folders on the desktop
 * and starts the companion drawing program. CRASH_OnStart is the start-up path, while commands
 * reach the same functions through the two handlers that Command_InstallCrashHandlers registers.
 * Nothing is remembered here between calls: the folder is listed afresh each time, so a report
 * stays pending as long as it lies directly in that folder.
 */
#include "shell/crash.h"

#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "platform/crashlog.h"
#include "platform/files.h"
#include "platform/richtext.h"
#include "platform/system.h"
#include "platform/menus.h"
#include "shell/cmdmesh.h"
#include "shell/command.h"
#include "shell/help.h"
#include "shell/operators.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

namespace {

constexpr const char* kReported = "Reported";  // where the reports handed to the composer go

std::string setting(const char* key) {
    std::string v;
    OPERATORS_GetManagementKey(key, &v);
    return v;
}

// Percent-encodes byte by byte for use in a mailto link, so a character of two UTF-8 bytes such as
// C3 A9 becomes %C3%A9 and a line feed becomes %0A. The loop variable must stay unsigned: a
// negative value shifted by 4 would index before the start of hex.
std::string percent(const std::string& text) {
    std::string out;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("-._~@", c))
            out += char(c);
        else
            out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

const char* kLinkBody =
    "Hello,\n\nPlease attach the crash reports of Vornik to this message (their folder has just been opened), send "
    "it, then move those files to the trash.\nIf you can, describe what led to the crash, and attach a zipped copy "
    "of the project that shows the problem.\n\nThank you for your help.\n";

}  // namespace

// Answers full paths, in the order in which the folder is listed. The subfolder kReported fails
// the name test, and the listing does not descend into it, so reports moved there are no longer
// found.
std::vector<std::string> CRASH_GetCrashLogFiles() {
    std::vector<std::string> out;
    const std::string folder = plat::CrashReportsFolder();
    if (folder.empty() || !plat::IsFolder(folder)) return out;
    for (const std::string& name : plat::ListFolder(folder)) {
        if (name.empty() || name[0] == '.' || name.find("Vornik ") == std::string::npos) continue;
        if (plat::PlainFileSize(folder + "/" + name) < 0) continue;  // folders, links to nothing, devices
        out.push_back(folder + "/" + name);
    }
    return out;
}

// Only an empty folder path gives -1; a path whose folder does not exist yet gives 0, because the
// list is then empty.
int CRASH_GetCrashLogFilesCount() {
    const std::string folder = plat::CrashReportsFolder();
    if (folder.empty()) return -1;
    return int(CRASH_GetCrashLogFiles().size());
}

int FILE_OpenFolder(int which, bool tell) {
    std::string folder = plat::SupportFolder();
    // Cutting at the last slash turns /a/b into /a. A path whose only slash is its first character
    // is kept whole, since the cut would leave an empty path.
    if (which == 1197 && folder.rfind('/') != std::string::npos && folder.rfind('/') > 0)
        folder = folder.substr(0, folder.rfind('/'));  // the user's data folder, which holds the program's
    if (which == 1198) folder = plat::ConfigFolder();
    if (which == 1199) folder = plat::CrashReportsFolder();
    if (folder.empty()) return -1;
    // The folder is made before it is shown, as it may not exist yet; mode 0700 gives access to
    // its owner alone.
    plat::MakeFolder(folder, 0700);
    plat::LogLine("Folder shown: " + folder);
    if (!tell) return plat::OpenURL("file://" + folder) ? 0 : -1;
    return Help_OpenOnDesktop("file://" + folder, folder, 3837, folder) ? 0 : -1;
}

// A missing key and a name longer than 200 bytes both give an empty name.
std::string FILE_CompanionUtilityName() {
    std::string name;
    if (!plat::BundleInfoString("DWGUtilityName", name) || name.size() > 200) return {};
    return name;
}

std::string FILE_CompanionUtility() { return plat::FindProgram(FILE_CompanionUtilityName()); }

int FILE_LaunchQuillport() {
    const std::string name = FILE_CompanionUtilityName();
    const std::string program = plat::FindProgram(name);
    if (program.empty()) {
        // Here the second argument is the program's name and the third the headline, so the two
        // read in the opposite order on screen.
        MessageBox(hwndDraw, name.c_str(), "Not installed:", 0x8081);  // the headline, then the program's name
        return 0;
    }
    plat::LogLine("Companion started: " + program);
    if (plat::LaunchProgram(program)) return 1;
    MessageBox(hwndDraw, name.c_str(), "Could not be started:", 0x8081);
    return 0;
}

// Items are recognised by their command code rather than by position, so the menu can be
// rearranged freely. The loop goes on after a match and relabels further items with the same code;
// a null menu makes it end at once.
void FILE_ShowCompanionUtilityInMenu(plat::Menu* menu) {
    const uint32_t code = plat::FourCC("oDWG");
    for (int i = 0; menu && i < plat::MenuItemCount(menu); ++i)
        if (plat::MenuItemAt(menu, i).command == code) {
            const std::string name = FILE_CompanionUtilityName();
            plat::SetMenuItemText(menu, i, FILE_CompanionUtility().empty() ? name + " Is Not Installed"
                                                                          : "Open in " + name + "\u2026");
        }
}

void CRASH_OpenDefaultMail() {
    // The subject takes the question mark as the first parameter, so that the optional copy
    // address and the body can both follow with an ampersand, whether or not there is a copy
    // address.
    std::string url = "mailto:" + percent(setting("CrashReportTo")) + "?subject=" + percent("Crash Vornik");
    const std::string cc = setting("CrashReportCc");
    if (!cc.empty()) url += "&cc=" + percent(cc);
    url += "&body=" + percent(kLinkBody);
    plat::LogLine("Mail link opened");
    if (!plat::OpenURL(url))
        Help_SayNoMailProgram(plat::CrashReportsFolder());
}

void CRASH_OnStart() {
    if (CRASH_GetCrashLogFilesCount() <= 0) return;  // none, or the folder cannot be read
    std::vector<std::string> reports = CRASH_GetCrashLogFiles();
    if (reports.empty()) return;
    plat::LogLine("Crash reports found: " + std::to_string(reports.size()));
    std::string explanation = LS(904);
    // Only the first ^0 is replaced, its two characters giving way to the count: with 3 reports it
    // becomes 3. A text without the mark is shown unchanged.
    const size_t at = explanation.find("^0");
    if (at != std::string::npos) explanation.replace(at, 2, std::to_string(reports.size()));
    std::string question = LS(905);
    // Only the answers 2 and 3 are told apart below; any other value goes on to move the reports
    // and open the composer.
    const int answer = MessageBox(hwndDraw, explanation.c_str(), question.c_str(), 3232);
    if (answer == 2) return;  // asked again at the next start
    if (answer == 3) {
        FILE_OpenFolder(1199);
        CRASH_OpenDefaultMail();
        return;
    }
    // The reports go to a folder of their own, where the composer finds them and the next start does not count
    // them; nothing is sent unless the user sends the message.
    const std::string reported = plat::CrashReportsFolder() + "/" + kReported;
    plat::MakeFolder(reported, 0700);
    std::vector<std::string> attached;
    for (const std::string& r : reports) {
        // Only the part after the last slash is kept, so the report has the same file name in its
        // new folder. One that cannot be moved is not attached and stays where the next start
        // finds it again.
        const std::string to = reported + "/" + r.substr(r.rfind('/') + 1);
        if (plat::FileRename(r, to) == 0) attached.push_back(to);
    }
    const char* body =
        "Vornik crash report.\n\nPlease describe exactly what led to the crash,\n"
        "and attach a zipped copy of your project.\n\nThank you for your help.\n\n\n";
    // The test for an empty list comes first, so the composer is not opened when no report could
    // be moved.
    if (attached.empty() ||
        !plat::ComposeMail(setting("CrashReportTo"), setting("CrashReportCc"), "Vornik Crash Report", body, attached)) {
        plat::LogLine("No mail composer: the crash reports folder is shown instead");
        FILE_OpenFolder(1199);
        return;
    }
    plat::LogLine("Mail composer opened with " + std::to_string(attached.size()) + " crash reports");
}

namespace {

int32_t openFolder(COMMANDCALL& call) {
    // The gate comes before any action, so that a mere query of the state opens no folder and no
    // mail.
    if (Command_Gate(call, 0)) return call.state;
    // Reporting a crash shows the reports' folder beside the message; the message's own alert names the folder.
    FILE_OpenFolder(call.id == 1200 ? 1199 : call.id, call.id != 1200);
    if (call.id == 1200) CRASH_OpenDefaultMail();
    return Command_Finish(call, CommandOutcome::Acted);
}

// 1165: the companion drawing-exchange program started; disabled while it is not installed.
int32_t companionUtility(COMMANDCALL& call) {
    // The search for the program runs at every query, so the command becomes available once the
    // program is installed, without a restart of this one.
    const int32_t own = Command_ToolsGate() | Command_PaperGate() | (FILE_CompanionUtility().empty() ? kCmdDisabled : 0);
    if (Command_Gate(call, own)) return call.state;
    FILE_LaunchQuillport();
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void Command_InstallCrashHandlers() {
    // One handler serves all five identifiers and tells them apart by call.id.
    for (int id : {1196, 1197, 1198, 1199, 1200}) Command_SetHandler(id, openFolder);
    Command_SetHandler(1165, companionUtility);
}
