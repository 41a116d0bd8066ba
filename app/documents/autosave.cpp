#include "documents/autosave.h"
#include "documents/docguard.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <vector>

#include "documents/filecmds.h"
#include "documents/filestate.h"
#include "documents/natifzip.h"
#include "documents/preview.h"
#include "documents/recovery.h"
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"

char szAutoSaveRootFileName[256] = "";
std::string szAutoSaveFolder;

namespace {

bool bNoReentry = false;

std::string Utf8(const char* s) { return plat::MacRomanToUtf8(s ? s : ""); }
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}
std::string NameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
bool IsFile(const std::string& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeSpec(const std::string& path, FSSPEC* spec)
{
    return UTIL_PathToFSSPEC(path, spec);
}

const uint32_t kVersionType = plat::FourCC("VRSV"), kVersionCreator = plat::FourCC("Mzlv");

}  // namespace

std::string File_AutoSaveFolder()
{
    // The folder the user chose, while it is there; else the program's own, in the user's data folder.
    if (!szAutoSaveFolder.empty() && plat::IsFolder(szAutoSaveFolder))
        return szAutoSaveFolder;
    const std::string support = plat::SupportFolder();
    if (support.empty())
        return {};
    const std::string folder = support + "/Autosave";
    if (!plat::IsFolder(folder))
        plat::MakeFolder(folder, 0700);
    return plat::IsFolder(folder) ? folder : std::string();
}

void File_SetAutoSaveFolder(const std::string& folderUtf8)
{
    const std::string own = plat::SupportFolder().empty() ? std::string() : plat::SupportFolder() + "/Autosave";
    const std::string chosen = folderUtf8 == own ? std::string() : folderUtf8;
    if (chosen == szAutoSaveFolder)
        return;
    szAutoSaveFolder = chosen;
    szAutoSaveFileName[0] = 0;  // the next copy begins a ring in the new folder
}

bool File_AutoSaveReady()
{
    return File_NeedToBeSaved() == 1 && !bInteractive && plat::IsApplicationActive();
}

