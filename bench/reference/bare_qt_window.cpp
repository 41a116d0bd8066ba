// The reference of the start-up benchmark: a bare Qt main window of a given size, which writes one line on the
// standard error when its first frame is painted, as the program does.
#include <QApplication>
#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* e) override
    {
        QMainWindow::paintEvent(e);
        if (painted)
            return;
        painted = true;
        std::fprintf(stderr, "First frame painted (%d x %d)\n", width(), height());
        std::fflush(stderr);
    }

private:
    bool painted = false;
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
    return app.exec();
}
