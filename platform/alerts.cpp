// Modal alerts over QMessageBox, with a responder for tests and a headless default.
#include "platform/alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>

#include <memory>
#include <mutex>

#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows_internal.h"

namespace plat {

namespace {
AlertResponder g_responder;
// Raised by ShowSheet and lowered once for each sheet, by AnswerFromLoop or by whichever of the
// box's two handlers runs first.
int g_openSheets = 0;
// Guards the record and the recording flag below; hold it for any use of either.
std::mutex g_recordMutex;
std::vector<AlertSpec> g_record;
bool g_recording = false;
}  // namespace

void RecordAlerts(bool on) {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    g_recording = on;
    // Turning the recorder off drops whatever was not yet taken.
    if (!on) g_record.clear();
}

void SetAlertResponder(AlertResponder responder) { g_responder = std::move(responder); }

std::vector<AlertSpec> TakeAlertRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    std::vector<AlertSpec> out;
    out.swap(g_record);
    return out;
}

namespace {

// RunAlert and ShowSheet both start here. Afterwards there are one to three buttons, the default
// lies in 1..count and the cancel button in 0..count, so later code indexes the titles without
// checking.
AlertSpec Normalised(const AlertSpec& specIn) {
    AlertSpec spec = specIn;
    if (spec.buttons.empty()) spec.buttons.push_back("OK");
    // Trimmed before the numbers are checked: with four titles and default 4, three remain and the
    // default falls back to 1; a cancel button of 4 becomes 0.
    if (spec.buttons.size() > 3) spec.buttons.resize(3);
    int count = int(spec.buttons.size());
    if (spec.defaultButton < 1 || spec.defaultButton > count) spec.defaultButton = 1;
    if (spec.cancelButton < 0 || spec.cancelButton > count) spec.cancelButton = 0;
    // An owner that is no longer a valid window is dropped. Centring goes with it, so
    // centerOnOwner implies a non-null owner, which RunAlert relies on.
    if (spec.owner && !IsValidWindow(spec.owner)) spec.owner = nullptr;
    if (!spec.owner) spec.centerOnOwner = false;
    std::lock_guard<std::mutex> lock(g_recordMutex);
    if (g_recording) g_record.push_back(spec);
    return spec;
}

// A display is not enough: widgets need a QApplication, and the cast gives null for a plain
// QCoreApplication or none.
bool CanShow() { return HasDisplay() && qobject_cast<QApplication*>(QCoreApplication::instance()); }

void LogAnswer(const AlertSpec& spec, int hit = 0) {
    // A hit of 0, passed when nothing was shown, is logged as the default button.
    const int button = hit >= 1 && hit <= int(spec.buttons.size()) ? hit : spec.defaultButton;
    LogLine("Alert: " + spec.message + (spec.explanation.empty() ? "" : " — " + spec.explanation) +
            " [answered: " + spec.buttons[button - 1] + "]");
}

// The message box of an alert or sheet, its buttons in the caller's numbering.
QMessageBox* MakeBox(const AlertSpec& spec, QWidget* parent, std::vector<QPushButton*>* buttons) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(QString::fromStdString(AlertWindowTitle(spec)));
    box->setIcon(spec.kind == AlertKind::Note ? QMessageBox::Information
                 : spec.kind == AlertKind::Stop ? QMessageBox::Critical
                                                : QMessageBox::Warning);
    // Escaped before the tags are added, so a "<" in the message shows as itself; line breaks
    // become <br> because rich text would fold them into blanks.
    box->setText("<b>" + QString::fromStdString(spec.message).toHtmlEscaped().replace("\n", "<br>") + "</b>");
    box->setTextFormat(Qt::RichText);
    if (!spec.explanation.empty()) box->setInformativeText(QString::fromStdString(spec.explanation));
    // Negative red keeps the standard look. The shift takes the high byte of each 16-bit
    // component: 0xFFFF gives 255.
    if (spec.background.r >= 0) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(spec.background.r >> 8, spec.background.g >> 8,
                                                        spec.background.b >> 8));
        box->setPalette(pal);
        box->setAutoFillBackground(true);
    }
    int count = int(spec.buttons.size());
    // Right to left as the old platform laid them out: the first button is the rightmost.
    for (int i = 0; i < count; ++i) {
        // The first button is tested first, so it keeps the accept role even when it is also the
        // cancel button; Escape still reaches it through setEscapeButton below.
        QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                       : (i + 1 == spec.cancelButton) ? QMessageBox::RejectRole
                                                                      : QMessageBox::DestructiveRole;
        buttons->push_back(box->addButton(QString::fromStdString(spec.buttons[i]), role));
    }
    box->setDefaultButton((*buttons)[spec.defaultButton - 1]);
    if (spec.cancelButton) box->setEscapeButton((*buttons)[spec.cancelButton - 1]);
    // Wide enough for the window manager to show its whole title beside its buttons, however short the text.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        // An empty extra row across all columns forces the width: a title 200 pixels wide makes
        // the row at least 340.
        const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box->windowTitle());
        grid->addItem(new QSpacerItem(title + 140, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    return box;
}

// Compares button pointers, so the box must still exist. If no listed button was clicked, the
// cancel button counts as the answer, or the default when there is none.
int HitOf(const AlertSpec& spec, QMessageBox* box, const std::vector<QPushButton*>& buttons) {
    QAbstractButton* hit = box->clickedButton();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (hit == buttons[i]) return int(i) + 1;
    return spec.cancelButton ? spec.cancelButton : spec.defaultButton;
}

void CentreOn(QWidget* box, const Window* owner) {
    // The box has not been shown yet, so it is sized first; otherwise the centre would be worked
    // out from a stale size.
    box->adjustSize();
    Rect f = GetWindowFrameBounds(owner);
    QSize s = box->frameGeometry().size();
    box->move((f.left + f.right) / 2 - s.width() / 2, (f.top + f.bottom) / 2 - s.height() / 2);
}

// Created by ShowSheet, carried as the timer's user pointer and deleted by AnswerFromLoop.
struct PendingAnswer {
    AlertSpec spec;
    SheetDone done;
};

void AnswerFromLoop(TimerRef timer, void* user) {
    // Removed first, so that an event loop run by the responder or by done cannot fire it again on
    // the same pending answer.
    RemoveTimer(timer);
    auto* p = static_cast<PendingAnswer*>(user);
    int count = int(p->spec.buttons.size());
    int r = p->spec.defaultButton;
    // The responder is looked up now, not when the sheet was asked for; an answer outside 1..count
    // leaves the default.
    if (g_responder) {
        int a = g_responder(p->spec);
        if (a >= 1 && a <= count) r = a;
    } else {
        LogAnswer(p->spec);
    }
    --g_openSheets;
    if (p->done) p->done(r);
    delete p;
}

}  // namespace

