#include "model/bloc_legacy.h"

#include <cstring>
#include <vector>

#include "dimensions/cotbloc.h"
#include "documents/database.h"
#include "documents/endian.h"
#include "documents/natif.h"
#include "documents/pcrecords.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/progress.h"
#include "windowing/sound.h"

static uint32_t BE32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

void Facet_FromOldStored(FACET* f, const uint8_t s[68], FACETCREASE* crease, FACETSPARE* spare)
{
    // The older big-endian record is the Windows record with every number and the flag word the other way round:
    // the one conversion turns either into the other, here into the host-order record.
    uint8_t host[kPcFacetSize];
    std::memcpy(host, s, sizeof host);
    Facet_ConvertPCtoMACIndian(host);
    Facet_FromHostStored(f, spare, host);
    // The four words at +28 of this record are the crease weights, not a view cache.
    for (int i = 0; i < 4; ++i) {
        if (crease)
            crease->w[i] = Facet_SoundCrease(f->plane[i]);
        f->plane[i] = 0.0f;
    }
}

namespace {

// Reads the bloc from the file into a host-order bloc of the current form, value by value, each read of its
// exact size; nothing reaches a layer before the whole bloc is read and checked.
struct FileBloc {
    FILEHANDLE file;
    bool big;
    bool progress;
    uint32_t fileSize;
    std::vector<uint8_t> out;
    bool failed = false;  // a short read: reported
    bool stopped = false;

    uint32_t Left()
    {
        uint32_t pos = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
        return pos == 0xFFFFFFFFu || pos > fileSize ? 0 : fileSize - pos;
    }
    bool Read(void* buffer, uint32_t n)
    {
        if (n == 0)
            return true;
        uint32_t got = 0;
        if (!ReadFile(file, buffer, n, &got) || got != n) {
            failed = true;
            return false;
        }
        return true;
    }
    bool Word(uint32_t* v)
    {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        if (big)
            *v = BE32(b);
        else
            std::memcpy(v, b, 4);
        return true;
    }
    void Put(uint32_t v)
    {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    void Put(const void* p, size_t n) { out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }
    // The counts of a record array: never more than the bytes that remain in the file.
    bool Count(uint32_t* n, uint32_t recordSize)
    {
        if (!Word(n))
            return false;
        return static_cast<int32_t>(*n) >= 0 && static_cast<uint64_t>(*n) * recordSize <= Left();
    }
    bool Step()
    {
        if (!progress)
            return true;
        uint32_t pos = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
        if (fileSize)
            Cancel_SetPos(static_cast<int32_t>(static_cast<uint64_t>(pos) * 100 / fileSize));
        if (Cancel_Get()) {
            stopped = true;
            return false;
        }
        return true;
    }
    bool Words(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t v;
            if (!Word(&v))
                return false;
            Put(v);
        }
        return true;
    }
    bool Objects()
    {
        uint32_t count;
        if (!Count(&count, OBJECT_STOREDSIZE))
            return false;
        Put(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t rec[OBJECT_STOREDSIZE];
            if (!Read(rec, sizeof rec))
                return false;
            bool hasData = Object_StoredHasData(rec);
            OBJECT o;
            Object_ConvertIndian(&o, rec, 1, big);
            if (o.iNbNode < 0 || o.iNbChild < 0 || o.iNbSnap < 0 ||
                4ULL * (static_cast<uint64_t>(o.iNbNode) + static_cast<uint64_t>(o.iNbChild)) +
                        60ULL * static_cast<uint64_t>(o.iNbSnap) > Left())
                return false;
            uint8_t host[OBJECT_STOREDSIZE];
            Object_ConvertIndian(&o, host, 0, 0);
            if (hasData)
                host[72] = 1;
            else
                std::memset(host + 72, 0, 4);
            Put(host, sizeof host);
            if (!Words(static_cast<uint32_t>(o.iNbNode)) || !Words(static_cast<uint32_t>(o.iNbChild)))
                return false;
            if (hasData) {
                uint32_t s;
                if (!Word(&s) || s < 2 || s > Left())
                    return false;
                std::vector<uint8_t> data(s);
                if (!Read(data.data(), s))
                    return false;
                if (!ObjectDataBase_IsSound(data.data(), static_cast<int32_t>(s), big))
                    return false;
                if (big)
                    ObjectDataBase_ConvertBig2LittleIndian(data.data(), s, 0);
                Put(s);
                Put(data.data(), s);
            }
            for (int32_t k = 0; k < o.iNbSnap; ++k) {
                SNAP snap;
                if (!Read(&snap, sizeof snap))
                    return false;
                if (big)
                    Object_SnapConvertIndian(&snap);
                Put(&snap, sizeof snap);
            }
        }
        return true;
    }
    bool Section()
    {
        uint32_t number, nodes, vectors, facets;
        if (!Word(&number))
            return false;
        Put(number);
        if (!Step() || !Count(&nodes, 12))
            return false;
        Put(nodes);
        for (uint32_t i = 0; i < 3 * nodes; ++i) {
            uint32_t v;
            if (!Word(&v))
                return false;
            Put(v);
        }
        if (!Step() || !Count(&vectors, 12))
            return false;
        Put(vectors);
        for (uint32_t i = 0; i < vectors; ++i) {
            VECTOR v;
            if (!Read(&v, 12))
                return false;
            if (big)
                Vector_ConvertEndian(&v);
            Put(&v, 12);
        }
        if (!Step() || !Count(&facets, 68))
            return false;
        Put(facets);
        for (uint32_t i = 0; i < facets; ++i) {
            uint8_t s[68];
            if (!Read(s, 68))
                return false;
            FACET f;
            FACETSPARE spare{};
            if (big)
                Facet_FromOldStored(&f, s, nullptr, &spare);
            else
                Facet_FromHostStored(&f, &spare, s);
            uint8_t host[68];
            Facet_ToHostStored(&f, spare, host);
            Put(host, 68);
            if (f.wFlags & FACET_POLYGON) {
                if (f.poly.iNbNode < 0 || f.poly.iNbNode > FACET_MAXNODES || 4ULL * f.poly.iNbNode > Left())
                    return false;
                if (!Words(static_cast<uint32_t>(f.poly.iNbNode)))
                    return false;
            }
        }
        if (!Step() || !Objects())
            return false;
        // The older dimension section, re-packed in host order; documents of revision 0 hold the legacy form,
        // which is passed over.
        if (!Step())
            return false;
        std::vector<uint8_t> dims;
        auto read = [this](void* b, uint32_t n) { return n <= Left() && Read(b, n); };
        if (!Cotation_RepackFromFile(read, big, iNatifFileRevisionLevel == 0, dims))
            return false;
        Put(dims.data(), dims.size());
        return true;
    }
};

}  // namespace

