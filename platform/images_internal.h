// What the platform's own modules share about reading images.
#pragma once

#include <QImage>

class QIODevice;
class QImageReader;

namespace plat {

// Readies the reader of the device's bytes: PNG and JPEG bytes are given to their own reader alone, since each
// installed reader is a library loaded at its first question; any other kind is recognised from its content.
void ChooseImageFormat(QImageReader& reader, QIODevice* device);
// The image the device holds, read so; null when it holds none.
QImage ReadImage(QIODevice* device);

}  // namespace plat
