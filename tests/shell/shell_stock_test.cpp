// The bundle's command and button tables as the build compiles them, and the loader's refusals.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../scratch.h"
#include "platform/events.h"
#include "platform/system.h"
#include "shell/menucodes.h"
#include "shell/stock.h"

namespace {

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A copy of the four tables in a folder of its own, which a case then damages.
std::string copyTables() {
    static int n = 0;
    std::string dir = TestHome() + "/stock-" + std::to_string(n++);
    std::string cmd = "mkdir -p " + dir;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : {"FuncList", "FuncClasses", "ButtonClasses", "ButtonList"})
        writeFile(dir + "/" + name, readFile(plat::BundlePath() + "/" + name));
    return dir;
}

}  // namespace

TEST(CommandTables, TheBundleHoldsExactSizesAndUniqueIdentifiers) {
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
    EXPECT_EQ(iNbFunc, 569);
    EXPECT_EQ(iNbFuncClass, 27);
    EXPECT_EQ(iNbButtonClass, 30);
    EXPECT_EQ(iNbButton, 426);
    EXPECT_EQ(readFile(plat::BundlePath() + "/FuncList").size(), 113800u);
    EXPECT_EQ(readFile(plat::BundlePath() + "/FuncClasses").size(), 810u);
    EXPECT_EQ(readFile(plat::BundlePath() + "/ButtonClasses").size(), 900u);
    EXPECT_EQ(readFile(plat::BundlePath() + "/ButtonList").size(), 25560u);
    std::set<int32_t> ids;
    for (int i = 0; i < iNbFunc; ++i) {
        const FUNC& f = pFunc[i];
        EXPECT_TRUE(ids.insert(f.iId).second) << f.iId;
        EXPECT_GE(f.iId, 300);
        EXPECT_LE(f.iId, 999);
        EXPECT_TRUE(f.iClass == 100 || (f.iClass >= 0 && f.iClass < 27)) << f.iId;
        EXPECT_GT(std::strlen(f.szName), 0u) << f.iId;
        EXPECT_EQ(Func_ById(f.iId), &f);
    }
    for (int i = 0; i < iNbFuncClass; ++i) EXPECT_GT(std::strlen(pFuncClass[i].szName), 0u);
    // The default keys of the standard commands.
    EXPECT_EQ(Func_ById(504)->iKey, 'q');
    EXPECT_EQ(Func_ById(504)->iCommand, 1);
    EXPECT_EQ(Func_ById(312)->iShift, 1);
    EXPECT_STREQ(Func_ById(300)->szName, "New");
}

TEST(CommandTables, EveryCommandTheProgramNamesHasARecord) {
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
    // Every identifier of the menu code map below 1000, and the commands that start-up, the quit path, the about box
    // and the dialog-bar toggles post.
    std::vector<int32_t> named = {358, 527, 504, 537, 716, 386, 367, 320, 467, 361, 350, 629, 710, 730, 720, 587,
                                  786, 632, 526, 514, 897, 368, 392, 311, 312, 579, 580};
    for (int32_t id = 300; id <= 999; ++id)
        if (Main_ConvertIDToCommand(id) != plat::FourCC("unkn")) named.push_back(id);
    for (int32_t id : named) EXPECT_NE(Func_ById(id), nullptr) << id;
}

