// A fresh model for the tests of the object manager and the libraries: the layer table with its working layers,
// the default palette, the perspective point of view current, the commands working in every layer; pictures as
// files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/layer.h"
#include "panels/palette.h"
#include "platform/images.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

inline void FreshModel()
{
    ASSERT_EQ(LAY_InitTable(), 1);
    Pal_AllDelete(0);
    Pal_Init();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    iLayerAction = LAYERACTION_ALL;
}

// A picture of one colour written as a file of that format; its path.
inline std::string WritePicture(const std::string& dir, const std::string& name, int w, int h, uint8_t r, uint8_t g,
                                uint8_t b, const char* format = "PNG")
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
    const std::vector<uint8_t> bytes = plat::EncodeImage(rgba.data(), w, h, format);
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}
