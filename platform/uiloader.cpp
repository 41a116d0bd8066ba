// The interface module: Qt's designer loader, which makes the widgets of an interface file. The program loads it at
// the first interface file it makes a window of (platform/interface.cpp), not at its start.
#include <QUiLoader>
#include <QWidget>

#include "platform/interface_internal.h"
#include "platform/modules.h"

namespace plat {

namespace {

QUiLoader* g_loader = nullptr;  // one for the run

void make() {
    if (!g_loader) g_loader = new QUiLoader;
}

QWidget* load(QIODevice* device) {
    make();
    return g_loader->load(device);
}

const UiLoaderModuleTable kTable = {make, load};

}  // namespace

}  // namespace plat

VORNIK_MODULE_ENTRY(uiloader, plat::UiLoaderModuleTable) { return &plat::kTable; }
