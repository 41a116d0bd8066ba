#include "dimensions/cotstylefile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "documents/chunkio.h"
#include "documents/dimrecords.h"
#include "model/heap.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"

DimStyle* pDimStyle = nullptr;
int iNbStyle = 0;
int iNumCurDimStyle = -1;

namespace {

constexpr uint32_t kMagic = 0x44535459;   // "DSTY"
constexpr uint32_t kStyl = 0x5354594c;    // "STYL"

void PutBE(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    Endian_PutBE32(b, v);
    out.insert(out.end(), b, b + 4);
}

bool SameName(const char* a, const char* b)
{
    for (size_t i = 0; i < size_t(kDimStyleNameSize); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
        if (!a[i])
            return true;
    }
    return true;
}

// A stored text of at most n bytes (ended by its NUL or its bytes) as the UTF-8 text a style holds.
char* TextFromStored(const uint8_t* stored, size_t n)
{
    const char* bytes = reinterpret_cast<const char*>(stored);
    const std::string text = plat::StoredTextToUtf8(std::string(bytes, strnlen(bytes, n)));
    char* copy = nullptr;
    if (!AllocPtr2_(&copy, 0, int(text.size() + 1)))
        return nullptr;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void FreeStyles(std::vector<DimStyle>& styles)
{
    for (DimStyle& s : styles)
        Cotation_CDSFree(&s.style);
    styles.clear();
}

bool AppendAll(std::vector<DimStyle>& styles, int keepOverride)
{
    bool ok = true;
    for (DimStyle& s : styles)
        ok = CotationStyle_Append(s.szName, keepOverride >= 0 ? uint8_t(keepOverride) : s.keep, &s.style) && ok;
    FreeStyles(styles);
    return ok;
}

}  // namespace

void DimStyle_ToStored(const DimStyle* s, uint8_t out[kDimStyleStoredSize])
{
    std::memset(out, 0, kDimStyleStoredSize);
    Endian_PutLE32(out, uint32_t(kDimStyleStoredSize));
    std::memcpy(out + 4, s->szName, kDimStyleNameSize);
    out[43] = 0;
    out[44] = s->keep;
    std::memcpy(out + 48, &s->style, kCDSStoredSize);
    // Slots of the stored style: the text's (1 when a text follows); no designator points, no image.
    Endian_PutLE32(out + 112, s->style.pszText ? 1 : 0);
    std::memset(out + 48 + offsetof(CDS, Design) + offsetof(E_DESIGN, pointSlot), 0, 4);
    std::memset(out + 48 + offsetof(CDS, Picture) + offsetof(E_PICTURE, imageSlot), 0, 4);
    Cotation_DimStyleConvertIndian(out, kToFile);
}

void DimStyle_FromStored(DimStyle* s, const uint8_t in[kDimStyleStoredSize])
{
    uint8_t rec[kDimStyleStoredSize];
    std::memcpy(rec, in, sizeof rec);
    Cotation_DimStyleConvertIndian(rec, kFromFile);
    std::memset(s, 0, sizeof *s);
    s->iSize = kDimStyleStoredSize;
    std::memcpy(s->szName, rec + 4, kDimStyleNameSize);
    s->szName[kDimStyleNameSize - 1] = 0;
    s->keep = rec[44] ? 1 : 0;
    std::memcpy(&s->style, rec + 48, kCDSStoredSize);
    // The slots read back mean nothing: no text yet, no borrowed points or image.
    s->style.Text.textSlot = Endian_GetLE32(rec + 112) ? 1 : 0;
    s->style.Design.pointSlot = 0;
    s->style.Design.iNbBlocNode = 0;
    s->style.Picture.imageSlot = 0;
    s->style.Picture.cState &= uint8_t(~0x08);
}

int CotationStyle_Append(const char* name, uint8_t keep, const CDS* style)
{
    // The name and the style are taken first: either may lie in the list, which may move as it grows.
    char copyName[kDimStyleNameSize] = {};
    std::strncpy(copyName, name ? name : "", kDimStyleNameSize - 1);
    CDS copy;
    Cotation_CDSToCDS(&copy, style);
    copy.pBlocNode = nullptr;
    copy.pImage = nullptr;
    if (!AllocPtr2_(&pDimStyle, pDimStyle ? iNbStyle * int(sizeof(DimStyle)) : 0,
                    (iNbStyle + 1) * int(sizeof(DimStyle)))) {
        Cotation_CDSFree(&copy);
        return 0;
    }
    DimStyle* s = &pDimStyle[iNbStyle];
    std::memset(s, 0, sizeof *s);
    s->iSize = kDimStyleStoredSize;
    std::memcpy(s->szName, copyName, sizeof copyName);
    s->keep = keep ? 1 : 0;
    s->style = copy;
    ++iNbStyle;
    return 1;
}

void CotationStyle_RemoveAt(int index)
{
    if (index < 0 || index >= iNbStyle)
        return;
    Cotation_CDSFree(&pDimStyle[index].style);
    for (int i = index + 1; i < iNbStyle; ++i)
        pDimStyle[i - 1] = pDimStyle[i];
    if (--iNbStyle == 0)
        AllocPtr2_(&pDimStyle, 0, 0);
    else
        AllocPtr2_(&pDimStyle, -1, iNbStyle * int(sizeof(DimStyle)));
}

void CotationStyle_FreeAll()
{
    while (iNbStyle > 0)
        CotationStyle_RemoveAt(iNbStyle - 1);
    iNumCurDimStyle = -1;
}

void CotationStyle_DeleteAliases()
{
    for (int i = 0; i < iNbStyle; ++i)
        for (int j = i + 1; j < iNbStyle;) {
            if (SameName(pDimStyle[i].szName, pDimStyle[j].szName) &&
                Cotation_CompareStyles(&pDimStyle[i].style, &pDimStyle[j].style, pDimStyle[i].style.iType, 1))
                CotationStyle_RemoveAt(j);
            else
                ++j;
        }
}

void CotationStyle_PurgeDocumentStyles()
{
    for (int i = iNbStyle - 1; i >= 0; --i)
        if (pDimStyle[i].keep != 1)
            CotationStyle_RemoveAt(i);
    if (iNbStyle == 0)
        iNumCurDimStyle = -1;
}

// ---- The document chunk.

bool CotationStyle_NatifLoadBytes(const uint8_t* payload, size_t length)
{
    PAYLOAD p{payload, uint32_t(std::min<size_t>(length, UINT32_MAX)), 0, false};
    uint32_t n;
    if (!p.BE32(&n))
        return false;
    std::vector<DimStyle> read;
    const int32_t count = int32_t(n);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* rec = p.Take(kDimStyleStoredSize);
        if (!rec) {
            FreeStyles(read);
            return false;
        }
        DimStyle s;
        DimStyle_FromStored(&s, rec);
        const bool hasText = s.style.Text.textSlot != 0;
        s.style.Text.textSlot = 0;
        if (hasText) {
            uint32_t len;
            const uint8_t* text = nullptr;
            if (!p.BE32(&len) || len < 1 || !(text = p.Take(len))) {
                FreeStyles(read);
                return false;
            }
            // The text ends at its NUL, or at the end of its bytes when the NUL is missing.
            s.style.pszText = TextFromStored(text, len);
            s.style.Text.textSlot = s.style.pszText ? 1 : 0;
        }
        read.push_back(s);
    }
    AppendAll(read, -1);
    CotationStyle_DeleteAliases();
    return true;
}

