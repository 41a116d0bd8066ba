// A stand-in for the desktop's file manager in the session tests: a small window titled "Drag source" that
// offers the files named on its command line, as a file manager does (their URLs), to a drag started by a press
// and a move inside it. It prints "dragsource ready X Y" (its middle on the screen) once shown, "dragsource
// dropped ACTION" or "dragsource refused" when a drag ends, and "dragsource finished" when the target has finished
// with what was dropped; it leaves then.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : files(std::move(urls)) {
        setWindowTitle("Drag source");
        resize(160, 100);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { pressed = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || (e->position().toPoint() - pressed).manhattanLength() < 4) return;
        auto* mime = new QMimeData;
        mime->setUrls(files);
        // The toolkit deletes the drag once the target says it has finished with a drop (it reads the files from
        // this program after the drop): the source leaves then, as a file manager's answer is over then.
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        connect(drag, &QObject::destroyed, qApp, [] {
            std::printf("dragsource finished\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        const Qt::DropAction a = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        if (a == Qt::IgnoreAction) std::printf("dragsource refused\n");
        else std::printf("dragsource dropped %d\n", int(a));
        std::fflush(stdout);
        // Nothing was dropped, or the target never finishes: nothing more to answer.
        if (a == Qt::IgnoreAction) QCoreApplication::quit();
        else QTimer::singleShot(8000, qApp, &QCoreApplication::quit);
    }
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(300, this, [this] {
            const QPoint m = mapToGlobal(rect().center());
            std::printf("dragsource ready %d %d\n", m.x(), m.y());
            std::fflush(stdout);
        });
    }

private:
    QList<QUrl> files;
    QPoint pressed;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source w(urls);
    w.move(40, 40);
    w.show();
    return app.exec();
}
