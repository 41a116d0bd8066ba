// The document the session scripts open in the running program, made on demand: VORNIK_SESSION_DOC names it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "documents/natif.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "shell_env.h"

// A box of 40 x 40 x 10 away from the origin ((20, 20, 0) to (60, 60, 10)): its twelve edges as vectors and its top
// as a facet, saved with the untouched start-up point of view, which looks at the origin.
TEST(SessionDocument, ABoxAwayFromTheOrigin) {
    const char* path = std::getenv("VORNIK_SESSION_DOC");
    if (!path || !*path) GTEST_SKIP() << "VORNIK_SESSION_DOC names the document to make";
    ShellTestCommands();
    LAYER* l = LAY_Create(1, 0, 0);
    ASSERT_NE(l, nullptr);
    LAY_ChangeCur(l, 0);
    for (int k = 0; k < 8; ++k)
        Node_AddLone(l, (k & 1) ? 60.f : 20.f, (k & 2) ? 60.f : 20.f, (k & 4) ? 10.f : 0.f, 0);
    const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4},
                              {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) Vector_Add(l, e[0], e[1], 0, nullptr, 0, 0);
    Facet_Add(l, 1, 3, 4, 4, 5, 7, 6, nullptr, 0, 0);
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    LAY_FreeTable();
}
