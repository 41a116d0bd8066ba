// What the platform's own modules share about windows. Not for callers outside platform/.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/windows.h"

struct xcb_connection_t;

namespace plat {

struct Control;
struct NoticeBox;
struct NoticeImage;

struct Window {
    WindowClass cls = WindowClass::Document;
    QWidget* widget = nullptr;   // the top level (or child) widget
    QWidget* content = nullptr;  // where content lives (central widget of a document window)
    EventTarget* target = nullptr;
    Window* parent = nullptr;
    uint64_t refCon = 0;
    double alpha = 1.0;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> properties;
    std::vector<Control*> controls;  // for windows built from interface files
};

Window* WindowOfWidget(const QWidget* w);
// The kMod... bits of Qt's modifiers.
uint32_t ModifiersOf(Qt::KeyboardModifiers m);
// Makes a platform window around a widget that was built elsewhere (interface files).
Window* AdoptWidget(QWidget* widget, WindowClass cls);
// The window's content must be drawn again at its next paint (its draw-content event is sent then). A paint asked
// for only by an overlay layer inside it shows the window's port as it is.
void NoteWindowInvalidated(Window* w);
// Turns a Qt input event received by one of the window's widgets into the platform's event for the window's target
// (mouse, wheel, keys); true when a handler took it.
bool DeliverInput(Window* w, QEvent* e);
// Whether this paint of the window sends its draw-content event (and the request is then taken).
bool TakeDrawContentRequest(Window* w);
// The widget a new top-level window of that class belongs to (its transient parent): the parent's window, else the
// main window; null for documents and overlays, and while there is no main window.
QWidget* OwnerWidgetFor(WindowClass cls, Window* parent);
// The close box's path: the window's target is sent the close event. True when a handler took it; a window in a
// modal loop that nobody closes ends its loop with -1 (so that a close never leaves the program modal).
bool RequestWindowClose(Window* w);
// Runs a dialog of the toolkit (exec) as a modal session (see ModalSession in events_internal.h); true when it was
// accepted.
bool RunToolkitDialog(QDialog& dialog);
// A sheet (a window-modal alert that does not hold the caller) is told to the modal window observer once shown, as
// a modal window is; the answer returned tells it that the sheet has ended (call it once the sheet is answered).
std::function<void()> ReportSheetShown(QWidget* sheet);
// Starts watching the window manager's folding of the program's windows (once the application object exists), and
// forgets a disposed window.
void InstallWindowFoldWatcher();
// On X11, the modifier keys held as the program starts are asked of the display as the application object is made:
// StartKeyModifiers takes the answer, and the start does not wait on the display for it.
void AskStartKeyModifiers();
// On X11, whether no client owns the clipboard: then it holds nothing, and its contents need not be asked for (which
// would have every image reader loaded to list the kinds of picture it could be turned into). False elsewhere.
bool ClipboardHasNoOwner();
// The toolkit's connection to the X display (null on another window system).
xcb_connection_t* XcbConnection();
// Ends a DisplayHold before the program waits on another of the display's clients or on its user.
void EndDisplayHold();
void ForgetWindowFold(const Window* w);
// Moves a folded window's content to that place through the window manager (which ignores a folded window's own
// moves).
void MoveFoldedWindow(Window* w, int left, int top);

// A notice box's soft shadow: the shape in black at half the fill's opacity, blurred three times by a box of
// half the shadow's blur each way. The picture covers the shape with room for the blur, clipped to the notice
// (size); `at` gets its place in the notice.
QImage NoticeShadow(const NoticeBox& b, QSize size, QPoint* at);
// A notice's picture in the pixels notices are painted in (premultiplied), as the toolkit's conversion gives them;
// null when the picture has no pixels or fewer bytes than its size needs.
QImage NoticePicture(const NoticeImage& picture);

}  // namespace plat
