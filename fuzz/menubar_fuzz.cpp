// The menu bar of an interface file from outside bytes: any text is read into a bar (its menus and items made and
// gone again) or refused, never more.
#include <cstdint>

#include <QByteArray>
#include <QMenuBar>
#include <memory>

#include "fuzz_common.h"
#include "platform/interface_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_menubar");
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::shared_ptr<const plat::detail::MenuBarRecord> record = plat::detail::ParseMenuBar(text, "MenuBar");
    std::unique_ptr<QMenuBar> bar(record ? plat::detail::MakeMenuBar(record) : nullptr);
    if (bar && bar->objectName() != "MenuBar") __builtin_trap();
    return 0;
}