// What a user reads of a command, its name in the menus and its help text in the status bar and tooltips, is written
// for the user: no fragment of an implementation note, and a help text that ends as a sentence does.
TEST(CommandTables, NamesAndHelpTextsAreWrittenForTheUser) {
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
    const std::regex note(R"((^| )(of|to|with|on|and) (is|and|,)( |$)| , |\bp[12]\b|command [0-9]|returns [0-9]|)"
                          R"(becomes [01]\b|\bbyte [0-9]|/ *$|^no action|is refreshed$)",
                          std::regex::icase);
    const std::regex unfinished(R"( (a|an|the|of|to|and|or|with|by|on|in|for|from|at|is|being|than)$)",
                                std::regex::icase);
    for (int i = 0; i < iNbFunc; ++i) {
        const FUNC& f = pFunc[i];
        if (std::strcmp(f.szName, "Reserved") == 0) continue;  // identifiers kept free, never shown
        SCOPED_TRACE(std::to_string(f.iId) + " \"" + f.szName + "\": \"" + f.szHelp + "\"");
        EXPECT_FALSE(std::regex_search(f.szName, note));
        EXPECT_FALSE(std::regex_search(f.szHelp, note));
        EXPECT_FALSE(std::regex_search(f.szHelp, unfinished));
        ASSERT_GT(std::strlen(f.szHelp), 0u);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(f.szHelp[0])));
    }
}

TEST(CommandTables, AMissingShortLongOrDuplicateTableIsRefused) {
    struct Case {
        const char* what;
        const char* file;
        int delta;          // bytes added (positive) or cut (negative)
        bool duplicate;     // the second record takes the first one's identifier
        const char* message;
    } cases[] = {
        {"missing", "ButtonClasses", 0, false, "missing"},
        {"one byte short", "FuncList", -1, false, "holds 113799 bytes instead of 113800"},
        {"one byte long", "ButtonList", 1, false, "or more"},
        {"duplicate identifier", "FuncList", 0, true, "twice"},
    };
    for (const Case& c : cases) {
        std::string dir = copyTables();
        std::string path = dir + "/" + c.file;
        std::vector<char> bytes = readFile(path);
        if (std::strcmp(c.what, "missing") == 0) {
            std::remove(path.c_str());
        } else if (c.duplicate) {
            std::memcpy(&bytes[200], &bytes[0], 4);
            writeFile(path, bytes);
        } else {
            bytes.resize(size_t(int(bytes.size()) + c.delta), 0);
            writeFile(path, bytes);
        }
        EXPECT_FALSE(Init_LoadStockFrom(dir)) << c.what;
        EXPECT_NE(Init_StockError().find(c.message), std::string::npos) << c.what << ": " << Init_StockError();
        std::system(("rm -rf " + dir).c_str());
    }
    EXPECT_TRUE(Init_LoadStock());
}

TEST(MenuCodes, CodesAndIdentifiersCorrespond) {
    using plat::FourCC;
    struct {
        const char* code;
        int32_t id;
    } toId[] = {{"sVis", 857}, {"sInv", 856}, {"pref", 391}, {"tprf", 391}, {"clea", 310}, {"cDel", 310},
                {"faDl", 310}, {"sTyp", 1183}, {"faIn", 437}, {"quit", 504}, {"habo", 537}, {"new ", 300},
                {"obSE", 1205}, {"MRUF", -1}, {"zzzz", -1}, {"wlay", 386}, {"tLay", 386}};
    for (auto& e : toId) EXPECT_EQ(Main_ConvertCommandToID(plat::FourCCFromText(e.code)), e.id) << e.code;
    struct {
        int32_t id;
        const char* code;
    } toCode[] = {{857, "sVis"}, {856, "sInv"}, {391, "tprf"}, {310, "clea"}, {653, "sTyp"}, {437, "unkn"},
                  {1183, "unkn"}, {-1, "tenv"}, {315, "unkn"}, {386, "tLay"}, {1205, "obSE"}};
    for (auto& e : toCode) EXPECT_EQ(plat::FourCCText(Main_ConvertIDToCommand(e.id)), e.code) << e.id;
    // The identifiers that have codes: those with a code of their own, and those reached only from codes.
    std::set<int32_t> ids;
    for (int32_t id = 300; id <= 1299; ++id)
        if (Main_ConvertIDToCommand(id) != FourCC("unkn")) ids.insert(id);
    // With the static cameras (camera 2 shown by 1206), the palettes' "vpal" (634), the grid settings (541) and the
    // fit of the grid (588).
    EXPECT_EQ(ids.size(), 371u);
}