std::string AlertWindowTitle(const AlertSpec& spec) {
    const QString program = QString::fromStdString(ProgramShownName());
    const QString headline = QString::fromStdString(spec.message).simplified();
    // The line break is sought in the raw message because simplified() has already turned breaks
    // into blanks. The empty test comes first, as back() needs a character.
    const bool caption = !headline.isEmpty() && headline.count(' ') < 4 &&
                         spec.message.find('\n') == std::string::npos && !QString(".?!:").contains(headline.back()) &&
                         headline.compare(program, Qt::CaseInsensitive) != 0;
    // The order decides: a stop with two buttons is "Error", a note with two is "Question". "Save
    // changes?" ends in a question mark, so it is no caption.
    QString subject = caption ? headline
                      : spec.kind == AlertKind::Stop ? QStringLiteral("Error")
                      : spec.buttons.size() > 1      ? QStringLiteral("Question")
                      : spec.kind == AlertKind::Note ? QStringLiteral("Information")
                                                     : QStringLiteral("Warning");
    return (subject + QString::fromUtf8(" \u2014 ") + program).toStdString();
}

int RunAlert(const AlertSpec& specIn) {
    AlertSpec spec = Normalised(specIn);
    int count = int(spec.buttons.size());
    // Asked before the display is considered, so with a responder no box is built.
    if (g_responder) {
        int r = g_responder(spec);
        return (r >= 1 && r <= count) ? r : spec.defaultButton;
    }
    if (!CanShow()) {
        LogAnswer(spec);
        return spec.defaultButton;
    }
    std::vector<QPushButton*> buttons;
    // The alert belongs to its owner, else to the main window, so that a window manager keeps it above them.
    QWidget* parent = spec.centerOnOwner && spec.owner->widget ? spec.owner->widget->window()
                                                              : OwnerWidgetFor(WindowClass::Alert, nullptr);
    std::unique_ptr<QMessageBox> box(MakeBox(spec, parent, &buttons));
    if (spec.centerOnOwner) CentreOn(box.get(), spec.owner);
    LogLine("Alert shown: " + spec.message);
    RunToolkitDialog(*box);
    const int hit = HitOf(spec, box.get(), buttons);
    LogAnswer(spec, hit);
    return hit;
}

bool ShowSheet(const AlertSpec& specIn, SheetDone done) {
    AlertSpec spec = Normalised(specIn);
    // Counted before either route, so the sheet is already open to OpenSheetCount when this
    // returns.
    ++g_openSheets;
    if (g_responder || !CanShow()) {
        InstallTimer(0, 0, AnswerFromLoop, new PendingAnswer{spec, std::move(done)});
        return true;
    }
    std::vector<QPushButton*> buttons;
    QWidget* parent = spec.owner && spec.owner->widget ? spec.owner->widget->window() : nullptr;
    QMessageBox* box = MakeBox(spec, parent, &buttons);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    // Closing the box emits finished and then, as it deletes itself, destroyed. The shared flag
    // lets only the first lower the count; without it one sheet would take off two.
    auto answered = std::make_shared<bool>(false);
    std::function<void()> ended = ReportSheetShown(box);
    // The handler runs after ShowSheet has returned, so it holds its own copies of the spec and
    // button list.
    QObject::connect(box, &QDialog::finished, box,
                     [spec, box, buttons, answered, ended, done = std::move(done)](int) {
                         if (*answered) return;
                         *answered = true;
                         // Lowered before done runs, so done sees this sheet as closed and may
                         // open another.
                         --g_openSheets;
                         int hit = HitOf(spec, box, buttons);
                         LogAnswer(spec, hit);
                         ended();
                         if (done) done(hit);
                     });
    // A sheet goes with its window: it is no longer open, and nobody answered it.
    QObject::connect(box, &QObject::destroyed, [answered] {
        if (*answered) return;
        *answered = true;
        --g_openSheets;
    });
    box->open();
    LogLine("Sheet shown: " + spec.message);
    return true;
}

int OpenSheetCount() { return g_openSheets; }

}  // namespace plat