void CotationStyle_NatifSaveBytes(std::vector<uint8_t>& out)
{
    out.clear();
    uint32_t n = 0;
    for (int i = 0; i < iNbStyle; ++i)
        if (pDimStyle[i].keep == 0)
            ++n;
    PutBE(out, n);
    for (int i = 0; i < iNbStyle; ++i) {
        const DimStyle& s = pDimStyle[i];
        if (s.keep != 0)
            continue;
        uint8_t rec[kDimStyleStoredSize];
        DimStyle_ToStored(&s, rec);
        out.insert(out.end(), rec, rec + sizeof rec);
        if (s.style.pszText) {
            const std::string text = plat::StoreUtf8Text(s.style.pszText);
            PutBE(out, uint32_t(text.size() + 1));
            out.insert(out.end(), text.c_str(), text.c_str() + text.size() + 1);
        }
    }
}

// ---- Style files.

bool CotationStyle_SaveBytes(const DimStyle* styles, int count, std::vector<uint8_t>& out)
{
    out.clear();
    PutBE(out, kMagic);
    PutBE(out, uint32_t(CurrentVersionMS));
    PutBE(out, uint32_t(CurrentVersionLS));
    PutBE(out, uint32_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        uint8_t rec[kDimStyleStoredSize];
        DimStyle_ToStored(&styles[i], rec);
        out.insert(out.end(), rec, rec + sizeof rec);
        if (!styles[i].style.pszText) {
            PutBE(out, 0xffffffffu);
            continue;
        }
        const std::string text = plat::StoreUtf8Text(styles[i].style.pszText);
        PutBE(out, uint32_t(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
    return true;
}

bool CotationStyle_LoadBytes(const uint8_t* data, size_t size, std::vector<DimStyle>& styles)
{
    PAYLOAD p{data, uint32_t(std::min<size_t>(size, UINT32_MAX)), 0, false};
    uint32_t magic, major, minor, n;
    if (!p.BE32(&magic) || magic != kMagic || !p.BE32(&major) || !p.BE32(&minor) || !p.BE32(&n))
        return false;
    const int32_t count = int32_t(n);
    // Every record takes at least its 1004 bytes and a length: a count the file cannot hold is refused at once.
    if (count < 0 || uint64_t(count) * (kDimStyleStoredSize + 4) > p.Remaining())
        return false;
    std::vector<DimStyle> read;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* rec = p.Take(kDimStyleStoredSize);
        uint32_t len;
        if (!rec || !p.BE32(&len)) {
            FreeStyles(read);
            return false;
        }
        DimStyle s;
        DimStyle_FromStored(&s, rec);
        s.keep = 1;
        s.style.Text.textSlot = 0;
        const int32_t l = int32_t(len);
        if (l < -1) {
            FreeStyles(read);
            return false;
        }
        if (l >= 0) {
            const uint8_t* text = l ? p.Take(uint32_t(l)) : data;
            if (!text) {
                FreeStyles(read);
                return false;
            }
            s.style.pszText = TextFromStored(text, size_t(l));
            s.style.Text.textSlot = s.style.pszText ? 1 : 0;
        }
        read.push_back(s);
    }
    styles = std::move(read);
    return true;
}

bool CotationStyle_SaveAs(const std::string& path, const DimStyle* styles, int count)
{
    std::vector<uint8_t> bytes;
    CotationStyle_SaveBytes(styles, count, bytes);
    int16_t err = 0;
    // Written whole beside the target and renamed over it: an older, longer file leaves nothing behind.
    if (!plat::WriteFileSafely(path, bytes.data(), bytes.size(), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return false;
    }
    plat::SetFileTypeCreator(path, kMagic, 0x4d7a6c74);   // 'DSTY', 'Mzlt'
    return true;
}

bool CotationStyle_Load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, bytes, &err))
        return false;
    std::vector<DimStyle> styles;
    if (!CotationStyle_LoadBytes(bytes.data(), bytes.size(), styles))
        return false;
    return AppendAll(styles, 1);
}

