// A hundred pairs of rotated boxes: the kernel's volumes against CGAL's corefinement of the same inputs.
#include <gtest/gtest.h>

#include <random>

#include "kernel_cgal.h"
#include "kernel_meshes.h"

using namespace kernel_test;

// Random box pairs go through union, intersection and difference, by CGAL and by the kernel from
// the same float nodes, and the two volumes must agree.
TEST(KernelCgal, RotatedBoxesMatchCorefinement)
{
    std::mt19937 random(20261226);
    std::uniform_real_distribution<double> size(0.5, 2.0), shift(-0.8, 0.8), angle(0, 2 * M_PI);
    int compared = 0;
    for (int pair = 0; pair < 100; pair++) {
        // Centres lie up to 1.6 apart on each axis and half sizes start at 0.25, so some pairs may
        // not meet.
        auto box = [&]() {
            const double cx = shift(random), cy = shift(random), cz = shift(random);
            const double sx = size(random) / 2, sy = size(random) / 2, sz = size(random) / 2;
            return Box(cx - sx, cy - sy, cz - sz, cx + sx, cy + sy, cz + sz, angle(random), angle(random),
                       angle(random));
        };
        const KMESH a = box(), b = box();
        static const int actions[3] = {KACT_UNION, KACT_INTERSECTION, KACT_AMINUSB};
        for (int op = 1; op <= 3; op++) {
            SCOPED_TRACE("pair " + std::to_string(pair) + ", operation " + std::to_string(op));
            const double reference = CgalVolume(a, b, op);
            ASSERT_GE(reference, 0);
            KMESH out;
            ASSERT_EQ(BoolKernel_Run(actions[op - 1], a, &b, false, false, &out, nullptr), KERR_OK);
            // A nearly empty result is judged by its volume alone.
            if (reference > 1e-6) {
                EXPECT_TRUE(ClosedAndOriented(out));
            }
            // Clockwise facets give a negative sum, hence the minus; a reference of 2 allows 3e-4,
            // and one of 0 still allows 1e-4.
            EXPECT_NEAR(-SignedVolume(out), reference, 1e-4 + 1e-4 * reference);
            compared++;
        }
    }
    EXPECT_EQ(compared, 300);
}
