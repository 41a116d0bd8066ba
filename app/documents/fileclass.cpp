#include "documents/fileclass.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/text.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// The file's name as the user wrote it, whatever its letters.
std::string Quoted(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return "\"" + plat::PathDisplayText(slash == std::string::npos ? path : path.substr(slash + 1)) + "\"";
}

// The message goes out in UTF-8, so that a name of any letters reaches the user as it is.
void Tell(const std::string& textUtf8, const char* title)
{
    plat::AlertSpec alert = MessageBox_Spec("", title, 161);
    alert.explanation = textUtf8;
    alert.owner = hwndMain;
    plat::RunAlert(alert);
}

// What the chunks of a native document (plain, or compressed) say of it; NotNative for any other file.
NatifFraming FramingOf(const std::string& pathUtf8)
{
    if (!Natif_AcceptPath(pathUtf8) && !Natif_ZipAcceptPath(pathUtf8))
        return NatifFraming::NotNative;
    return Natif_FramingOfPath(pathUtf8);
}

bool TooLarge(const std::string& pathUtf8) { return plat::PlainFileSize(pathUtf8) > int64_t(plat::kWholeFileLimit); }

// Why a file cannot be read at all (no permission to read it, a disk error): 0 when it can be, or is not there.
int16_t ReadFailure(const std::string& pathUtf8)
{
    int16_t err = 0;
    plat::FileHandle h = plat::FileOpen(pathUtf8, plat::OpenMode::Read, &err);
    if (h) {
        plat::FileClose(h);
        return 0;
    }
    return err == plat::kErrNotFound || err == plat::kErrDirNotFound ? 0 : err;
}

}  // namespace

std::string File_NotAFileOfDocuments(const std::string& pathUtf8)
{
    struct stat st {};
    if (::stat(pathUtf8.c_str(), &st) != 0)
        return errno == ELOOP ? "a loop of links (each leads to the next and none to a file)" : std::string();
    if (S_ISREG(st.st_mode))
        return std::string();
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISFIFO(st.st_mode))
        return "a pipe";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "a device";
}

bool File_NamesNothing(const std::string& pathUtf8)
{
    struct stat st {};
    return ::lstat(pathUtf8.c_str(), &st) != 0;
}

bool File_RefusedBeforeReading(const std::string& pathUtf8, const char* verb)
{
    if (File_NotAFileOfDocuments(pathUtf8).empty() && !TooLarge(pathUtf8) && !ReadFailure(pathUtf8))
        return false;
    File_NotADocumentAlert(pathUtf8, verb);
    return true;
}

std::string File_FaultText(NatifFraming fault)
{
    switch (fault) {
        case NatifFraming::CutShort: return "is cut short: the file ends before the document does.";
        case NatifFraming::DamagedLength: return "is damaged: the length it gives of itself cannot be a document's.";
        case NatifFraming::DamagedChunks: return "is damaged: part of it is not made of a document's chunks.";
        case NatifFraming::DamagedStream: return "is damaged: its compressed data does not expand to a document.";
        default: return "is not a document: no reader of the program accepts it.";
    }
}

const char* File_FaultTitle(NatifFraming fault)
{
    return fault == NatifFraming::CutShort ? "Document cut short" : Natif_IsDamage(fault) ? "Damaged document" : LS(142);
}

void File_FaultAlert(const std::string& pathUtf8, NatifFraming fault, const char* verb)
{
    Tell(Quoted(pathUtf8) + " " + File_FaultText(fault) + " It was not " + verb + ".", File_FaultTitle(fault));
}

void File_NotADocumentAlert(const std::string& pathUtf8, const char* verb)
{
    const std::string what = File_NotAFileOfDocuments(pathUtf8);
    const std::string notDone = std::string(" It was not ") + verb + ".";
    if (what.empty() && TooLarge(pathUtf8)) {
        // A document is read whole into memory, at most the 2 GB the program's 32-bit sizes hold.
        Tell(Quoted(pathUtf8) + " is larger than 2 GB, the most a document can hold." + notDone, "Document too large");
        return;
    }
    const int16_t failure = what.empty() ? ReadFailure(pathUtf8) : 0;
    std::string why;
    if (File_NamesNothing(pathUtf8))
        why = " cannot be found: there is no file of that name.";
    else if (!what.empty())
        why = " is not a file of documents: it is " + what + ".";
    else if (failure)
        why = " was not " + std::string(verb) + ". " + plat::ReadFailureText(failure);
    else if (plat::PlainFileSize(pathUtf8) == 0)
        why = " is empty: it holds no document.";
    else if (const NatifFraming fault = FramingOf(pathUtf8);
             fault == NatifFraming::CutShort || Natif_IsDamage(fault))
        return File_FaultAlert(pathUtf8, fault, verb);
    else
        why = " is not a document: no reader of the program accepts it.";
    Tell(Quoted(pathUtf8) + why + (failure ? "" : notDone), LS(142));
}
