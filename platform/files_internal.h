// What the platform's own modules share about files: a plain file handed to Qt's readers.
#pragma once

#include "platform/files.h"

#include <QFile>

#include <string>

namespace plat {

// A file opened for reading through FileOpen and shown to Qt's readers as a device: a pipe, a device or a folder
// is never given to them. The handle is closed with the reader.
class PlainFileReader {
public:
    explicit PlainFileReader(const std::string& path);
    ~PlainFileReader();
    PlainFileReader(const PlainFileReader&) = delete;
    PlainFileReader& operator=(const PlainFileReader&) = delete;

    bool isOpen() const { return open_; }
    QIODevice* device() { return &file_; }
    int64_t size() const { return open_ ? FileSize(handle_) : -1; }

private:
    FileHandle handle_ = 0;
    QFile file_;
    bool open_ = false;
};

}  // namespace plat
