/*
 * Gives an exchange test a scratch folder that lasts as long as the test, a fresh layer table and
 * a current view. SetUp makes these ready before the test body runs, and the file helpers build
 * their paths on folder_, so they work once SetUp has passed. Bytes go out and come back in binary
 * mode, which keeps line endings as written. The geometry helpers work on a layer made beforehand,
 * and Tri, Quad and Group refer to its nodes by number.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "windowing/files.h"

#include "../scratch.h"

// A fresh layer table, a scratch folder, and helpers to make files and read them back.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // layer table.
        ASSERT_EQ(LAY_InitTable(), 1);
        iLayerAction = LAYERACTION_ALL;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        ASSERT_FALSE(scratch_.path().empty());
        folder_ = scratch_.path();
    }
    void TearDown() override { LAY_FreeTable(); }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    FSSPEC Spec(const std::string& name) const
    {
        FSRef parent{};
        std::snprintf(parent.path, sizeof parent.path, "%s", folder_.c_str());
        FSSPEC spec{};
        // A failed conversion marks the test as failed but does not stop it; the caller still gets
        // spec.
        EXPECT_TRUE(UTIL_MakeFSSPEC(&parent, name.c_str(), &spec));
        return spec;
    }

    FSRef Ref(const std::string& name) const
    {
        FSRef ref{};
        std::snprintf(ref.path, sizeof ref.path, "%s", Path(name).c_str());
        return ref;
    }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Splits at each end mark and drops the mark. A closing mark adds no empty line, but an empty
    // line in between is kept: "a\n\nb\n" gives "a", "", "b". The end mark must not be empty, or
    // the position would stop advancing.
    static std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n")
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size()) {
            size_t next = text.find(end, at);
            if (next == std::string::npos)
                next = text.size();
            lines.push_back(text.substr(at, next - at));
            at = next + end.size();
        }
        return lines;
    }

    static LAYER* LayerWithNodes(int num, std::initializer_list<XYZ> points)
    {
        LAYER* layer = LAY_Create(num, 0, 0);
        for (const XYZ& p : points)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        return layer;
    }

    static void Tri(LAYER* layer, int colour, uint32_t a, uint32_t b, uint32_t c)
    {
        Facet_Add(layer, 1, colour, 3, a, b, c, 0, nullptr, 0, 0);
    }

    static void Quad(LAYER* layer, int colour, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        Facet_Add(layer, 1, colour, 4, a, b, c, d, nullptr, 0, 0);
    }

    static OBJECT* Group(LAYER* layer, const char* name, std::initializer_list<int> nodes)
    {
        int32_t* list = nullptr;
        // Four bytes for each int32_t node number. The list is passed on to Object_Add and is not
        // freed here.
        AllocPtr2_(&list, 0, int(nodes.size()) * 4);
        int k = 0;
        for (int n : nodes)
            list[k++] = n;
        return Object_Add(layer, name, list, int(nodes.size()), DRAWTYPE_PLAIN, 0, 0, 1);
    }

    ScratchFolder scratch_{"vornik-exchange"};  // removed after TearDown
    std::string folder_;
};
