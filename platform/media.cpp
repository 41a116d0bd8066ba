// Sound files through Qt Multimedia; each file is loaded once and kept.
#include "platform/media.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

#include <map>
#include <memory>
#include <mutex>

#include "platform/files.h"

namespace plat {

namespace {
std::mutex g_recordMutex;
std::vector<std::string> g_record;
// Kept for the whole run and never destroyed: Qt's own statics go first at exit.
std::map<std::string, QSoundEffect*>& effects()
{
    static auto* map = new std::map<std::string, QSoundEffect*>;
    return *map;
}
}  // namespace

bool PlaySoundFile(const std::string& path) {
    if (!FileExists(path) || IsFolder(path)) return false;
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_record.push_back(path);
    }
    if (!QCoreApplication::instance()) return true;
    QSoundEffect*& effect = effects()[path];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    effect->play();
    return true;
}

std::vector<std::string> TakeSoundRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    std::vector<std::string> out;
    out.swap(g_record);
    return out;
}

}  // namespace plat
