// The reference of the start-up benchmark: a bare Qt main window of a given size, which writes one line on the
// standard error when its first frame is painted, as the program does: once the window system's paint request
// during which it painted is over.
#include <QApplication>
#include <QMainWindow>
#include <QWindow>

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

}  // namespace

int main(int argc, char** argv)
{
    int width = 1024, height = 768;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--size") == 0)
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    QApplication app(argc, argv);
    Window w;
    w.resize(width, height);
    w.show();
    FirstFrameWatch watch(&w);
    w.windowHandle()->installEventFilter(&watch);
    return app.exec();
}
