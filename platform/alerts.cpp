// Modal alerts over QMessageBox, with a responder for tests and a headless default.
#include "platform/alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <mutex>

#include "platform/events.h"
#include "platform/system.h"

namespace plat {

namespace {
AlertResponder g_responder;
std::mutex g_recordMutex;
std::vector<AlertSpec> g_record;
}  // namespace

void SetAlertResponder(AlertResponder responder) { g_responder = std::move(responder); }

std::vector<AlertSpec> TakeAlertRecord() {
    std::lock_guard<std::mutex> lock(g_recordMutex);
    std::vector<AlertSpec> out;
    out.swap(g_record);
    return out;
}

int RunAlert(const AlertSpec& specIn) {
    AlertSpec spec = specIn;
    if (spec.buttons.empty()) spec.buttons.push_back("OK");
    if (spec.buttons.size() > 3) spec.buttons.resize(3);
    int count = int(spec.buttons.size());
    if (spec.defaultButton < 1 || spec.defaultButton > count) spec.defaultButton = 1;
    if (spec.cancelButton < 0 || spec.cancelButton > count) spec.cancelButton = 0;
    {
        std::lock_guard<std::mutex> lock(g_recordMutex);
        g_record.push_back(spec);
    }
    if (g_responder) {
        int r = g_responder(spec);
        return (r >= 1 && r <= count) ? r : spec.defaultButton;
    }
    if (!HasDisplay() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        LogLine("Alert: " + spec.message + (spec.explanation.empty() ? "" : " — " + spec.explanation) +
                " [answered: " + spec.buttons[spec.defaultButton - 1] + "]");
        return spec.defaultButton;
    }

    QMessageBox box;
    box.setIcon(spec.kind == AlertKind::Note ? QMessageBox::Information
                : spec.kind == AlertKind::Stop ? QMessageBox::Critical
                                               : QMessageBox::Warning);
    box.setText("<b>" + QString::fromStdString(spec.message).toHtmlEscaped().replace("\n", "<br>") + "</b>");
    box.setTextFormat(Qt::RichText);
    if (!spec.explanation.empty()) box.setInformativeText(QString::fromStdString(spec.explanation));
    if (spec.background.r >= 0) {
        QPalette pal = box.palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(spec.background.r >> 8, spec.background.g >> 8,
                                                       spec.background.b >> 8));
        box.setPalette(pal);
        box.setAutoFillBackground(true);
    }
    std::vector<QPushButton*> buttons;
    // Right to left as the old platform laid them out: the first button is the rightmost.
    for (int i = 0; i < count; ++i) {
        QMessageBox::ButtonRole role = i == 0 ? QMessageBox::AcceptRole
                                       : (i + 1 == spec.cancelButton) ? QMessageBox::RejectRole
                                                                      : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(QString::fromStdString(spec.buttons[i]), role));
    }
    box.setDefaultButton(buttons[spec.defaultButton - 1]);
    if (spec.cancelButton) box.setEscapeButton(buttons[spec.cancelButton - 1]);
    box.exec();
    QAbstractButton* hit = box.clickedButton();
    for (int i = 0; i < count; ++i)
        if (hit == buttons[i]) return i + 1;
    return spec.cancelButton ? spec.cancelButton : spec.defaultButton;
}

}  // namespace plat
