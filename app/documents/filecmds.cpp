#include "documents/filecmds.h"
#include "panels/linestyle.h"
#include "panels/dimfonts.h"
#include "panels/notebook.h"
#include "panels/palette.h"

#include "panels/userscale.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "dimensions/motif.h"
#include "documents/chunkio.h"
#include "documents/fileclass.h"
#include "documents/docguard.h"
#include "documents/filestate.h"
#include "documents/natif.h"
#include "documents/natifmac.h"
#include "documents/natifnt.h"
#include "documents/natifzip.h"
#include "documents/preview.h"
#include "documents/recovery.h"
#include "drawing/drawwin.h"
#include "view/objcheck.h"
#include "exchange/eps.h"
#include "exchange/gsi.h"
#include "exchange/obj.h"
#include "exchange/picture.h"
#include "exchange/stl.h"
#include "exchange/textfile.h"
#include "managers/objectbloctab.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "platform/alerts.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "managers/imagepool.h"
#include "dimensions/cotimage.h"
#include "shell/run.h"
#include "shell/variables.h"
#include "view/extrema.h"
#include "view/fold.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/layout.h"
#include "viewpoints/pov.h"
#include "viewpoints/povimage.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "drawing/editline.h"
#include "drawing/snapframe.h"
#include "shell/worksession.h"

uint8_t bDocMustBeSavedAsNatif = 0;
uint8_t bAddPreviewToNativDoc = 1, bCollectImagesWhenSave = 0, bCreateProjectFolderWhenSave = 0;
uint8_t bQuitForbidden = 0;
uint8_t bAutoSave = 1;
int iQuitRecursiveLevel = 0;
uint32_t gCurrentTypeM = plat::FourCC("YMDL"), gCurrentCreatorM = plat::FourCC("Mzlt");
uint32_t gCurrentType = plat::FourCC("YMDL"), gCurrentCreator = plat::FourCC("Mzlt");