bool CotationStyle_ReloadStyles()
{
    const std::string folder = plat::SupportFolder();
    if (folder.empty()) {
        CotationStyle_DeleteAliases();
        return true;
    }
    std::vector<std::string> names = plat::ListFolder(folder);
    if (names.empty())
        return false;
    if (names.size() > 1000)
        names.resize(1000);
    for (const std::string& name : names) {
        std::string lower = name;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const std::string path = folder + "/" + name;
        if (lower.find(".sty") == std::string::npos || plat::IsFolder(path))
            continue;
        CotationStyle_Load(path);
    }
    CotationStyle_DeleteAliases();
    return true;
}

bool CotationStyle_MergeFromPath(const std::string& path)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, bytes, &err))
        return false;
    DOCSOURCE in{bytes.data(), bytes.size(), 0};
    CHUNK c;
    while (Chunk_Next(in, &c) == CHUNK_OK) {
        if (c.tag != kStyl)
            continue;
        // The merged styles are document styles of this document.
        std::vector<uint8_t> payload(c.payload, c.payload + c.length);
        return CotationStyle_NatifLoadBytes(payload.data(), payload.size());
    }
    return false;
}

// ---- Preferences.

void CotationStyle_LoadPrefs(const std::function<std::optional<std::vector<uint8_t>>(const std::string&)>& get)
{
    for (int i = 0; i <= 9999; ++i) {
        auto record = get("DimStyles " + std::to_string(i));
        if (!record)
            break;
        if (record->size() != size_t(kDimStyleStoredSize))
            continue;
        DimStyle s;
        std::memset(&s, 0, sizeof s);
        std::memcpy(s.szName, record->data() + 4, kDimStyleNameSize);
        s.szName[kDimStyleNameSize - 1] = 0;
        std::memcpy(&s.style, record->data() + 48, kCDSStoredSize);
        // No pointer of the stored record is used: the text comes from its own key, bounded by its bytes.
        s.style.Text.textSlot = 0;
        s.style.Design.pointSlot = 0;
        s.style.Design.iNbBlocNode = 0;
        s.style.Picture.imageSlot = 0;
        s.style.Picture.cState &= uint8_t(~0x08);
        if (auto text = get("DimStyles T" + std::to_string(i)))
            s.style.pszText = TextFromStored(text->data(), text->size());
        CotationStyle_Append(s.szName, 1, &s.style);
        Cotation_CDSFree(&s.style);
    }
    CotationStyle_DeleteAliases();
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> CotationStyle_PrefsRecords()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    int k = 0;
    for (int i = 0; i < iNbStyle; ++i) {
        const DimStyle& s = pDimStyle[i];
        if (s.keep != 1)
            continue;
        std::vector<uint8_t> record(kDimStyleStoredSize, 0);
        Endian_PutLE32(record.data(), uint32_t(kDimStyleStoredSize));
        std::memcpy(record.data() + 4, s.szName, kDimStyleNameSize);
        record[44] = 1;
        std::memcpy(record.data() + 48, &s.style, kCDSStoredSize);
        Endian_PutLE32(record.data() + 112, s.style.pszText ? 1 : 0);
        out.emplace_back("DimStyles " + std::to_string(k), std::move(record));
        // A style without text has no text key: an empty value says that a former one goes.
        const std::string t = s.style.pszText ? plat::StoreUtf8Text(s.style.pszText) : std::string();
        out.emplace_back("DimStyles T" + std::to_string(k),
                         s.style.pszText ? std::vector<uint8_t>(t.c_str(), t.c_str() + t.size() + 1)
                                         : std::vector<uint8_t>());
        ++k;
    }
    return out;
}

