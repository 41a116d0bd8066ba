// The check for the program's own crash reports at start-up, and the folders that the program shows on the desktop.
#pragma once

#include <string>
#include <vector>

// The crash reports of this program in the crash reports folder: the plain, visible files whose name holds
// "Vornik ". An unreachable folder gives none.
std::vector<std::string> CRASH_GetCrashLogFiles();
int CRASH_GetCrashLogFilesCount();  // -1 when the folder cannot be read
// The question at start-up when there are reports: write to support with them attached (in the desktop's mail
// composer, which the user sends or not), not now (asked again at the next start), or show them.
void CRASH_OnStart();
// The folder and a plain e-mail link to support (without attachments).
void CRASH_OpenDefaultMail();
// Shows a folder on the desktop: 1196 the program's support folder, 1197 the user's data folder that holds it, 1198 its
// settings folder, 1199 the crash reports folder; any other value the support folder. With `tell`, a desktop that
// cannot show folders is told of.
int FILE_OpenFolder(int which, bool tell = true);
// The companion drawing-exchange program: its name in the bundle's information, where it is installed (empty when
// it is not), and started (a message over the drawing window when it is not installed or does not start; 1 when
// started). The File menu's item names it, or says that it is not installed.
std::string FILE_CompanionUtilityName();
std::string FILE_CompanionUtility();
int FILE_LaunchQuillport();
namespace plat { struct Menu; }
void FILE_ShowCompanionUtilityInMenu(plat::Menu* menu);

void Command_InstallCrashHandlers();  // 1165 and 1196 to 1200