namespace {

constexpr uint32_t K(const char (&s)[5]) { return plat::FourCC(s); }
const uint32_t kMzlt = K("Mzlt"), kAny = kKindAnyCreator;

// The kinds of documents and files, with their items in the Open and Save As popups (-1: not offered there). The
// hand-overs to the companion drawing-exchange utilities (DWG, IFC) have no Linux build: their rows are kept for the
// names and extensions, and the popups leave them out.
const DOCKINDINFO kKinds[] = {
    {K("YMDL"), kMzlt, 0, 0, 132, "vrxx vrx", ".vrxx"},
    {K("YZDL"), kMzlt, 1, 1, 133, "vrzz vrz", ".vrzz"},
    {K("TEXT"), kAny, 2, 2, 134, "txt", ".txt"},
    {K("CMDL"), K("QZR1"), 3, -1, 135, "vrk", ".vrk"},
    {K("WMDL"), kAny, 4, -1, 136, "vrw", ".vrw"},
    {K("GEOM"), kAny, 5, -1, 138, "geo txt srv", ".geo"},
    {K("TOBJ"), kAny, 6, -1, 722, "obj", ""},
    {K("GSI_"), kAny, 7, 7, 723, "gsi", ".gsi"},
    {K("PICT"), kAny, -1, 9, 137, "", ".png"},
    {K("EPSF"), kAny, -1, 8, 141, "", ".eps"},
    {K("STL_"), kAny, -1, 5, 696, "", ".stl"},
    {K("OBJ_"), kAny, -1, 6, 722, "", ".obj"},
    {K("DWG_"), kAny, -1, -1, 139, "", ".vrxx"},
    {K("IFC_"), kAny, -1, -1, 920, "", ".vrxx"},
    {K("DXF "), kAny, -1, -1, 0, "", ".dxf"},
    {K("ALL_"), 0, 9, -1, 897, "", ""},
    {K("XMDL"), kMzlt, -1, -1, 0, "", ".vrx"},
    {K("XZDL"), kMzlt, -1, -1, 0, "", ".vrz"},
};

// The extensions a kind is saved under, without their point: an image takes the extension of the picture format
// chosen in its options dialog (the vector picture or one of the bitmap formats); any other kind its own.
std::vector<std::string> SaveExtensions(const DOCKINDINFO& k)
{
    if (k.type == K("PICT"))
        return {"png", "pdf", "jpg", "jpeg", "tif", "tiff", "bmp", "psd", "sgi", "tga"};
    const char* e = k.saveExtension[0] == '.' ? k.saveExtension + 1 : k.saveExtension;
    return {e};
}

bool SameKind(uint32_t a, uint32_t b) { return (a & ~0x01000000u) == (b & ~0x01000000u); }

std::string Utf8(const char* macRoman) { return plat::MacRomanToUtf8(macRoman ? macRoman : ""); }

bool IsUntitled() { return std::strcmp(szCurFileName, LS(3)) == 0; }

// The document was opened read-only because another program has it open: Save asks for another place.
bool gOpenReadOnly = false;

// The lock beside the open document follows its name: held while it is a document saved in its place.
void FollowDocument()
{
    DocGuard_Hold(IsUntitled() || bDocMustBeSavedAsNatif || gOpenReadOnly ? std::string() : std::string(szCurFileName));
}

// The file name part of a path (after its last '/').
std::string FileNameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// The file name of a path as the user wrote it (a path is the file system's bytes).
std::string Shown(const std::string& path) { return plat::PathDisplayText(FileNameOf(path)); }

// A message about a file, in UTF-8 (the file's name may hold any letter), with the caption of the string table.
void TellAboutFile(const std::string& textUtf8, const char* captionMacRoman)
{
    plat::AlertSpec alert = MessageBox_Spec("", captionMacRoman, 161);
    alert.explanation = textUtf8;
    alert.owner = hwndMain;
    plat::RunAlert(alert);
}

bool MakeRef(const std::string& pathUtf8, FSRef* ref)
{
    *ref = FSRef{};
    if (pathUtf8.size() >= sizeof ref->path)
        return false;
    std::snprintf(ref->path, sizeof ref->path, "%s", pathUtf8.c_str());
    return true;
}

bool MakeSpec(const std::string& pathUtf8, FSSPEC* spec)
{
    return UTIL_PathToFSSPEC(pathUtf8, spec);
}

// A document saved again under its own name in the folder of its own project: no project folder inside it.
bool InOwnProjectFolder(const std::string& chosen)
{
    if (IsUntitled() || bDocMustBeSavedAsNatif)
        return false;
    const std::string current(szCurFileName);
    return FileNameOf(FolderOf(chosen)) == FileNameOf(FolderOf(current)) && FileNameOf(chosen) == FileNameOf(current);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void SetCurrentName(const std::string& pathUtf8)
{
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", pathUtf8.c_str());
    Model_SetWindowTitle();
}

// ---- readers

// A reader answers 1 when it read the file, 0 when it did not, -1 when it took the file for its own and told the
// user why it could not read it.
using Reader = int (*)(const FSRef*);
using Acceptor = bool (*)(const FSRef*);

bool NatifAccept(const FSRef* r) { return Natif_Accept(r) != 0; }
bool NatifZipAccept(const FSRef* r) { return Natif_ZipAccept(r) != 0; }
bool NatifNTAccept(const FSRef* r) { return NatifNT_Accept(r) != 0; }
bool NatifMACAccept(const FSRef* r) { return NatifMAC_Accept(r) != 0; }

struct Probe {
    Acceptor accept;
    Reader read;
    uint32_t kind;
    bool mustSaveAsNatif;
};
// The content probe, in its order: the first reader whose test accepts the file and that reads it wins.
const Probe kProbes[] = {
    {NatifAccept, Natif_FileLoad, K("YMDL"), false},
    {NatifZipAccept, Natif_FileZipLoad, K("YZDL"), false},
    {NatifMACAccept, NatifMAC_FileLoad, K("CMDL"), true},
    {NatifNTAccept, NatifNT_FileLoad, K("WMDL"), true},
    {Txt_AcceptGeo, Txt_ReadGeo, K("GEOM"), true},
    {Txt_Accept, Txt_Read, K("TEXT"), true},
    {Txt_AcceptTrimble, Txt_ReadTrimble, K("TOBJ"), true},
    {GSI_Accept, GSI_Read, K("TEXT"), true},
};

// The reader of a kind chosen in a panel or kept by the recent list; null sends the file to the content probe.
Reader ReaderOfKind(uint32_t type, uint32_t creator)
{
    if (SameKind(type, K("XMDL")) && creator == kMzlt)
        return Natif_FileLoad;
    if (SameKind(type, K("XZDL")) && creator == kMzlt)
        return Natif_FileZipLoad;
    if (type == K("CMDL") && creator == K("QZR1"))
        return NatifMAC_FileLoad;
    if (creator == kAny) {
        if (type == K("WMDL"))
            return NatifNT_FileLoad;
        if (type == K("TEXT"))
            return Txt_Read;
        if (type == K("GEOM"))
            return Txt_ReadGeo;
        if (type == K("TOBJ"))
            return Txt_ReadTrimble;
        if (type == K("GSI_"))
            return GSI_Read;
    }
    return nullptr;
}

// A document written to memory up to a size, and past it to a file without a name in the private undo folder, on
// disk. Where that file cannot be had, everything stays in memory.
class SPILLSINK : public DOCSINK {
 public:
    // The memory part is had at once, at its largest: its pages count only once written, and growing it would
    // hold its old bytes and their copy together.
    explicit SPILLSINK(size_t spillFrom) : spillFrom_(spillFrom) { memory_.bytes.reserve(spillFrom); }
    SPILLSINK(const SPILLSINK&) = delete;
    SPILLSINK& operator=(const SPILLSINK&) = delete;
    ~SPILLSINK() override
    {
        disk_.reset();
        if (file_)
            plat::FileClose(file_);
    }
    bool Write(const void* data, size_t size) override
    {
        if (!disk_ && !refused_ && memory_.Position() + size > spillFrom_)
            Spill();
        DOCSINK& to = disk_ ? static_cast<DOCSINK&>(*disk_) : memory_;
        const bool ok = to.Write(data, size);
        if (!ok)
            err = to.err;
        return ok;
    }
    bool PatchBE32(uint64_t position, uint32_t value) override
    {
        return disk_ ? disk_->PatchBE32(position, value) : memory_.PatchBE32(position, value);
    }
    uint64_t Position() const override { return disk_ ? disk_->Position() : memory_.Position(); }
    bool OnDisk() const { return disk_ != nullptr; }
    // The end of the writing: the file's bytes flushed and synced to the disk (nothing to do in memory).
    bool Finish() { return !disk_ || (disk_->Flush() && plat::FileSync(file_)); }
    plat::FileHandle TakeFile()
    {
        disk_.reset();
        const plat::FileHandle h = file_;
        file_ = 0;
        return h;
    }
    std::vector<uint8_t> TakeBytes() { return std::move(memory_.bytes); }

 private:
    void Spill()
    {
        int16_t e = 0;
        file_ = plat::FileCreateAnonymousIn(plat::UndoFolder(), &e);
        if (file_) {
            disk_ = std::make_unique<FILESINK>(file_);
            if (disk_->Write(memory_.bytes.data(), memory_.bytes.size())) {
                std::vector<uint8_t>().swap(memory_.bytes);
                return;
            }
            disk_.reset();
            plat::FileClose(file_);
            file_ = 0;
        }
        refused_ = true;
    }

    size_t spillFrom_;
    MEMSINK memory_;
    plat::FileHandle file_ = 0;
    std::unique_ptr<FILESINK> disk_;
    bool refused_ = false;
};

// The document as it stands, kept while another file is tried, so that a failed open gives it back. A large one
// is written to a file without a name in the private undo folder, on disk, so that the document being read never
// shares memory with a copy of the one it replaces; the file goes when the snapshot does, even if the program
// stops, and counts only once the system says its bytes are on the disk (a write the system only fails later
// would otherwise read back as something else). A small document, or one whose file cannot be made, written or
// synced (a full disk, a folder whose system has no unnamed files), is held in memory, as the open document must
// never be lost.
struct Snapshot {
    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot()
    {
        if (file)
            plat::FileClose(file);
    }
    plat::FileHandle file = 0;
    std::vector<uint8_t> bytes;
    std::string name;
    RECOVERYENTRY unsaved;  // the autosave copy that holds its unsaved work, if any
    int needSave = 0;
    uint8_t mustSaveAsNatif = 0;
    bool readOnly = false;
    bool valid = false;
    // The view shown and the plane the perspective is named after: the document stores the first, not the second,
    // and a refused file's view must not stay behind.
    int lastShow = 4, lastLastShow = 0;
};

// Documents up to this size are kept in memory: their copy costs little, and a sync to the disk would cost more.
constexpr size_t kSnapshotInMemoryUpTo = size_t(16) << 20;

void TakeSnapshot(Snapshot& s)
{
    bool onDisk = false;
    {
        SPILLSINK sink(kSnapshotInMemoryUpTo);
        s.valid = Natif_WriteDocument(sink) == 1 && sink.Finish();
        onDisk = sink.OnDisk();
        if (s.valid && onDisk)
            s.file = sink.TakeFile();
        else if (s.valid)
            s.bytes = sink.TakeBytes();
    }
    if (!s.valid && onDisk) {
        // The copy on disk failed part-way: the document is written again, in memory.
        MEMSINK sink;
        s.valid = Natif_WriteDocument(sink) == 1;
        s.bytes = std::move(sink.bytes);
    }
    s.name = szCurFileName;
    s.unsaved = Recovery_Current();
    s.lastShow = iLastShow;
    s.lastLastShow = iLastLastShow;
    s.needSave = bFileNeedSave;
    s.mustSaveAsNatif = bDocMustBeSavedAsNatif;
    s.readOnly = gOpenReadOnly;
}

void RestoreSnapshot(const Snapshot& s)
{
    iLastShow = s.lastShow;
    iLastLastShow = s.lastLastShow;
    File_New();
    if (s.valid && s.file)
        Natif_LoadFromHandle(s.file);
    else if (s.valid)
        Natif_ReadDocument(s.bytes.data(), s.bytes.size());
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", s.name.c_str());
    bDocMustBeSavedAsNatif = s.mustSaveAsNatif;
    gOpenReadOnly = s.readOnly;
    FollowDocument();
    File_FileNeedSave(s.needSave);
    Recovery_Put(s.unsaved);
    Model_CalculGroupExtrema(&globalModelExtrema);
    iLastShow = s.lastShow;
    iLastLastShow = s.lastLastShow;
    Model_SetView(iLastShow >= 1 && iLastShow <= 9 ? iLastShow : 4);
    Model_SetWindowTitle();
}

// After a successful read.
void AfterRead(const std::string& pathUtf8, uint32_t kind, uint32_t creator)
{
    Heap_GiveBackFree();  // what the reading held on the way (its first window on the file), before the view is made
    plat::LogLine("Opened " + pathUtf8);
    DocGuard_NoteOnDisk(pathUtf8);
    // A model read from another kind of file is not saved as a document yet: it counts as a change, so that
    // closing or quitting asks to save it.
    File_FileNeedSave(bDocMustBeSavedAsNatif ? 1 : 0);
    Recovery_Forget();
    LAY_ResetStatusListName();
    if (pCurPov) {
        iLastShow = pCurPov->iViewKind;
        if (iLastShow < 1 || iLastShow > 9) {
            iLastShow = pCurPov->iViewKind = 4;
            Pov_Calcul(pCurPov, 47);
        }
    }
    Model_CalculGroupExtrema(&globalModelExtrema);
    // The projection is made by Model_SetView below, once the view's planes are set: made here too, it would be
    // made twice (the view of kind 9 does not make it).
    if (iLastShow == 9)
        Model_Calcul(5, &rectDrawWin);
    SetCurrentName(pathUtf8);
    Session_AfterRead();
    // The document's patterns and styles in the dimension palette, and its dimension scale.
    Cotation_FillPatternPopup();
    CotationStyle_RebuildCombos();
    Cotation_Main_SetViewScaleComboBoxText();
    Cotation_Main_SyncDimScaleCombos();
    ImagePool_ImportDocumentImages();
    if (bNatifLoadIncomplete) {
        // What was read of a damaged file is not the file: it stays untitled and modified, so that a save never
        // writes it over the original unnoticed.
        std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
        File_FileNeedSave(1);
        Model_SetWindowTitle();
        bNatifLoadIncomplete = 0;
    }
    Model_SetView(iLastShow);
    // A perspective that does not take the whole model in (a file without a view of its own, a camera aimed
    // elsewhere) is fitted to it; a single view keeps its stored scale and place.
    if (iLastShow == 4 && !Model_WhollyShown()) Model_FitAll();
    iZoomLevelCur = -1;
    Model_AddToZoomLevel();
    File_AddToMRU(pathUtf8.c_str(), kind, creator);
    Object_DeleteHierarchy(nullptr);
    Object_RebuildHierarchyByQZR(nullptr);
    // The dimensions of every layer are checked against its nodes; faults are repaired and noted.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (pLayer[l])
            Model_CheckCotations(pLayer[l], 1, 0, 1);
    // The fonts of its dimensions join the dimension-font list.
    CotationFonts_AddNameToDimFontMenuForProject(pDimFontData);
    ObjectManager_ResetNeeded(0xffff);
    ObjectBib_Block_UpdateFromExternalCommand(1);
    RedrawWindow(hwndDraw, nullptr, 0, RDW_ERASENOW | RDW_INVALIDATE | RDW_UPDATENOW);
}

void OutOfMemoryAlert(const std::string& pathUtf8)
{
    TellAboutFile("There is not enough memory to read \"" + Shown(pathUtf8) + "\".", LS(142));
}

int ReadFileWhole(const std::string& pathUtf8, uint32_t type, uint32_t creator);

// Reads a document in place of the open one; a failure of any kind, memory included, gives the open one back.
int ReadFile(const std::string& pathUtf8, uint32_t type, uint32_t creator)
{
    if (File_RefusedBeforeReading(pathUtf8))
        return 0;
    try {
        return ReadFileWhole(pathUtf8, type, creator);
    } catch (const std::bad_alloc&) {
        bFileIsLoading = 0;
        Cancel_Destroy();
        OutOfMemoryAlert(pathUtf8);
        return 0;
    }
}

int ReadFileWhole(const std::string& pathUtf8, uint32_t type, uint32_t creator)
{
    FSRef ref;
    if (!MakeRef(pathUtf8, &ref))
        return 0;
    struct Loading {
        Loading() { bFileIsLoading = 1; }
        ~Loading() { bFileIsLoading = 0; }
    } loading;
    Cancel_Create();
    Snapshot before;
    TakeSnapshot(before);
    bNatifLoadIncomplete = 0;
    try {
        // A reader that answers -1 took the file for its own, found it damaged and told the user why: no other
        // reader tries it and no second message follows.
        bool told = false;
        if (Reader byKind = ReaderOfKind(type, creator)) {
            File_New();
            const int read = byKind(&ref);
            if (read == 1) {
                bDocMustBeSavedAsNatif = !(byKind == Natif_FileLoad || byKind == Natif_FileZipLoad);
                AfterRead(pathUtf8, type, creator);
                Cancel_Destroy();
                return 1;
            }
            told = read < 0;
        }
        for (const Probe& p : kProbes) {
            if (told)
                break;
            if (!p.accept(&ref))
                continue;
            File_New();
            const int read = p.read(&ref);
            if (read == 1) {
                bDocMustBeSavedAsNatif = p.mustSaveAsNatif ? 1 : 0;
                AfterRead(pathUtf8, p.kind, creator);
                Cancel_Destroy();
                return 1;
            }
            told = read < 0;
        }
        if (told) {
            Cancel_Destroy();
            RestoreSnapshot(before);
            return 0;
        }
    } catch (const std::bad_alloc&) {
        Cancel_Destroy();
        RestoreSnapshot(before);
        OutOfMemoryAlert(pathUtf8);
        return 0;
    }
    Cancel_Destroy();
    RestoreSnapshot(before);
    File_NotADocumentAlert(pathUtf8);
    return 0;
}

// ---- writers

enum class Written { Failed, Document, Export };

Written Write(const std::string& pathUtf8, uint32_t type, FSSPEC* spec)
{
    OSErrLast = 0;
    const bool preview = bAddPreviewToNativDoc != 0;
    FSRef ref;
    if (type == K("YMDL") || type == K("YZDL"))
        Session_CloseIntoDocument();  // the document keeps one session more per save
    if (type == K("YMDL")) {
        if (Natif_FileSave(spec, nullptr, 0) != 1)
            return Written::Failed;
        if (MakeRef(pathUtf8, &ref))
            Natif_AddPreview(&ref, preview ? 1 : 0, 1);
        return Written::Document;
    }
    if (type == K("YZDL")) {
        if (Natif_FileZipSave(spec, nullptr, 0) != 1)
            return Written::Failed;
        if (MakeRef(pathUtf8, &ref))
            Natif_AddPreview(&ref, preview ? 1 : 0, 1);
        return Written::Document;
    }
    int ok = 0;
    if (type == K("TEXT"))
        ok = Txt_WriteMAC(spec);
    else if (type == K("STL_"))
        ok = STL_FileSave(spec);
    else if (type == K("OBJ_"))
        ok = OBJ_FileSave(spec);
    else if (type == K("GSI_"))
        ok = GSI_Write(spec);
    else if (type == K("EPSF"))
        ok = EPSF_FileSave(spec);
    else if (type == K("PICT"))
        ok = PICT_FileSave(spec);
    return ok == 1 ? Written::Export : Written::Failed;
}

// Extensions compared as the desktop does, without regard to case (".STL" is ".stl").
bool SameExtension(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether a kind is saved under the extension (with its point).
bool SavedAs(const DOCKINDINFO& k, const std::string& extension)
{
    for (const std::string& e : SaveExtensions(k))
        if (!e.empty() && SameExtension(extension, ("." + e).c_str()))
            return true;
    return false;
}

// A typed extension that names no format the program writes: 1 adds the chosen format's extension, 2 keeps the
// name as typed (the chosen format is written under it), anything else cancels the save.
int AskAboutTheExtension(const std::string& typed, const char* wanted)
{
    // The texts are filled in UTF-8: the typed extension may hold any character.
    auto filled = [](int string, const std::string& with) {
        std::string text = Utf8(LS(string));
        size_t at = text.find("%s");
        return at == std::string::npos ? text : text.replace(at, 2, with);
    };
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    alert.message = filled(3820, typed);
    alert.explanation = filled(3821, wanted);
    alert.buttons = {filled(3822, wanted), Utf8(LS(3823)), Utf8(LS(60))};
    alert.defaultButton = 1;
    alert.cancelButton = 3;
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    return plat::RunAlert(alert);
}

// A save that failed, or that cannot be made in place, told in words with the way out: 1 when the user took
// Save As, which then ran (its result in *saved).
int TellNotSaved(const std::string& pathUtf8, int16_t err, bool document, bool export_, int* saved)
{
    const std::string name = "\u201c" + Shown(pathUtf8) + "\u201d";
    const std::string what = name + (export_ ? " could not be written" : " could not be saved");
    const std::string kept = plat::FileExists(pathUtf8) ? "The file keeps what it held before. " : "";
    const std::string way = document ? "Save the document elsewhere with Save As\u2026" : "Choose another place with Save As\u2026";
    if (!UTIL_WriteFailedAlert(hwndMain, what, err, kept + way, true))
        return 0;
    *saved = File_SaveAs(0, 1);
    return 1;
}

// A document opened from a place where it cannot be saved in place says so at once, not at its first save.
void TellIfReadOnly()
{
    if (IsUntitled() || bDocMustBeSavedAsNatif)
        return;
    const std::string path = szCurFileName;
    const int16_t locked = plat::WritableInPlace(path);
    if (!locked)
        return;
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Note;
    alert.message = "\u201c" + Shown(path) + "\u201d cannot be saved in its place: " +
                    plat::WriteFailureReason(locked) + ".";
    alert.explanation = "You can change it and keep your changes in another file with Save As\u2026";
    alert.buttons = {"OK"};
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    plat::LogLine("Opened read-only: " + path);
    plat::RunAlert(alert);
}

std::string WhenText(int64_t seconds)
{
    const time_t t = time_t(seconds);
    struct tm local {};
    localtime_r(&t, &local);
    char text[100];
    std::strftime(text, sizeof text, "%e %B %Y at %H:%M", &local);
    return text[0] == ' ' ? text + 1 : text;
}

std::string HolderText(const DOCLOCKHOLDER& h)
{
    return h.user + " on " + plat::PathDisplayText(h.host) + " since " + WhenText(h.since);
}

// A question about a file on the main window: the number of the button pressed.
int Ask(const std::string& message, const std::string& explanation, std::vector<std::string> buttons, int defaultButton,
        int cancelButton)
{
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    alert.message = message;
    alert.explanation = explanation;
    alert.buttons = std::move(buttons);
    alert.defaultButton = defaultButton;
    alert.cancelButton = cancelButton;
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    return plat::RunAlert(alert);
}

enum class OpenAs { Cancelled, Itself, ReadOnly, Copy };

// A document another program has open is opened read-only or as a copy, or not at all, as the user chooses.
OpenAs AskIfOpenElsewhere(const std::string& path)
{
    DOCLOCKHOLDER holder;
    if (!DocGuard_HeldElsewhere(path, &holder))
        return OpenAs::Itself;
    plat::LogLine("Open elsewhere: " + path + " (" + HolderText(holder) + ")");
    switch (Ask("\u201c" + Shown(path) + "\u201d is open in another copy of Vornik.",
                "It was opened by " + HolderText(holder) +
                    ". Changes saved there and here would replace each other. Open it read-only to look at it, or "
                    "open a copy to change it under another name.",
                {"Open Read-Only", "Open a Copy", "Cancel"}, 1, 3)) {
    case 1: return OpenAs::ReadOnly;
    case 2: return OpenAs::Copy;
    default: return OpenAs::Cancelled;
    }
}

// Before a save replaces the document's file: when someone else wrote it since this program read or saved it, the
// user chooses. 1 replaces it, 0 cancels, 2 saves elsewhere (Save As ran, its result in *saved).
int AskBeforeReplacingChanged(const std::string& path, int* saved)
{
    if (!DocGuard_ChangedOnDisk(path))
        return 1;
    const DISKSTAMP now = DocGuard_StampOf(path);
    DOCLOCKHOLDER holder;
    const bool held = DocGuard_HeldElsewhere(path, &holder);
    plat::LogLine("Changed on disk: " + path);
    switch (Ask("\u201c" + Shown(path) + "\u201d was changed on disk since Vornik opened or saved it here.",
                "It was written on " + WhenText(now.modifiedNs / 1000000000) +
                    (held ? ", and it is open in another copy of Vornik (" + HolderText(holder) + ")" : "") +
                    ". Replacing it loses what was saved there. Save As\u2026 keeps both.",
                {"Save As\u2026", "Replace", "Cancel"}, 1, 3)) {
    case 1: *saved = File_SaveAs(0, 1); return 2;
    case 2: return 1;
    default: return 0;
    }
}

// The file a save will write, asked about in the program's own words before anything is written (the save panel
// asks nothing): one another copy of the program has open is replaced only when the user says so, knowing who has
// it and since when (that copy keeps working on what it read, and its next save would replace this one); any other
// file that exists only when the user says so. *held tells whether another copy has it.
bool ReplaceAccepted(const std::string& path, bool* held)
{
    DOCLOCKHOLDER holder;
    *held = DocGuard_HeldElsewhere(path, &holder);
    if (*held) {
        plat::LogLine("Save over a document open elsewhere: " + path + " (" + HolderText(holder) + ")");
        return Ask("\u201c" + Shown(path) + "\u201d is open in another copy of Vornik.",
                   "It was opened by " + HolderText(holder) +
                       ". Replacing it loses what was saved there, and a save there would replace what you save "
                       "here. Choose another name to keep both.",
                   {"Replace", "Cancel"}, 2, 2) == 1;
    }
    if (!Exists(path))
        return true;
    return Ask("\u201c" + Shown(path) + "\u201d already exists in \u201c" + Shown(FolderOf(path)) + "\u201d.",
               "Replacing it loses what it holds.", {"Replace", "Cancel"}, 2, 2) == 1;
}

std::string ProposedName(unsigned saveAs, uint32_t type, uint32_t creator)
{
    std::string name = FileNameOf(szCurFileName);
    std::string ext;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot <= 20) {
        ext = name.substr(dot);
        name.erase(dot);
    }
    if (saveAs) {
        if (name.size() > 25)
            name.resize(25);
    } else {
        if (name.size() > 20)
            name.resize(20);
        name += "_Copy";
    }
    char kindExt[32];
    FileQueryExtension(type, creator, kindExt);
    return name + (kindExt[0] ? std::string(kindExt) : ext);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

const DOCKINDINFO* File_KindInfo(uint32_t type, uint32_t creator)
{
    for (const DOCKINDINFO& k : kKinds)
        if (k.type == type && (k.creator == creator || k.creator == kAny || creator == kAny))
            return &k;
    return nullptr;
}

void FileQueryExtension(uint32_t type, uint32_t creator, char* out)
{
    const DOCKINDINFO* k = File_KindInfo(type, creator);
    std::snprintf(out, 20, "%s", k ? k->saveExtension : "");
}

char* FileRemoveExtension(char* name)
{
    char* dot = std::strrchr(name, '.');
    if (dot)
        *dot = 0;
    return dot;
}

uint32_t File_ProbeKind(const FSRef* ref)
{
    for (const Probe& p : kProbes)
        if (p.accept(ref))
            return p.kind;
    return 0;
}

int File_ReadAsNative(const std::string& pathUtf8, std::vector<uint8_t>* bytes)
{
    bytes->clear();
    // The caller told the user of a file too large (File_RefusedBeforeReading).
    if (plat::PlainFileSize(pathUtf8) > int64_t(plat::kWholeFileLimit))
        return 0;
    if (Natif_AcceptPath(pathUtf8)) {
        // Judged as the reader judges it: a document cut short or damaged is not taken (the caller tells why).
        int16_t err = 0;
        if (!plat::ReadWholeFile(pathUtf8, *bytes, &err))
            return 0;
        if (Natif_Framing(bytes->data(), bytes->size()) != NatifFraming::Whole) {
            bytes->clear();
            return 0;
        }
        return 1;
    }
    FSRef ref;
    if (!MakeRef(pathUtf8, &ref))
        return 0;
    // Any other kind is read by its reader into a document of its own, written in the plain form; the open document
    // then comes back as it was, its undo journal and its autosave place kept aside meanwhile.
    UNDOSYSTEM* undo = pUndoSystem;
    pUndoSystem = nullptr;
    char autosaveName[sizeof szAutoSaveFileName];
    std::memcpy(autosaveName, szAutoSaveFileName, sizeof autosaveName);
    const int32_t autosaveIndex = iAutoSaveCurIndex;
    Cancel_Create();
    Snapshot before;
    TakeSnapshot(before);
    int read = 0;
    try {
        for (const Probe& p : kProbes) {
            if (!p.accept(&ref))
                continue;
            File_New();
            bNatifLoadIncomplete = 0;
            const int got = p.read(&ref);
            if (got == 1) {
                MEMSINK sink;
                // What was read of a damaged file is not the document; its reader told the user why.
                if (bNatifLoadIncomplete)
                    read = -1;
                else if (Natif_WriteDocument(sink) == 1) {
                    *bytes = std::move(sink.bytes);
                    read = 1;
                }
                break;
            }
            if (got < 0) {
                read = -1;  // taken by its reader, found damaged and told
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        bytes->clear();
        read = -1;
        OutOfMemoryAlert(pathUtf8);
    }
    bNatifLoadIncomplete = 0;
    Cancel_Destroy();
    RestoreSnapshot(before);
    std::memcpy(szAutoSaveFileName, autosaveName, sizeof szAutoSaveFileName);
    iAutoSaveCurIndex = autosaveIndex;
    pUndoSystem = undo;
    return read;
}

int File_isReadableFormat(uint32_t type)
{
    static const uint32_t kReadable[] = {K("BOTH"), K("CMDL"), K("GEOM"), K("GSI_"), K("TEXT"), K("TOBJ"),
                                         K("WMDL"), K("XMDL"), K("XZDL"), K("YMDL"), K("YZDL")};
    for (uint32_t t : kReadable)
        if (t == type)
            return 1;
    return 0;
}

int File_IsOpenReadOnly() { return gOpenReadOnly ? 1 : 0; }

int File_IsDocumentEmpty()
{
    // In paper space the layer table is the sheets' own, and the layout being edited is saved with the document
    // even before it is stored in the list.
    if (PaperSpace.inPaperSpace)
        return 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->iNbNode > 0)
            return 0;
    return PaperSpace.layouts.empty() ? 1 : 0;
}

// The layout being edited holds changes of its own that mark the document only once the editor is left: a new
// layout, a sheet drawn on.
static bool EditedLayoutChanged()
{
    return PaperSpace.inPaperSpace && PaperSpace.current != -2 && (PaperSpace.edit.flags & kLayoutModified);
}

int File_NeedToBeSaved() { return (bFileNeedSave == 1 || EditedLayoutChanged()) && !File_IsDocumentEmpty() ? 1 : 0; }

void File_New()
{
    Recovery_Forget();  // the document is given up (after the save question): nothing of it is left to recover
    mouse = MOUSEINFO{};
    DRAW_SnapForgetPairing();
    Pov_KillPreviewImage();
    UserScale_PurgeDocumentScales();  // the scales of the previous document go; an opened one adds its own
    bIgnoreResetNeeded = 1;
    LAY_AllDelete();
    bIgnoreResetNeeded = 0;
    if (pUndoSystem)
        UNDO_Reset(pUndoSystem);
    Plan_Dispose();
    Proj_Dispose();
    Variable_PurgeModelVariable();
    Natif_ClearHeld();  // the points of view, their folders and the static cameras with the held chunks
    Session_NewDocument();
    Motif_ReloadMotif();   // the patterns of the previous document go
    CotationStyle_PurgeDocumentStyles();
    CotationStyle_ReloadStyles();
    Cotation_FillPatternPopup();
    CotationStyle_RebuildCombos();
    ImagePool_Clear(ImagePool_GetDesk());   // the pictures of the previous document
    Pal_Init();
    LineStyle_AfterDocument(true);
    NoteBook_ClearPane(&NoteBook, 2);
    Heap_GiveBackFree();  // the memory of the document that went, and what start-up no longer uses
    bRabat = 0;
    File_FileNeedSave(0);
    iAutoSaveCurIndex = 1;
    if (pCurPov) {
        pCurPov->flOrthoScale = 1.0f;
        pCurPov->flPanX = pCurPov->flPanY = 0;
        pCurPov->iRenderType = 0;
        Pov_Propose(pCurPov, &rectDrawWin);
    }
    Plan_Init();
    Proj_Init();
    EditLine_Init();
    iLayerAction = LAYERACTION_ALL;
    bLayerPositionLocked = 0;
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
    szAutoSaveFileName[0] = 0;
    bDocMustBeSavedAsNatif = 0;
    // A document given up gives up its lock; one read in its place takes its own once it is read.
    if (!bFileIsLoading) {
        gOpenReadOnly = false;
        FollowDocument();
    }
    Model_SetView(iLastShow >= 1 && iLastShow <= 9 ? iLastShow : 4);
    iZoomLevelCur = -1;
    Model_AddToZoomLevel();
    ObjectManager_ResetNeeded(0xffff);
    ObjectBib_Block_UpdateFromExternalCommand(1);
    Model_SetWindowTitle();
}

int FileName_NavGetFile(const char* prompt, std::string* path, uint32_t* type, uint32_t* creator)
{
    plat::FileDialogSpec spec;
    spec.prompt = Utf8(prompt);
    std::vector<const DOCKINDINFO*> items;
    for (int item = 0; item <= 9; ++item)
        for (const DOCKINDINFO& k : kKinds)
            if (k.openItem == item) {
                std::vector<std::string> ext;
                std::string list = k.openExtensions;
                for (size_t at = 0; at < list.size();) {
                    size_t blank = list.find(' ', at);
                    ext.push_back(list.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
                    at = blank == std::string::npos ? list.size() : blank + 1;
                }
                spec.kinds.push_back({Utf8(LS(k.labelString)), ext});
                if (k.type == gCurrentTypeM)
                    spec.initialKind = int(items.size());
                items.push_back(&k);
            }
    CommonDialog_DialogBox(1);
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    CommonDialog_DialogBox(0);
    if (!r.accepted)
        return 0;
    const DOCKINDINFO* k = r.kind >= 0 && size_t(r.kind) < items.size() ? items[size_t(r.kind)] : items[0];
    gCurrentTypeM = k->type;
    gCurrentCreatorM = k->creator;
    *path = r.path;
    *type = k->type;
    *creator = k->creator;
    return 1;
}

int FileName_NavPutFile(const char* prompt, std::string* path, uint32_t* type, uint32_t* creator,
                        const std::string& folder, unsigned saveAs)
{
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = Utf8(prompt);
    spec.directory = folder;
    spec.panelAsksToReplace = false;  // File_SaveAs asks about the file it will write
    std::vector<const DOCKINDINFO*> items;
    for (int item = 0; item <= 9; ++item)
        for (const DOCKINDINFO& k : kKinds)
            if (k.saveItem == item) {
                spec.kinds.push_back({Utf8(LS(k.labelString)), SaveExtensions(k)});
                if (k.type == gCurrentType)
                    spec.initialKind = int(items.size());
                items.push_back(&k);
            }
    const DOCKINDINFO* initial = items[size_t(spec.initialKind)];
    spec.proposedName = ProposedName(saveAs, initial->type, initial->creator);
    // The options pane: the preview kept beside the document, the project folder, and for a copy the visible layers
    // only.
    spec.options.push_back({Utf8(LS(648)), bAddPreviewToNativDoc != 0});
    spec.options.push_back({Utf8(LS(675)), bCreateProjectFolderWhenSave != 0});
    const bool copy = saveAs == 0;
    if (copy)
        spec.options.push_back({Utf8(LS(674)), bOnlyActiveLayers != 0});
    // The preview well: the picture the document will keep (the view as it is when none was made), made again from
    // the view or from the document icon by its two buttons.
    if (!pFlatPreviewImage)
        Pov_MakePreviewImage();
    spec.well.picture = Pov_PreviewImageBytes();
    spec.well.maxSide = 164;
    spec.well.buttons = {Utf8(LS(767)), "Icon"};
    spec.well.press = [items](int button, int kind) {
        if (button == 0) {
            Pov_MakePreviewImage();
        } else {
            // The compressed documents' icon while the compressed format is chosen.
            const bool compressed = kind >= 0 && size_t(kind) < items.size() && items[size_t(kind)]->type == K("YZDL");
            Pov_MakePreviewImageOfIcone(compressed ? 1 : 0);
        }
        return Pov_PreviewImageBytes();
    };
    CommonDialog_DialogBox(1);
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    CommonDialog_DialogBox(0);
    if (!r.accepted)
        return 0;
    if (r.options.size() == spec.options.size()) {
        bAddPreviewToNativDoc = r.options[0] ? 1 : 0;
        bCreateProjectFolderWhenSave = r.options[1] ? 1 : 0;
        if (copy)
            bOnlyActiveLayers = r.options[2] ? 1 : 0;
    }
    const DOCKINDINFO* k = r.kind >= 0 && size_t(r.kind) < items.size() ? items[size_t(r.kind)] : items[0];
    std::string chosen = r.path;
    const std::string name = FileNameOf(chosen);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        // The panel's name without an extension gets the one of the chosen format.
        chosen += k->saveExtension;
    } else if (!SavedAs(*k, name.substr(dot))) {
        // A typed extension of another format the program writes chooses that format; any other is asked about.
        const DOCKINDINFO* typed = nullptr;
        for (const DOCKINDINFO* item : items)
            if (!typed && SavedAs(*item, name.substr(dot)))
                typed = item;
        if (typed) {
            k = typed;
        } else {
            switch (AskAboutTheExtension(name.substr(dot), k->saveExtension)) {
            case 1: chosen += k->saveExtension; break;
            case 2: break;
            default: return 0;
            }
        }
    }
    gCurrentType = k->type;
    gCurrentCreator = k->creator;
    *path = chosen;
    *type = k->type;
    *creator = k->creator;
    return 1;
}

int File_Open(int index, const FSRef* ref)
{
    std::string path;
    uint32_t type = 0, creator = kAny;
    if (ref) {
        char found[kFSRefPathSize];
        UTIL_PathNameFromFSRef(ref, found, sizeof found);
        // A file gone since the request is named as the request named it, in the words that say it is missing.
        path = found[0] ? found : ref->path;
    } else if (index < 0) {
        if (!FileName_NavGetFile(LS(129), &path, &type, &creator)) {
            RedrawWindow(hwndDraw, nullptr, 0, 14);
            return 0;
        }
    } else {
        const MRUENTRY* e = File_MRUEntry(index);
        if (e) {
            path = e->path;
            type = e->type;
            creator = e->creator;
        } else {
            path = szCurFileName;
            type = K("YMDL");
            creator = kMzlt;
        }
    }
    const OpenAs as = AskIfOpenElsewhere(path);
    if (as == OpenAs::Cancelled || ReadFile(path, type, creator) != 1)
        return 0;
    gOpenReadOnly = as == OpenAs::ReadOnly;
    if (as == OpenAs::Copy) {
        // The copy has no file yet: saving it asks for one.
        std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
        bDocMustBeSavedAsNatif = 0;
        File_FileNeedSave(1);
    }
    Model_SetWindowTitle();
    FollowDocument();
    if (as == OpenAs::Itself)
        TellIfReadOnly();
    return 1;
}

int File_OpenRecovered(const std::string& copyUtf8, const std::string& documentUtf8)
{
    if (ReadFile(copyUtf8, K("YZDL"), kMzlt) != 1)
        return 0;
    // A copy cut short opened untitled (what was read of it is not the whole document): it must never take the
    // document's name, where a save would write the part over the whole.
    const bool cutShort = IsUntitled();
    // The copy is not the document: it takes the document's name, counts as changed, and stays out of the recent
    // list (the document's own entry is there).
    if (File_MRUCount() > 0 && File_MRUEntry(0)->path == copyUtf8)
        File_RemoveFromMRU(0);
    bDocMustBeSavedAsNatif = 0;
    if (documentUtf8.empty() || cutShort)
        std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
    else
        std::snprintf(szCurFileName, sizeof szCurFileName, "%s", documentUtf8.c_str());
    File_FileNeedSave(1);
    Model_SetWindowTitle();
    Recovery_Note(cutShort ? std::string() : documentUtf8, copyUtf8);
    gOpenReadOnly = false;
    if (!cutShort) {
        DocGuard_NoteOnDisk(documentUtf8);
        FollowDocument();
        TellIfReadOnly();
    }
    return 1;
}

int File_Revert()
{
    if (IsUntitled())
        return 0;
    std::string path = szCurFileName;
    const MRUENTRY* own = nullptr;
    for (int i = 0; i < File_MRUCount() && !own; ++i)
        if (File_MRUEntry(i)->path == szCurFileName)
            own = File_MRUEntry(i);
    uint32_t type = own ? own->type : 0, creator = own ? own->creator : kAny;
    return ReadFile(path, type, creator);
}

bool File_TellIfAlreadyOpen(const std::string& path)
{
    if (IsUntitled() || bDocMustBeSavedAsNatif)
        return false;
    const std::string own = szCurFileName;
    // The same file by whatever name it was given (a link, another path to its folder).
    const DISKSTAMP asked = DocGuard_StampOf(path), open = DocGuard_StampOf(own);
    if (!asked.exists || !open.exists || asked.device != open.device || asked.inode != open.inode)
        return false;
    const std::string name = "\u201c" + Shown(own) + "\u201d";
    if (!DocGuard_ChangedOnDisk(own)) {
        plat::LogLine("Already open: " + own);
        Ask(name + " is already open.", "It is the document in this window.", {"OK"}, 1, 1);
        return true;
    }
    plat::LogLine("Already open, changed on disk: " + own);
    const std::string lost = File_NeedToBeSaved() == 1 ? " The changes made here since are lost." : "";
    if (Ask(name + " is already open, and its file was changed on disk since Vornik opened or saved it here.",
            "It was written on " + WhenText(DocGuard_StampOf(own).modifiedNs / 1000000000) +
                ". Revert opens the file as it is now." + lost + " Keep leaves the document in this window as it is.",
            {"Keep", "Revert"}, 1, 1) == 2)
        File_Revert();
    return true;
}

int File_Save()
{
    if (IsUntitled() || bDocMustBeSavedAsNatif || gOpenReadOnly)
        return File_SaveAs(0, 1);
    std::string path = szCurFileName;
    FSRef folder;
    int saved = 0;
    if (!FILE_GetCurrentDocumentParentFolderRef(&folder)) {
        // Its folder was moved or deleted: the way out is another place.
        Sound(1);
        return TellNotSaved(path, plat::kErrDirNotFound, true, false, &saved) ? saved : 0;
    }
    if (FileNameOf(path).find('.') == std::string::npos) {
        path += ".vrxx";
        SetCurrentName(path);
    }
    FSSPEC spec;
    if (!MakeSpec(path, &spec))
        return 0;
    // A read-only file, disk or folder is never replaced: the user is told and offered another place.
    if (const int16_t locked = plat::WritableInPlace(path)) {
        Sound(1);
        return TellNotSaved(path, locked, true, false, &saved) ? saved : 0;
    }
    switch (AskBeforeReplacingChanged(path, &saved)) {
    case 0: return 0;
    case 2: return saved;
    default: break;
    }
    Hourglass(1, 1);
    if (bRabat)
        Model_Rabat();
    Model_SetWindowTitle();
    size_t dot = path.rfind('.');
    uint32_t kind = path.substr(dot + 1) == "vrxx" ? K("YMDL") : K("YZDL");
    Written w = Write(path, kind, &spec);
    Hourglass(0, 1);
    if (w == Written::Failed) {
        // The previous file is kept as it was; the document stays modified and its lists unchanged.
        Sound(1);
        return TellNotSaved(path, OSErrLast, true, false, &saved) ? saved : 0;
    }
    File_FileNeedSave(0);
    Recovery_Forget();
    DocGuard_NoteOnDisk(path);
    FollowDocument();
    File_AddToMRU(szCurFileName, kind, kMzlt);
    if (bCollectImagesWhenSave)
        Cotation_CollectModelImagesInSpecifiedFormat(2);
    return 1;
}

int File_SaveAs(int noRecent, unsigned saveAs)
{
    std::string folder;
    if (!IsUntitled() && !bDocMustBeSavedAsNatif)
        folder = FolderOf(szCurFileName);
    std::string path;
    uint32_t type = 0, creator = 0;
    if (!FileName_NavPutFile(LS(130), &path, &type, &creator, folder, saveAs))
        return 1;
    if (bCreateProjectFolderWhenSave && !InOwnProjectFolder(path)) {
        // The project folder is made in the chosen folder, or the one already there is taken.
        const std::string base = FileNameOf(path);
        const size_t dot = base.rfind('.');
        const std::string name = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
        std::string project = FolderOf(path) + "/" + name;
        if (::mkdir(project.c_str(), 0777) != 0) {
            FSRef chosen{}, found{};
            if (errno != EEXIST || !UTIL_PathNameToFSRef(FolderOf(path).c_str(), &chosen) ||
                !FILE_ScanOneDirectoryForFolderName(&chosen, name.c_str(), &found)) {
                Sound(1);
                return 0;
            }
            project = found.path;
        }
        path = project + "/" + base;
    }
    bool held = false;
    if (!ReplaceAccepted(path, &held))
        return 1;
    FSSPEC spec;
    const bool document = type == K("YMDL") || type == K("YZDL");
    int saved = 0;
    if (!MakeSpec(path, &spec)) {
        // A name longer than a folder takes (255 bytes) is told, with another try offered.
        Sound(1);
        return TellNotSaved(path, plat::kErrNameTooLong, document, !document, &saved) ? saved : 0;
    }
    if (const int16_t locked = plat::WritableInPlace(path)) {
        Sound(1);
        return TellNotSaved(path, locked, document, !document, &saved) ? saved : 0;
    }
    if (bRabat)
        Model_Rabat();
    Hourglass(1, 1);
    Written w = Write(path, type, &spec);
    Hourglass(0, 1);
    if (w == Written::Failed) {
        Sound(1);
        File_FileNeedSave(1);
        // An export that refused the model has said why itself; a write that failed is told here.
        if (!document && OSErrLast == 0)
            return 0;
        return TellNotSaved(path, OSErrLast, document, !document, &saved) ? saved : 0;
    }
    if (w == Written::Document) {
        File_FileNeedSave(0);
        Recovery_Forget();
        if (saveAs == 1 && type == K("YMDL")) {
            SetCurrentName(path);
            bDocMustBeSavedAsNatif = 0;
            szAutoSaveFileName[0] = 0;
            // Written over a file another copy holds, the document stays read-only here: the lock is that copy's.
            gOpenReadOnly = held;
            FollowDocument();
            Model_SetWindowTitle();
        }
        if (path == szCurFileName)
            DocGuard_NoteOnDisk(path);  // this program's own write of the document's file
        if (saveAs == 1 && noRecent == 0)
            File_AddToMRU(path.c_str(), type, creator);
        if (bCollectImagesWhenSave && (type == K("YMDL") || type == K("YZDL"))) {
            // Beside the file just written, which need not be the document's own name.
            char kept[sizeof szCurFileName];
            std::memcpy(kept, szCurFileName, sizeof kept);
            std::snprintf(szCurFileName, sizeof szCurFileName, "%s", path.c_str());
            Cotation_CollectModelImagesInSpecifiedFormat(2);
            std::memcpy(szCurFileName, kept, sizeof kept);
        }
    } else {
        // An export: the document itself is not saved.
        File_FileNeedSave(1);
    }
    return 1;
}

int File_SaveAsNeeded(int useSaveAs)
{
    // A changed document with a name is offered for saving even when no layer holds a node: emptied layers, their
    // settings, layouts and points of view are changes a user would lose too. An untitled document that holds
    // nothing has nothing to lose.
    if ((bFileNeedSave != 1 && !EditedLayoutChanged()) || (IsUntitled() && File_IsDocumentEmpty()))
        return 1;
    // Save, Don't Save, Cancel: the button that discards the changes says so.
    plat::AlertSpec alert;
    alert.kind = plat::AlertKind::Caution;
    alert.message = (IsUntitled() ? Utf8(LS(3)) : Shown(szCurFileName)) + " " + Utf8(LS(54));
    alert.explanation = Utf8(LS(55));
    alert.buttons = {Utf8(LS(58)), Utf8(LS(59)), Utf8(LS(60))};
    alert.defaultButton = 1;
    alert.cancelButton = 3;
    alert.owner = hwndMain;
    alert.centerOnOwner = hwndMain != nullptr;
    Sound(3);
    int answer = plat::RunAlert(alert);
    if (answer == 2)
        return 1;
    if (answer != 1)
        return 0;
    // Going on is allowed only when the document really was saved: a cancelled Save As keeps it.
    int saved = useSaveAs ? File_SaveAs(useSaveAs, 1) : File_Save();
    return saved == 1 && bFileNeedSave == 0 ? 1 : 0;
}

int File_Quit(int)
{
    if (iQuitRecursiveLevel++ >= 1) {
        --iQuitRecursiveLevel;
        return 0;
    }
    int quit = 0;
    if (bQuitForbidden) {
        Sound(2);
    } else {
        int saved = iLastShow;
        if (iLastShow == 9)
            iLastShow = 4;
        if (File_SaveAsNeeded(0) == 1) {
            File_SaveMRUtoPrefs();
            quit = 1;
        } else {
            iLastShow = saved;
        }
    }
    --iQuitRecursiveLevel;
    if (quit)
        Shell_RequestQuit();
    return quit;
}

// ---------------------------------------------------------------------------------------------------------------
// Recent documents.

namespace {

std::vector<MRUENTRY> gMRU;
bool gMRUExists = false;
const char kMRUCountKey[] = "Nombre de fichiers memorises";

std::string MRUKey(int i) { return std::string("Dernier fichier ") + std::to_string(i); }

double Now()
{
    using namespace std::chrono;
    // Seconds since 1 January 2001 (978307200 seconds after 1970).
    return duration<double>(system_clock::now().time_since_epoch()).count() - 978307200.0;
}

void PutLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
uint32_t GetLE32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
void PutLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// The name of the FSSPEC record: after the path (500 bytes) and the reference of its folder (80 bytes).
constexpr size_t kMRUNameAt = 580;

void EnsureList()
{
    if (!gMRUExists) {
        gMRU.assign(size_t(iNbMRUFile < 1 ? 1 : iNbMRUFile > 100 ? 100 : iNbMRUFile), MRUENTRY{});
        gMRUExists = true;
    }
}

}  // namespace

void File_MRUToStored(const MRUENTRY& e, uint8_t out[kMRUStoredSize])
{
    std::memset(out, 0, kMRUStoredSize);
    std::memcpy(out, e.path.c_str(), std::min<size_t>(e.path.size(), 499));
    // The FSSPEC record's name (a counted UTF-16 name, little-endian) says that the path is the file
    // system's bytes; a record without it is of an earlier version, whose path is Mac Roman.
    const std::u16string name = plat::PathBytesToUtf16(FileNameOf(e.path));
    if (e.path.size() <= 499 && name.size() <= 255) {
        PutLE16(out + kMRUNameAt, uint16_t(name.size()));
        for (size_t i = 0; i < name.size(); ++i)
            PutLE16(out + kMRUNameAt + 2 + 2 * i, name[i]);
    }
    PutLE32(out + 1092, e.type);
    PutLE32(out + 1096, e.creator);
    uint64_t bits;
    std::memcpy(&bits, &e.time, 8);
    for (int i = 0; i < 8; ++i)
        out[1180 + i] = uint8_t(bits >> (8 * i));
}

bool File_MRUFromStored(const uint8_t* stored, size_t size, MRUENTRY* e)
{
    *e = MRUENTRY{};
    if (size < kMRUStoredSize)
        return false;
    e->path.assign(reinterpret_cast<const char*>(stored), strnlen(reinterpret_cast<const char*>(stored), 499));
    const uint16_t length = GetLE16(stored + kMRUNameAt);
    std::u16string name;
    for (uint16_t i = 0; i < length && i < 255; ++i)
        name += char16_t(GetLE16(stored + kMRUNameAt + 2 + 2 * i));
    if (length == 0 || plat::PathBytesFromUtf16(name) != FileNameOf(e->path))
        e->path = plat::MacRomanToUtf8(e->path);
    e->type = GetLE32(stored + 1092);
    e->creator = GetLE32(stored + 1096);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(stored[1180 + i]) << (8 * i);
    std::memcpy(&e->time, &bits, 8);
    return true;
}

void File_AddToMRU(const char* path, uint32_t type, uint32_t creator)
{
    if (!path || !*path || !File_isReadableFormat(type))
        return;
    EnsureList();
    // Paths are compared exactly: on this system two names that differ in letter case are two files.
    size_t found = gMRU.size();
    for (size_t i = 0; i < gMRU.size(); ++i)
        if (!gMRU[i].path.empty() && gMRU[i].path == path) {
            found = i;
            break;
        }
    MRUENTRY e;
    e.path = path;
    e.type = type;
    e.creator = creator;
    e.time = Now();
    if (found == gMRU.size())
        found = gMRU.size() - 1;  // the last entry falls off the list
    for (size_t i = found; i > 0; --i)
        gMRU[i] = gMRU[i - 1];
    gMRU[0] = e;
}

void File_PurgeMRU(uint8_t clearAll)
{
    if (!gMRUExists)
        return;
    if (clearAll) {
        for (MRUENTRY& e : gMRU)
            e = MRUENTRY{};
        return;
    }
    std::vector<MRUENTRY> kept;
    for (const MRUENTRY& e : gMRU)
        if (!e.path.empty() && Exists(e.path))
            kept.push_back(e);
    kept.resize(gMRU.size());
    gMRU = kept;
}

int File_IsMRUEmpty()
{
    for (const MRUENTRY& e : gMRU)
        if (!e.path.empty())
            return 0;
    return 1;
}

void File_RemoveFromMRU(int index)
{
    if (!gMRUExists || index < 0 || size_t(index) >= gMRU.size())
        return;
    for (size_t i = size_t(index); i + 1 < gMRU.size(); ++i)
        gMRU[i] = gMRU[i + 1];
    gMRU.back() = MRUENTRY{};
}

int File_MRUCount()
{
    int n = 0;
    while (size_t(n) < gMRU.size() && !gMRU[size_t(n)].path.empty())
        ++n;
    return n;
}

const MRUENTRY* File_MRUEntry(int index)
{
    if (index < 0 || index >= File_MRUCount())
        return nullptr;
    return &gMRU[size_t(index)];
}

void File_SaveMRUtoPrefs()
{
    const char* domain = plat::kPrefsDomainMain;
    int32_t count = gMRUExists ? int32_t(gMRU.size()) : iNbMRUFile;
    plat::PrefsSet(domain, kMRUCountKey, &count, sizeof count);
    int n = gMRUExists ? int(gMRU.size()) : 0;
    uint8_t stored[kMRUStoredSize];
    for (int i = 0; i < n; ++i) {
        File_MRUToStored(gMRU[size_t(i)], stored);
        plat::PrefsSet(domain, MRUKey(i), stored, sizeof stored);
    }
    for (int i = n; i < 100; ++i)
        plat::PrefsRemove(domain, MRUKey(i));
    plat::PrefsSync(domain);
}

void File_GetMRUFromPrefs()
{
    const char* domain = plat::kPrefsDomainMain;
    int32_t count = iNbMRUFile;
    if (auto v = plat::PrefsGet(domain, kMRUCountKey); v && v->size() >= 4)
        std::memcpy(&count, v->data(), 4);
    if (count < 1)
        count = 1;
    if (count > 100)
        count = 100;
    gMRU.assign(size_t(count), MRUENTRY{});
    gMRUExists = true;
    for (int i = 0; i < count; ++i)
        if (auto v = plat::PrefsGet(domain, MRUKey(i)))
            File_MRUFromStored(v->data(), v->size(), &gMRU[size_t(i)]);
}
