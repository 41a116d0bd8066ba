// The platform's modules: each is loaded once, from the program's own folder, and a missing one answers null.
#include <gtest/gtest.h>

#include "platform/modules.h"

using namespace plat;

TEST(Modules, EachIsLoadedOnceAndAMissingOneAnswersNull) {
    for (const char* name : {"movie", "pdf", "audio", "network"}) {
        const void* table = ModuleTable(name);
        EXPECT_NE(table, nullptr) << name;
        EXPECT_EQ(ModuleTable(name), table) << name;
        EXPECT_EQ(LoadedModuleTable(name), table) << name;
    }
    EXPECT_EQ(LoadedModuleTable("absent"), nullptr) << "asking whether it is loaded loads nothing";
    EXPECT_EQ(ModuleTable("absent"), nullptr);
    EXPECT_EQ(ModuleTable("absent"), nullptr) << "the failure is kept";
}
