// What the platform's own modules share about interface files. Not for callers outside platform/.
#pragma once

#include <QMenuBar>
#include <QWidget>

#include <functional>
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
// The menu bar `name` of the text of an interface file, made as the designer loader makes it (its menus, their
// items and submenus, with their names and properties), without a parent; null when the text has no such bar or the
// bar holds what this reader does not make (menubar_file.cpp). It is read in two steps: ParseMenuBar, which makes
// no object and may run on any thread, then MakeMenuBar, on the application's thread. Given `fillMenus`, MakeMenuBar
// leaves the bar's menus empty (their titles are on the bar) and gives there what makes their items, all at once, as
// they would have been made (to be called once, while the bar lives).
struct MenuBarRecord;
std::shared_ptr<const MenuBarRecord> ParseMenuBar(const QByteArray& text, const QString& name);
QMenuBar* MakeMenuBar(std::shared_ptr<const MenuBarRecord> record, std::function<void()>* fillMenus = nullptr);
// Gives the menus of a new menu bar their Menu objects and events (menus.cpp). With `fillMenus`, the bar's menus
// are still empty: they are filled (and given theirs) when one is first opened or asked for (FillMenuBar).
void AdoptMenuBar(QMenuBar* bar, std::function<void()> fillMenus = {});
// Fills the menus of the bar adopted with its menus empty, when they still are.
void FillMenuBar();
// The answer of the pop-up responder for a menu of these items, when tests installed one (false: none).
bool PopUpResponderAnswer(const std::vector<std::string>& itemsUtf8, int x, int y, int* answer);

}  // namespace plat::detail

class QIODevice;

namespace plat {

// The interface module's entry points (platform/uiloader.cpp): make, which makes the run's designer loader (it loads
// the designer plugins of the library paths), and load, the top widget made from the interface file the device reads,
// without a parent, or null.
struct UiLoaderModuleTable {
    void (*make)();
    QWidget* (*load)(QIODevice* device);
};

}  // namespace plat
