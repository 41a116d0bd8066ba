// File dialogs over QFileDialog (the toolkit's own panel, so that it behaves alike on every desktop).
#include "platform/filedialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include <memory>

#include "platform/events.h"
#include "platform/files.h"
#include "platform/windows_internal.h"
#include "platform/system.h"
#include "platform/text.h"

namespace plat {

namespace {

// The file in `folder` (the file system's bytes) whose name is not UTF-8 and which the panel's `typed` name stands
// for: as the panel lists it (each stray byte a replacement character) or as it reads (PathDisplayText, a Latin-1
// byte its letter). Empty when no such file, or more than one, is there.
std::string ByteNamedFile(const std::string& folder, const QString& typed, bool asItReads)
{
    std::string found;
    int matches = 0;
    for (const std::string& name : ListFolder(folder)) {
        if (IsWellFormedUtf8(name)) continue;
        const bool listed = QFile::decodeName(QByteArray::fromStdString(name)) == typed;
        if (listed || (asItReads && QString::fromStdString(PathDisplayText(name)) == typed)) {
            found = folder + "/" + name;
            ++matches;
        }
    }
    return matches == 1 ? found : std::string();
}

// The toolkit's save panel stays open without a word on a name longer than its folder takes: the panel gives such a
// name back, so that the program says why it cannot save under it.
// The toolkit has no form for a name whose bytes are not UTF-8: it lists one with replacement characters and gives
// back a name of no file. Such a file is still taken when it is chosen in the list, or its name typed as it reads
// ("café.vrxx" for a Latin-1 "caf\xe9.vrxx", in an open panel).
class SavePanel : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    std::string byteNamed;  // the file so chosen, the file system's bytes

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && fileMode() != Directory) {
            const QFileInfo info(files.first());
            if (!info.exists()) {
                byteNamed = ByteNamedFile(QFile::encodeName(info.absolutePath()).toStdString(), info.fileName(),
                                          acceptMode() == AcceptOpen);
                if (!byteNamed.empty()) {
                    QDialog::accept();
                    return;
                }
            }
        }
        if (acceptMode() == AcceptSave && !files.isEmpty()) {
            const QFileInfo info(files.first());
            const long most = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
            if (!info.exists() && most > 0 && QFile::encodeName(info.fileName()).size() > most) {
                QDialog::accept();
                return;
            }
        }
        QFileDialog::accept();
    }
};

FileDialogResponder g_responder;

const QString kWellButton = QStringLiteral("wellButton");  // the buttons under the well

QString FilterText(const FileKindFilter& k)
{
    QStringList patterns;
    for (const std::string& e : k.extensions)
        patterns << "*." + QString::fromStdString(e);
    if (patterns.isEmpty())
        patterns << "*";
    return QString::fromStdString(k.label) + " (" + patterns.join(' ') + ")";
}

// Shows an encoded picture in the well, scaled to fit its square with its proportions; false when it does not
// decode.
bool ShowInWell(QLabel* well, const std::vector<uint8_t>& picture, int maxSide)
{
    QImage image;
    if (picture.empty() || !image.loadFromData(picture.data(), int(picture.size())) || image.isNull()) {
        well->setPixmap(QPixmap());
        return false;
    }
    QImage shown = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    well->setPixmap(QPixmap::fromImage(shown));
    LogLine("Save panel preview well: " + std::to_string(shown.width()) + " x " + std::to_string(shown.height()));
    return true;
}

}  // namespace

void SetFileDialogResponder(FileDialogResponder responder) { g_responder = std::move(responder); }

