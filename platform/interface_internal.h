// What the platform's own modules share about interface files. Not for callers outside platform/.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace plat::detail {

// The top widget of interface file `file` (resources/interface/FILE.ui), or null.
std::unique_ptr<QWidget> LoadInterfaceFile(const std::string& file);
// The answer of the pop-up responder for a menu of these items, when tests installed one (false: none).
bool PopUpResponderAnswer(const std::vector<std::string>& itemsUtf8, int x, int y, int* answer);

}  // namespace plat::detail
