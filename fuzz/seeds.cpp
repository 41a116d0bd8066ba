// Writes the seed inputs of the fuzz targets into fuzz/seeds/TARGET/ (the folder given, else the current one), each
// made by the program's own writers, small: scripts/fuzz.sh runs every target from them. Run again after a stored
// form changes and commit what it writes. Beside what it writes, a folder keeps the inputs that once showed a fault
// (a Windows document whose window corners lie far apart, a document refused while its face types differ from the
// user's), so that the fault is found again at once should it come back.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "display/sunstudy/movie.h"
#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/database.h"
#include "documents/natifzip.h"
#include "exchange/ifctags.h"
#include "fuzz_common.h"
#include "managers/combination.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "model/bloc.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/plainpixels.h"
#include "platform/system.h"
#include "sculpt/backbone.h"
#include "shell/globals.h"
#include "shell/operators.h"
#include "shell/prefs.h"
#include "shell/worksession.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfile.h"
#include "view/edition.h"
#include "viewpoints/povrobot.h"
#include "windowing/environment.h"
#include "tests/documents/ntfixture.h"

namespace {

std::string g_root = ".";
using Bytes = std::vector<uint8_t>;

void seed(const char* target, const char* name, const Bytes& bytes)
{
    const std::string folder = g_root + "/" + target;
    mkdir(g_root.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              std::streamsize(bytes.size()));
}

// One byte that picks the form, then the bytes.
Bytes picked(uint8_t form, const Bytes& bytes)
{
    Bytes out{form};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A resource fork holding one resource of that type, id 128, without a name.
Bytes oneResourceFork(const char* type, const Bytes& data)
{
    auto be = [](Bytes& out, uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t dataAt = 256, dataLength = 4 + uint32_t(data.size()), mapAt = dataAt + dataLength;
    const uint32_t mapLength = 28 + 2 + 8 + 12;
    Bytes head;
    be(head, dataAt, 4), be(head, mapAt, 4), be(head, dataLength, 4), be(head, mapLength, 4);
    Bytes fork = head;
    fork.resize(dataAt, 0);
    be(fork, uint32_t(data.size()), 4);
    fork.insert(fork.end(), data.begin(), data.end());
    fork.insert(fork.end(), head.begin(), head.end());
    be(fork, 0, 4), be(fork, 0, 2), be(fork, 0, 2);  // next map, file reference, attributes
    be(fork, 28, 2), be(fork, mapLength, 2);         // the type list, the (empty) name list
    be(fork, 0, 2);                                  // one type
    fork.insert(fork.end(), type, type + 4);
    be(fork, 0, 2), be(fork, 2 + 8, 2);              // one resource, its reference after the type list
    be(fork, 128, 2), be(fork, 0xFFFF, 2), be(fork, 0, 1), be(fork, 0, 3), be(fork, 0, 4);
    return fork;
}

Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

BIBOBJECT libraryEntry()
{
    BIBOBJECT o;
    ObjectBib_InitRecord(&o, "Chair", kBibKindObject, 3, 1.0f, nullptr);
    LAYER* layer = FuzzSeedLayer(90);
    layer->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBloc(&bloc, 0);
    layer->wFlags &= ~LAYER_MARKED;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bloc);
    ObjectBib_SetModel(&o, size > 0 ? Bytes(b, b + size) : Bytes(64, 7), false);
    AllocPtr2_(&bloc, 0, 0);
    ObjectBib_SetPicture(&o, Bytes(4 * 4 * 4, 0x80), 4, 4);
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) g_root = argv[1];
    FuzzStart("fuzz_seeds");
    GLB_InitGlobals();
    LAY_InitTable();
    plat::MakeFolder(plat::SupportFolder());
    plat::MakeFolder(plat::ConfigFolder());

    // A document of one layer holding one record of every kind.
    FuzzSeedLayer(1);
    MEMSINK doc;
    Natif_WriteDocument(doc);
    seed("chunkfile", "document.vrxx", doc.bytes);
    // The same as the document readers take it, plain and chunk-compressed.
    seed("documents", "document.vrxx", doc.bytes);
    MEMSINK zipped;
    Natif_WriteZipDocument(zipped);
    seed("documents", "document.vrzz", zipped.bytes);
    // Its chunks as the readers of their payloads take them (the first byte picks the reader and the byte order).
    auto payload = [&doc](uint32_t tag) {
        DOCSOURCE in{doc.bytes.data(), doc.bytes.size(), 0};
        CHUNK c;
        while (Chunk_Next(in, &c) == CHUNK_OK)
            if (c.tag == tag) return Bytes(c.payload, c.payload + c.length);
        return Bytes();
    };
    seed("variables", "vars", picked(1, payload(natif_tag::VARS)));
    seed("variables", "vard", picked(3, payload(natif_tag::VARD)));
    seed("palette", "clut", picked(1, payload(natif_tag::CLUT)));
    seed("palette", "upen", picked(3, payload(natif_tag::UPEN)));
    seed("dimstyle", "styl", picked(1, payload(natif_tag::STYL)));
    // A document of the Windows version, as the tests make one.
    seed("natifnt", "document.vrkw", Frame(Document()));
    // A notebook stream, with its file header and without.
    {
        NBTEXT notes;
        NBText_Insert(&notes, 0, u"Site notes: the wall to the north is 3 m high.", NBRUN{});
        seed("notebook", "with-header", picked(1, NoteBook_WriteStream(&notes, true)));
        seed("notebook", "stream", picked(0, NoteBook_WriteStream(&notes, false)));
    }
    // Foreign text files, the first byte picking the reader: OBJ, the program's own text geometry, point lists and
    // GSI-16 survey points.
    auto text = [](const char* t) { return Bytes(t, t + std::strlen(t)); };
    seed("exchange", "box.obj",
         picked(0, text("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\ng Wall\nusemtl brick\nf 1 2 3 4\nf 1 2 3\n")));
    seed("exchange", "lines.txt",
         picked(1, text("TEXTVRK1\rL0\t2\r1\t0\t0\t0\t*\t*\t*\t*\r2\t6\t6\t0\t*\t*\t*\t*\r\032")));
    seed("exchange", "points.xyz", picked(2, text("1 2 3\n4 5 6\n7 8 9\n")));
    seed("exchange", "survey.gsi",
         picked(3, text("*110001+VRK003N000000000 81...0+0000000000001234 82...0+0000000000000000 "
                        "83...0+0000000000000000\r\n")));

    // A library of one entry.
    const std::string library = FuzzFolder() + "/seed.bib";
    ObjectBib_CreateLibrary(library);
    const BIBOBJECT entry = libraryEntry();
    ObjectBib_ObjectAdd(library, entry);
    seed("objectlib", "library.bib", fileBytes(library));

    // The desk's flavours.
    const Bytes blob = ObjectBib_ObjectSerialize(entry);
    seed("deskflavours", "pkob", picked(0, blob));
    seed("deskflavours", "clipping", picked(4, oneResourceFork("PKOB", blob)));
    seed("deskflavours", "bobj", picked(1, Bytes(reinterpret_cast<const uint8_t*>(&entry.rec),
                                                 reinterpret_cast<const uint8_t*>(&entry.rec) + kBibEntrySize)));
    DeskObject object;
    BIBOBJECT copy = entry;
    ObjOnDesk_Make(&object, kSourceBOBJ, &copy, kBibEntrySize, 10, 20, kOriginLIBI, 0, 0);
    seed("deskflavours", "blob", picked(2, ObjOnDesk_Serialize(&object)));
    seed("desk", "blob", ObjOnDesk_Serialize(&object));
    ObjOnDesk_PurgeBlocks(&object);
    PALETTEENTRY colours[256] = {};
    for (int i = 0; i < 256; ++i) colours[i].red = uint16_t(i * 257);
    seed("deskflavours", "klut", picked(3, Pal_DragData("Greys", colours)));

    // The seed layer as node text, and its first object's data store in the stored order.
    if (LAYER* layer = LAY_GetPtr(1)) {
        Bytes text;
        if (Edition_NodeText(layer, text)) seed("nodetext", "layer.txt", text);
        if (layer->iNbObject > 0 && layer->pObject[0].pData) {
            const int n = ObjectDataBase_GetDataBaseBlockSize(layer->pObject[0].pData);
            const uint8_t* b = reinterpret_cast<const uint8_t*>(layer->pObject[0].pData);
            Bytes stored(b, b + (n > 0 ? n : 0));
            if (!stored.empty()) {
                ObjectDataBase_ConvertLittle2BigIndian(stored.data(), uint32_t(stored.size()), 0);
                seed("objectdata", "store", stored);
            }
        }
    }

    // A robot of the current point of view.
    if (uint8_t* robot = POVROBOT_CreateWithCurPovAndDraftingData("Gen")) {
        seed("robot", "gen.robt", POVROBOT_ToFileBytes(robot));
        AllocPtr2_(&robot, 0, 0);
    }

    // A view of a layout as the views' clipboard flavour.
    {
        LAYOUT layout;
        layout.draft = Layout_CreateNewDraftLayer(-1);
        if (layout.draft && VIEW_Create(&layout) >= 0) {
            const Bytes flavour = VIEW_CopyFlavour(&layout, 0);
            if (!flavour.empty()) seed("robot", "view.mepv", flavour);
        }
        VIEW_DeleteAll(&layout);
    }

    // Two combinations.
    COMBINAISON a = Combinaison_New(), b = Combinaison_New();
    std::strcpy(a.name, "Walls");
    a.layers = {1, 2};
    std::strcpy(b.name, "Roof");
    b.layers = {3};
    seed("layercomb", "lycb", Combinaison_ChunkPayload({a, b}));

    // Points of view: two of the current view, one in a folder, and the first static camera; a file of them, and
    // each document chunk.
    Pov_AddCurrent(false);
    Pov_AddCurrent(true);
    POVF folder;
    std::strcpy(folder.name, "Walls");
    std::array<char, 40> povName{};
    std::memcpy(povName.data(), pPov[0].pov.szName, 39);
    folder.names.push_back(povName);
    pPovFolders.push_back(folder);
    StaticCam[0] = Pov_MakeHyperPOVfromCurrentPOV("Cam1");
    Pov_Save(FuzzFolder() + "/seed.pov", pPov, pTvScene, pPovFolders);
    seed("pov", "file.pov", picked(0, fileBytes(FuzzFolder() + "/seed.pov")));
    namespace t = natif_tag;
    const uint32_t tags[7] = {t::POP2, t::POVF, t::SNP1, t::CAM1, t::CAM2, t::CAM3, t::CAM4};
    for (int i = 0; i < 7; ++i) {
        MEMSINK chunk;
        Pov_WriteDocumentChunk(chunk, tags[i]);
        if (chunk.bytes.size() < 8) continue;
        const Bytes payload(chunk.bytes.begin() + 8, chunk.bytes.end());
        if (i == 1) seed("pov", "povf-alone", picked(1, payload));
        seed("pov", Chunk_TagText(tags[i]).c_str(), picked(uint8_t(i + 2), payload));
    }

    // A backbone of two stages.
    BACKBONE backbone;
    NkExtrusionSegment stage{};
    stage.length = 1, stage.scaleX = stage.scaleY = stage.scaleZ = 1;
    backbone.stages = {stage, stage};
    backbone.stages[1].theta = 90;
    seed("backbone", "two.bkbone", BACKBONE_Build(backbone, "two.bkbone"));

    // Two operators.
    std::vector<OPERATORNAME> names(2);
    std::strcpy(names[0].name, "Anne");
    std::strcpy(names[1].name, "Bruno");
    int zlibError = 0;
    seed("operators", "Operators", OPERATORS_Encode(names, &zlibError));

    // Work sessions: the table, and the older form (a count, then 16 bytes a session: start and total).
    std::vector<SESSIONENTRY> sessions(2);
    sessions[0].start = 8e8, sessions[0].total = 75;
    std::strcpy(sessions[0].oper, "Anne");
    sessions[1].start = 8.1e8, sessions[1].total = 3600;
    std::strcpy(sessions[1].oper, "Bruno");
    const Bytes table = Session_TableToChunk(sessions);
    seed("worksession", "wrk1", picked(0, table));
    Bytes older(4 + 4 + 2 * 16, 0);
    older[3] = 4 + 2 * 16;
    older[7] = 2;
    for (int i = 0; i < 2; ++i) std::memcpy(&older[8 + 16 * i], &table[8 + 56 * size_t(i)], 16);
    seed("worksession", "wrkt", picked(1, older));

    // Face types: a dictionary of two tags, as its file and as the document's chunk.
    IFCTAGDICT tags2{IFC_TagFromText("Concrete"), IFC_TagFromText("Brick")};
    IFC_SaveTagDictionary(tags2, 2);
    seed("facetypes", "dictionary", picked(0, Bytes(reinterpret_cast<const uint8_t*>(tags2.data()),
                                                     reinterpret_cast<const uint8_t*>(tags2.data() + tags2.size()))));
    seed("facetypes", "ftyp", picked(2, IFC_FaceTypesChunk()));

    // The movie settings.
    HELIOMOVIEINFO m;
    Heliodon_MovieInfo_Init(&m);
    Bytes stored(332);
    Heliodon_MovieInfo_Store(m, stored.data());
    seed("movieinfo", "movieinfo", stored);

    // The favourites as the preferences store writes them.
    Prefs_SavePreferences(nullptr, kFavouritesDomain);
    seed("favourites", "favourites.conf",
         fileBytes(plat::ConfigFolder() + "/" + plat::SanitizeFileName(kFavouritesDomain) + ".conf"));
    // Files the program ships: the help page, the cities, the sounds and a backbone (the cities cut to three).
    const std::string bundle = plat::BundlePath();
    seed("help", "C14HELP.htm", picked(4, fileBytes(bundle + "/help/C14HELP.htm")));
    std::ifstream cities(bundle + "/Cities.txt");
    std::string line, three = "3\n";
    std::getline(cities, line);
    for (int i = 0; i < 6 && std::getline(cities, line); ++i) three += line + "\n";
    seed("cities", "Cities.txt", Bytes(three.begin(), three.end()));
    seed("sound", "clic-128.aif", fileBytes(bundle + "/sounds/clic-128.aif"));
    seed("sound", "Snap-131.wav", fileBytes(bundle + "/sounds/Snap-131.wav"));
    seed("backbone", "elbow.bkbone", fileBytes(bundle + "/BACKBONES/elbow.bkbone"));
    // A picture of two by two pixels in the form the start-up pictures are shown from.
    const uint8_t four[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    seed("plainpixels", "two-by-two.pixels", plat::EncodePlainPixels(four, 2, 2));
    // The lock another copy of the program leaves beside a document it has open.
    const std::string lock = "vornik document lock\nuser=alice\nhost=studio\npid=4242\nsince=1767120000\n";
    seed("doclock", "held", Bytes(lock.begin(), lock.end()));
    // An arrangement of the bars whose palette section holds two palettes of the user's beside the standard one.
    Pal_AddPalette(Palette_DefaultPalette(), "Sunset");
    pPalette[iNbPalette - 1].palette[20] = PALETTEENTRY{250, 94, 83, 0};
    Pal_AddPalette(Palette_DefaultPalette(), "Greys");
    EnvImage arrangement = Environement_BuiltIn();
    arrangement.palettes = Pal_ListBlock();
    arrangement.hasPalettes = true;
    seed("environment", "palettes.env", Environement_Serialize(arrangement));
    return 0;
}