namespace {

bool Untitled() { return std::strcmp(szCurFileName, LS(3)) == 0; }

// The document's name as the user knows it, and without its extension.
std::string DocumentName() { return Untitled() ? Utf8(LS(3)) : plat::PathDisplayText(NameOf(szCurFileName)); }
std::string DocumentBase()
{
    std::string name = DocumentName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
std::string DocumentPath() { return Untitled() ? std::string() : std::string(szCurFileName); }

// A name of the user's becomes a file name: no separator, no leading dot or blank.
std::string CleanName(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0')
            c = '-';
    while (!name.empty() && (name[0] == '.' || name[0] == ' '))
        name.erase(0, 1);
    return name.empty() ? "Autosave" : name;
}

// Ring file `index` of the root: "1 - Autosave of House.vrzz".
std::string RingPath(const std::string& folder, int index)
{
    char name[300];
    std::snprintf(name, sizeof name, "%i - %s", index, szAutoSaveRootFileName);
    return folder + "/" + name;
}

int NextIndex(int index) { return index >= iAutoSaveNbFiles ? 1 : index + 1; }

// The ring's root for the open document, "Autosave of House.vrzz", short enough that "NN - " and the root make a
// file name the disk takes (255 bytes), cut between two characters.
std::string RootName()
{
    const std::string prefix = Utf8(LS(123)), ext = ".vrzz";
    std::string base = CleanName(DocumentBase());
    const size_t room = 255 - 5 - std::min<size_t>(prefix.size() + ext.size(), 200);
    if (base.size() > room) {
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    return prefix + base + ext;
}

// The first copy of a session comes after the newest ring file already there, so that a copy of an earlier
// session is the last one written over.
int FirstIndex(const std::string& folder)
{
    int newest = 0;
    time_t newestTime = 0;
    for (int i = 1; i <= iAutoSaveNbFiles; ++i) {
        struct stat st {};
        if (::stat(RingPath(folder, i).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime >= newestTime) {
            newest = i;
            newestTime = st.st_mtime;
        }
    }
    return newest ? NextIndex(newest) : 1;
}

// A copy kept in the recovery folder, where no ring can take it (no autosave folder chosen, or every file of the
// ring holds another session's work not recovered yet).
std::string RecoveryCopyPath()
{
    const std::string folder = Recovery_Folder();
    if (folder.empty())
        return {};
    const std::string base = CleanName(DocumentBase());
    std::string path = folder + "/" + base + ".vrzz";
    for (int n = 2; (IsFile(path) && Recovery_IsProtected(path)) && n < 1000; ++n)
        path = folder + "/" + base + " " + std::to_string(n) + ".vrzz";
    return path;
}

// The next file of the ring that holds no other session's unrecovered work and is not the open document (a copy
// opened to go on with the work), advancing the index; the recovery folder when none is left.
std::string NextRingPath(const std::string& folder)
{
    for (int tries = 0; tries < iAutoSaveNbFiles; ++tries) {
        const std::string path = RingPath(folder, iAutoSaveCurIndex);
        const bool open = path == szCurFileName;
        if (!open && !Recovery_IsProtected(path))
            return path;
        plat::LogLine(open ? "Autosave keeps the open document: " + path : "Autosave keeps another session's copy: " + path);
        iAutoSaveCurIndex = NextIndex(iAutoSaveCurIndex);
    }
    return RecoveryCopyPath();
}

// Writes the copy and names it in the session's record. 1 on success; on failure OSErrLast holds the error.
int WriteCopy(const std::string& path)
{
    FSSPEC spec;
    OSErrLast = 0;
    // The whole document goes into the copy, every chunk, so that opening it gives the document back.
    if (!MakeSpec(path, &spec) || Natif_FileZipSave(&spec, nullptr, 0) != 1)
        return 0;
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    Natif_AddPreview(&ref, 1, 1);
    // The copy tells whose work it keeps, should its record be lost.
    Recovery_MarkCopy(path, DocumentPath());
    Recovery_Note(DocumentPath(), path);
    return 1;
}

}  // namespace

int File_AutoSave()
{
    if (bNoReentry)
        return 1;
    bNoReentry = true;
    std::string folder;
    if (szAutoSaveFileName[0]) {
        iAutoSaveCurIndex = NextIndex(iAutoSaveCurIndex);
        folder = FolderOf(szAutoSaveFileName);
    } else {
        // The copies go to the folder of the preferences, under a name made from the document's: nothing is asked
        // in the middle of the work.
        folder = File_AutoSaveFolder();
        std::snprintf(szAutoSaveRootFileName, sizeof szAutoSaveRootFileName, "%s", RootName().c_str());
        iAutoSaveCurIndex = FirstIndex(folder);
    }
    std::string path = folder.empty() ? RecoveryCopyPath() : NextRingPath(folder);
    if (path.empty()) {
        bNoReentry = false;
        return 0;
    }
    if (!folder.empty())
        std::snprintf(szAutoSaveFileName, sizeof szAutoSaveFileName, "%s", RingPath(folder, iAutoSaveCurIndex).c_str());
    const std::string name = plat::PathDisplayText(NameOf(path));
    Hourglass(1, 1);
    SBAR_Action(SBAR_BACKCOLOR, 3, nullptr, 0, &COLOR_TIPYELLOW, 0, nullptr);
    SBAR_SetPaneTextUtf8(3, name);
    HWND box = MessageBlackBoxText(1, hwndMain, Utf8(LS(4)), name);
    if (bSoundWhileAutoSaving)
        Sound(9);
    const int ok = WriteCopy(path);
    if (ok == 1 && path == szCurFileName)
        DocGuard_NoteOnDisk(path);  // written over the document by the user's leave: its own save, not another's
    const int16_t err = OSErrLast;
    MessageBlackBox(0, box, nullptr, nullptr);
    Hourglass(0, 1);
    if (ok != 1) {
        // Told once the autosave's own box has gone, so that the alert is never under it.
        Sound(1);
        SBAR_Action(SBAR_SETTEXT, 3, LS(5), 0, nullptr, 0, nullptr);
        if (UTIL_WriteFailedAlert(hwndMain, "The autosave of \u201c" + DocumentName() + "\u201d could not be written",
                                  err, "Your document is still open, with all its changes. Save it elsewhere with "
                                       "Save As\u2026, or choose another autosave folder in the preferences.",
                                  true))
            File_SaveAs(0, 1);
        else
            szAutoSaveFileName[0] = 0;  // the next autosave begins its ring again
    }
    bNoReentry = false;
    return 1;
}

int File_WriteRecoveryCopy()
{
    if (bNoReentry)
        return 0;
    bNoReentry = true;
    std::string path;
    if (szAutoSaveFileName[0]) {
        iAutoSaveCurIndex = NextIndex(iAutoSaveCurIndex);
        path = NextRingPath(FolderOf(szAutoSaveFileName));
    }
    // The ring's folder may be gone or full: the recovery folder takes the copy then.
    int ok = !path.empty() && path != szCurFileName && WriteCopy(path);
    if (!ok) {
        path = RecoveryCopyPath();
        ok = !path.empty() && WriteCopy(path);
    }
    plat::LogLine(ok ? "Recovery copy written: " + path : std::string("No recovery copy could be written"));
    bNoReentry = false;
    return ok;
}

void FILE_GetRootNameFromVersionName(char* name)
{
    char* open = std::strchr(name, '(');
    if (!open)
        return;
    char* close = std::strchr(open, ')');
    std::string tail = close ? close + 1 : "";
    char* cut = open;
    if (cut > name && cut[-1] == ' ')
        --cut;
    std::strcpy(cut, tail.c_str());
}

int File_PushFileToVersionFolder(std::string* path)
{
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    char date[40];
    std::strftime(date, sizeof date, "%y-%m-%d %H.%M.%S", std::localtime(&st.st_mtime));
    std::string name = NameOf(*path), base = name, ext;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        ext = name.substr(dot + 1);
    }
    if (ext == "vrxx")
        ext = "vrxv";
    else if (ext == "vrzz")
        ext = "vrzv";
    std::string versions = FolderOf(*path) + "/" + Utf8(szVersionFolder[0] ? szVersionFolder : "Versions");
    ::mkdir(versions.c_str(), 0777);
    std::string suffix = ext.empty() ? "" : "." + ext;
    std::string target = versions + "/" + base + " (" + date + ")" + suffix;
    // Two versions of the same second: the later one is numbered, never written over the earlier.
    struct stat taken {};
    for (int n = 2; ::lstat(target.c_str(), &taken) == 0 && n < 1000; ++n)
        target = versions + "/" + base + " (" + date + " " + std::to_string(n) + ")" + suffix;
    if (::lstat(target.c_str(), &taken) == 0 || std::rename(path->c_str(), target.c_str()) != 0)
        return 0;
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", target.c_str());
    SetCreatorAndFileType(&ref, kVersionCreator, kVersionType);
    *path = target;
    return 1;
}

std::vector<std::string> File_GetVersions(const std::string& documentFolder)
{
    std::vector<std::string> out;
    std::string versions = documentFolder + "/" + Utf8(szVersionFolder[0] ? szVersionFolder : "Versions");
    DIR* dir = ::opendir(versions.c_str());
    if (!dir)
        return out;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::string p = versions + "/" + e->d_name;
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", p.c_str());
        uint32_t creator = 0, type = 0;
        // Version files are known by their codes; where the file system keeps none, by their name's form.
        bool coded = GetCreatorAndFileType(&ref, &creator, &type);
        bool named = std::strchr(e->d_name, '(') && std::strchr(e->d_name, ')');
        if (IsFile(p) && ((coded && creator == kVersionCreator && type == kVersionType) || (!coded && named)))
            out.push_back(p);
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

int File_SaveVersion()
{
    if (std::strcmp(szCurFileName, LS(3)) == 0 || bDocMustBeSavedAsNatif)
        return File_SaveAs(0, 1);
    std::string path = szCurFileName;
    if (!IsFile(path))
        return File_Save();
    std::string moved = path;
    if (!File_PushFileToVersionFolder(&moved)) {
        MessageBox(hwndMain, LS(827), LS(824), 161);
        return 0;
    }
    int ok = File_Save();
    if (ok != 1) {
        // The save failed: the previous file goes back where it was, so the document is not left without a file.
        std::rename(moved.c_str(), path.c_str());
    }
    return ok;
}

void File_InstallTimers()
{
    pfnAutoSaveReady = File_AutoSaveReady;
    TIMER_SetAction(1, [](int, HWND) { File_AutoSave(); });
    TIMER_SetAction(10, [](int, HWND) { File_AutoSave(); });
}
