#include "documents/autosave.h"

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
#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"

char szAutoSaveRootFileName[256] = "";

namespace {

bool bNoReentry = false;

std::string Utf8(const char* s) { return plat::MacRomanToUtf8(s ? s : ""); }
std::string MacRoman(const std::string& utf8)
{
    std::string out;
    plat::Utf8ToMacRoman(utf8, out);
    return out;
}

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
    FSRef parent{};
    std::snprintf(parent.path, sizeof parent.path, "%s", FolderOf(path).c_str());
    return UTIL_MakeFSSPEC(&parent, MacRoman(NameOf(path)).c_str(), spec);
}

const uint32_t kVersionType = plat::FourCC("VRSV"), kVersionCreator = plat::FourCC("Mzlv");

}  // namespace

bool File_AutoSaveReady()
{
    return File_NeedToBeSaved() == 1 && !bInteractive && plat::IsApplicationActive();
}

int File_AutoSave()
{
    if (bNoReentry)
        return 1;
    bNoReentry = true;
    if (szAutoSaveFileName[0])
        iAutoSaveCurIndex = iAutoSaveCurIndex >= iAutoSaveNbFiles ? 1 : iAutoSaveCurIndex + 1;
    std::string folder;
    if (!szAutoSaveFileName[0]) {
        Sound(9);
        plat::FileDialogSpec spec;
        spec.save = true;
        spec.prompt = Utf8(LS(4));
        spec.proposedName = Utf8(LS(123)) + "vrzz";
        spec.kinds = {{Utf8(LS(133)), {"vrzz"}}};
        if (std::strcmp(szCurFileName, LS(3)) != 0)
            spec.directory = FolderOf(Utf8(szCurFileName));
        plat::FileDialogResult r = plat::RunFileDialog(spec);
        if (!r.accepted) {
            bNoReentry = false;
            return 0;
        }
        std::snprintf(szAutoSaveRootFileName, sizeof szAutoSaveRootFileName, "%s", MacRoman(NameOf(r.path)).c_str());
        folder = FolderOf(r.path);
    } else {
        folder = FolderOf(Utf8(szAutoSaveFileName));
    }
    char name[300];
    std::snprintf(name, sizeof name, "%2i - %s", iAutoSaveCurIndex, szAutoSaveRootFileName);
    std::string path = folder + "/" + Utf8(name);
    std::snprintf(szAutoSaveFileName, sizeof szAutoSaveFileName, "%s", MacRoman(path).c_str());
    if (std::strcmp(szAutoSaveFileName, szCurFileName) == 0 && MessageBox(nullptr, LS(124), LS(4), 0x42) == 2) {
        szAutoSaveFileName[0] = 0;
        bNoReentry = false;
        return 0;
    }
    Hourglass(1, 1);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, name, 0, &COLOR_TIPYELLOW, 0, nullptr);
    HWND box = MessageBlackBox(1, hwndMain, LS(4), name);
    if (bSoundWhileAutoSaving)
        Sound(9);
    // The whole document goes into the autosave, every chunk, so that opening it gives the document back.
    FSSPEC spec;
    int ok = MakeSpec(path, &spec) ? Natif_FileZipSave(&spec, nullptr, 0) : 0;
    if (ok != 1) {
        Sound(1);
        SBAR_Action(SBAR_SETTEXT, 3, LS(5), 0, nullptr, 0, nullptr);
    } else {
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
        Natif_AddPreview(&ref, 1, 1);
    }
    MessageBlackBox(0, box, nullptr, nullptr);
    Hourglass(0, 1);
    bNoReentry = false;
    return 1;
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
    std::string path = Utf8(szCurFileName);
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