// ---- The dialogs' operations.

std::string CotationStyle_TrimmedName(const char* typed)
{
    char kept[kDimStyleNameSize];
    const std::string name(kept, plat::StoreUtf8Name(kept, sizeof kept, typed ? typed : ""));
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

std::string CotationStyle_NameUtf8(int index)
{
    if (index < 0 || index >= iNbStyle)
        return std::string();
    const char* name = pDimStyle[index].szName;
    return plat::StoredNameToUtf8(std::string(name, strnlen(name, kDimStyleNameSize)));
}

int CotationStyle_FindName(const std::string& name)
{
    for (int i = 0; i < iNbStyle; ++i)
        if (SameName(pDimStyle[i].szName, name.c_str()))
            return i;
    return -1;
}

static bool PaletteStyle(CDS* s)
{
    std::memset(s, 0, sizeof *s);
    if (Cotation_GetStyle(s))
        Cotation_CDSResetTristateToStandard(s);
    return true;
}

int CotationStyle_NewFromPalette(const char* typed, uint8_t keep)
{
    const std::string name = CotationStyle_TrimmedName(typed);
    if (name.empty() || CotationStyle_FindName(name) >= 0) {
        Sound(2);
        return -1;
    }
    CDS s;
    PaletteStyle(&s);
    const int ok = CotationStyle_Append(name.c_str(), keep, &s);
    Cotation_CDSFree(&s);
    return ok ? iNbStyle - 1 : -1;
}

int CotationStyle_Rename(int index, const char* typed, uint8_t keep)
{
    const std::string name = CotationStyle_TrimmedName(typed);
    if (index < 0 || index >= iNbStyle || name.empty())
        return 0;
    plat::StoreUtf8Name(pDimStyle[index].szName, kDimStyleNameSize, name);
    pDimStyle[index].keep = keep ? 1 : 0;
    return 1;
}

int CotationStyle_Redefine(int index, const char* typed, uint8_t keep)
{
    if (!CotationStyle_Rename(index, typed, keep))
        return 0;
    CDS s;
    PaletteStyle(&s);
    Cotation_CDSFree(&pDimStyle[index].style);
    pDimStyle[index].style = s;
    pDimStyle[index].style.pBlocNode = nullptr;
    pDimStyle[index].style.pImage = nullptr;
    return 1;
}

void CotationStyle_AllToLibrary()
{
    for (int i = 0; i < iNbStyle; ++i)
        pDimStyle[i].keep = 1;
}