FileDialogResult RunFileDialog(const FileDialogSpec& spec)
{
    if (g_responder) {
        FileDialogResult r = g_responder(spec);
        // A responder that does not touch the options leaves them as they were shown.
        if (r.options.size() != spec.options.size()) {
            r.options.clear();
            for (const FileDialogOption& o : spec.options) r.options.push_back(o.checked);
        }
        return r;
    }
    FileDialogResult result;
    if (!HasDisplay() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        LogLine("File panel \"" + spec.prompt + "\" cancelled: no display");
        return result;
    }
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow()
                                                  : OwnerWidgetFor(WindowClass::Alert, nullptr);
    // The panel leaves the screen as soon as it is answered and is destroyed once the loop runs again: its
    // destruction (its file list's thread stopped, its widgets taken down) would otherwise come before what its
    // answer asks for, such as the document it names opened and drawn. The well's buttons, whose handlers refer to
    // this call's own values, are cut off first.
    std::unique_ptr<SavePanel, void (*)(SavePanel*)> panel(
        new SavePanel(owner, QString::fromStdString(spec.prompt)), [](SavePanel* p) {
            for (QPushButton* b : p->findChildren<QPushButton*>(kWellButton))
                b->disconnect();
            p->hide();
            p->deleteLater();
        });
    SavePanel& dialog = *panel;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!spec.directory.empty())
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(spec.directory)));
    if (spec.folders) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (spec.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.panelAsksToReplace);
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(spec.proposedName)));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    QStringList filters;
    for (const FileKindFilter& k : spec.kinds)
        filters << FilterText(k);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        int initial = spec.initialKind >= 0 && spec.initialKind < filters.size() ? spec.initialKind : 0;
        dialog.selectNameFilter(filters[initial]);
    }
    std::vector<QCheckBox*> boxes;
    const FileDialogWell& w = spec.well;
    const bool hasWell = !w.picture.empty() || !w.buttons.empty();
    if (!spec.options.empty() || hasWell) {
        auto* pane = new QWidget(&dialog);
        auto* row = new QHBoxLayout(pane);
        row->setContentsMargins(0, 4, 0, 0);
        auto* column = new QVBoxLayout();
        row->addLayout(column, 1);
        for (const FileDialogOption& o : spec.options) {
            auto* box = new QCheckBox(QString::fromStdString(o.label), pane);
            box->setChecked(o.checked);
            column->addWidget(box);
            boxes.push_back(box);
        }
        column->addStretch(1);
        if (hasWell) {
            auto* wellColumn = new QVBoxLayout();
            auto* well = new QLabel(pane);
            well->setObjectName("well");
            well->setFixedSize(w.maxSide + 6, w.maxSide + 6);
            well->setAlignment(Qt::AlignCenter);
            well->setFrameStyle(QFrame::Box | QFrame::Sunken);
            ShowInWell(well, w.picture, w.maxSide);
            wellColumn->addWidget(well);
            auto* buttons = new QHBoxLayout();
            for (size_t i = 0; i < w.buttons.size(); ++i) {
                auto* b = new QPushButton(QString::fromStdString(w.buttons[i]), pane);
                b->setObjectName(kWellButton);
                b->setAutoDefault(false);
                QObject::connect(b, &QPushButton::clicked, [well, &w, i, &dialog, &filters] {
                    if (!w.press) return;
                    const int kind = filters.isEmpty() ? 0 : int(filters.indexOf(dialog.selectedNameFilter()));
                    std::vector<uint8_t> picture = w.press(int(i), kind < 0 ? 0 : kind);
                    if (!picture.empty()) ShowInWell(well, picture, w.maxSide);
                });
                buttons->addWidget(b);
            }
            wellColumn->addLayout(buttons);
            row->addLayout(wellColumn);
        }
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(pane, grid->rowCount(), 0, 1, grid->columnCount());
        else if (dialog.layout())
            dialog.layout()->addWidget(pane);
    }
    if (!RunToolkitDialog(dialog) || dialog.selectedFiles().isEmpty())
        return result;
    for (QCheckBox* box : boxes) result.options.push_back(box->isChecked());
    result.accepted = true;
    // The path as the file system's bytes, which the toolkit's own name for it stands for.
    result.path = !dialog.byteNamed.empty()
                      ? dialog.byteNamed
                      : QFile::encodeName(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()).toStdString();
    result.kind = filters.isEmpty() ? 0 : int(filters.indexOf(dialog.selectedNameFilter()));
    if (result.kind < 0)
        result.kind = 0;
    return result;
}

}  // namespace plat
