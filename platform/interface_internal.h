// What the platform's own modules share about interface files. Not for callers outside platform/.
#pragma once

#include <QMenuBar>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/interface.h"
#include "platform/windows_internal.h"

namespace plat {

struct Control {
    QWidget* widget = nullptr;
    uint32_t signature = 0;
    int id = 0;
    Window* window = nullptr;
    EventTarget* target = nullptr;
};

}  // namespace plat

namespace plat::detail {

// The top widget of interface file `file` (resources/interface/FILE.ui), or null.
std::unique_ptr<QWidget> LoadInterfaceFile(const std::string& file);
// The answer of the pop-up responder for a menu of these items, when tests installed one (false: none).
// Gives the menus of a new menu bar their Menu objects and events (menus.cpp).
void AdoptMenuBar(QMenuBar* bar);
bool PopUpResponderAnswer(const std::vector<std::string>& itemsUtf8, int x, int y, int* answer);

}  // namespace plat::detail
