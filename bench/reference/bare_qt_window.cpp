// The reference of the start-up benchmark: a bare Qt main window of a given size, which writes one line on the
// standard error when its first frame is painted, as the program does: once the window system's paint request
// during which it painted is over. With --menus, an interface file, its menu bar holds the titles of that file's menu
// bar (empty menus: the program's own first frame shows its titles, and fills its menus later).
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QWindow>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* e) override
    {
        QMainWindow::paintEvent(e);
        painted = true;
    }

public:
    bool painted = false;
};

class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(Window* w) : window(w) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (logged || (e->type() != QEvent::Expose && e->type() != QEvent::UpdateRequest))
            return false;
        static_cast<QObject*>(o)->event(e);
        if (window->painted) {
            logged = true;
            std::fprintf(stderr, "First frame painted (%d x %d)\n", window->width(), window->height());
            std::fflush(stderr);
        }
        return true;
    }

private:
    Window* window;
    bool logged = false;
};

// The titles of the menus directly inside the menu bar of a Qt Designer interface file.
QStringList MenuTitles(const QString& path)
{
    QStringList titles;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return titles;
    QXmlStreamReader xml(&file);
    int depth = 0, barDepth = -1, menuDepth = -1;
    bool title = false;  // inside the title property of a menu of the bar
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QString cls = xml.attributes().value("class").toString();
            if (xml.name() == QLatin1String("widget") && cls == "QMenuBar" && barDepth < 0) {
                barDepth = depth;
            } else if (xml.name() == QLatin1String("widget") && cls == "QMenu" && barDepth >= 0 &&
                       depth == barDepth + 1) {
                menuDepth = depth;
            } else if (xml.name() == QLatin1String("property") && menuDepth >= 0 && depth == menuDepth + 1) {
                title = xml.attributes().value("name") == QLatin1String("title");
            } else if (xml.name() == QLatin1String("string") && title) {
                titles << xml.readElementText();
                title = false;
                --depth;  // its end was read with its text
            }
        } else if (xml.isEndElement()) {
            if (depth == menuDepth)
                menuDepth = -1;
            if (depth == barDepth)
                break;
            --depth;
        }
    }
    return titles;
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 1024, height = 768;
    const char* menus = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        else if (std::strcmp(argv[i], "--menus") == 0)
            menus = argv[i + 1];
    QApplication app(argc, argv);
    Window w;
    if (menus)
        for (const QString& title : MenuTitles(QString::fromLocal8Bit(menus)))
            w.menuBar()->addMenu(title);
    w.resize(width, height);
    w.show();
    FirstFrameWatch watch(&w);
    w.windowHandle()->installEventFilter(&watch);
    return app.exec();
}