int Model_BlocToLayerAnte5(BLOCPARAM* param, const LAYERMAP* map, int, int progress, int bigEndian)
{
    if (!param || (!param->bloc && !param->file)) {
        Sound(1);
        return 0;
    }
    BLOCPARAM p = *param;
    p.transposeStyles = 0;
    int result = 0;
    if (param->bloc) {
        result = Model_ReadBloc(&p, map, bigEndian, BLOC_READ_LEGACY | BLOC_READ_DIMSANTEA5, nullptr);
    } else {
        FileBloc fb{static_cast<FILEHANDLE>(param->file), bigEndian != 0, progress != 0, 0, {}};
        fb.fileSize = GetFileSize(fb.file);
        if (progress)
            Cancel_Create();
        uint32_t n = 0;
        bool ok = fb.Word(&n);
        if (ok && (static_cast<int32_t>(n) < 1 || n > 1999)) {
            Sound(1);
            ok = false;
        } else if (ok) {
            fb.Put(n);
            for (uint32_t i = 0; i < n; ++i)
                fb.Put(0);
            if (4ULL * n > fb.Left() || SetFilePointer(fb.file, static_cast<int32_t>(4 * n), nullptr, FILE_CURRENT) == 0xFFFFFFFFu)
                fb.failed = true;
            for (uint32_t s = 0; ok && !fb.failed && s < n; ++s)
                ok = fb.Section();
            ok = ok && !fb.failed;
        }
        if (fb.failed) {
            // Reported, but the file stays open: it belongs to the caller, which closes it once.
            UTIL_FileError(0, __FILE__, __LINE__);
        } else if (ok) {
            int32_t* bloc = static_cast<int32_t*>(CloneMemoryBlock(fb.out.data(), static_cast<int>(fb.out.size())));
            if (bloc) {
                // Nodes read from a file take the translation only, and do not enter the selection.
                p.bloc = bloc;
                p.blocSize = static_cast<int32_t>(fb.out.size());
                p.transform = 0;
                p.selectResult = 0;
                result = Model_ReadBloc(&p, map, 0, BLOC_READ_LEGACY | BLOC_READ_DIMSANTEA5, nullptr);
                AllocPtr2_(&bloc, 0, 0);
            }
        } else if (!fb.stopped && n >= 1 && n <= 1999) {
            Sound(1);
        }
    }
    param->lastLayerNumber = p.lastLayerNumber;
    if (progress)
        Cancel_Destroy();
    return result;
}
