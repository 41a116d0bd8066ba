// File dialogs: the open panel and the save panel, each with a popup of file kinds whose extensions filter what the
// panel shows, a starting folder and (save) a proposed name. The panels are modal for the whole application.
// Paths are UTF-8. Tests install a responder that answers in place of the user; without one and without a
// display the panel is cancelled, so nothing ever waits for a person.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct FileKindFilter {
    std::string label;                    // shown in the popup, UTF-8
    std::vector<std::string> extensions;  // without the dot; empty: every file
};

// A check box of the save panel's options pane.
struct FileDialogOption {
    std::string label;                    // UTF-8
    bool checked = false;
};

// The save panel's preview well: a picture beside the options, scaled to fit a square of `maxSide` pixels, and
// push buttons under it; each button asks `press` for the picture shown after it (empty: the well keeps its own),
// with the popup item shown at that moment.
struct FileDialogWell {
    std::vector<uint8_t> picture;         // encoded picture (JPEG, PNG); empty: the well is blank
    int maxSide = 164;
    std::vector<std::string> buttons;     // labels, UTF-8
    std::function<std::vector<uint8_t>(int button, int kind)> press;
};

struct FileDialogSpec {
    bool save = false;
    bool folders = false;                 // choose a folder (open panel only)
    std::string prompt;                   // the panel's message, UTF-8
    std::vector<FileKindFilter> kinds;    // the popup; empty: every file
    int initialKind = 0;                  // the popup item shown first
    std::string directory;                // where the panel opens; empty: the last place
    std::string proposedName;             // save panel: the name proposed
    std::vector<FileDialogOption> options;  // save panel: the options pane under the file list
    FileDialogWell well;                  // save panel: shown with the options when it has a picture or buttons
    bool panelAsksToReplace = true;       // save panel: the panel asks before a file that exists is chosen; false
                                          // when the caller asks its own question about the file it will write
};

struct FileDialogResult {
    bool accepted = false;
    std::string path;                     // the chosen file (or folder), absolute
    int kind = 0;                         // the popup item chosen
    std::vector<bool> options;            // the options pane's boxes as the user left them (one per option)
};

FileDialogResult RunFileDialog(const FileDialogSpec& spec);

using FileDialogResponder = std::function<FileDialogResult(const FileDialogSpec&)>;
void SetFileDialogResponder(FileDialogResponder responder);  // empty function removes it

}  // namespace plat
