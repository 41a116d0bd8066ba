// Alerts: a modal message window with up to three buttons, a default and a cancel button.
//
// Tests install a responder that answers in place of a person. With no responder and no display, the default
// button is taken and the text is written to the log, so nothing ever waits.
#pragma once

#include <functional>

#include "platform/windows.h"
#include <string>
#include <vector>

namespace plat {

enum class AlertKind { Note, Caution, Stop };

struct AlertSpec {
    AlertKind kind = AlertKind::Caution;
    std::string message;          // UTF-8, shown in bold
    std::string explanation;      // UTF-8, may be empty
    std::vector<std::string> buttons;  // 1 to 3 titles, left to right as the caller numbers them (1, 2, 3)
    int defaultButton = 1;        // 1-based
    int cancelButton = 0;         // 1-based, 0 for none
    struct { int r = -1, g = -1, b = -1; } background;  // 16-bit components; -1 for the standard look
    Window* owner = nullptr;      // the window the alert or sheet belongs to, or null
    bool centerOnOwner = false;   // with an owner: the alert is centred on the owner's frame
};

// The title of the alert's window, which says what the alert is about: its headline when that is a caption (at
// most four words on one line, not ending as a sentence does, not the program's name), else its kind as a desktop
// names it: "Error" (a stop), "Question" (more than one button), "Information" (a note) or "Warning"; then " — "
// and the program's name ("Triangulation — vornik", "Question — vornik").
std::string AlertWindowTitle(const AlertSpec& spec);

// Shows the alert and answers the 1-based number of the button hit.
int RunAlert(const AlertSpec& spec);

// A sheet on its owner (spec.owner; without one it is a free window) that is not waited for: shown at once, and
// this returns. When a button is pressed the sheet goes and done runs with the button's number (done may be
// empty). A responder answers from the event loop, after the caller has gone on; with no responder and no display
// the default button is taken from the loop the same way. Answers false when the sheet cannot be shown.
using SheetDone = std::function<void(int)>;
bool ShowSheet(const AlertSpec& spec, SheetDone done);
int OpenSheetCount();  // sheets shown and not answered yet

using AlertResponder = std::function<int(const AlertSpec&)>;
void SetAlertResponder(AlertResponder responder);  // empty function removes it
// The alerts shown since the last call (the recorder), oldest first. The recorder keeps nothing until a test turns
// it on: the users' program never does.
void RecordAlerts(bool on);
std::vector<AlertSpec> TakeAlertRecord();

}  // namespace plat
