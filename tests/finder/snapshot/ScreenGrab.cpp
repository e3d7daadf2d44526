// A picture of the whole display (every process's windows, as on screen) for the docs' scripts,
// which run programs on a virtual display (Xvfb) and have no other screen grabber.
//
//   ScreenGrab OUTPUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: ScreenGrab OUTPUT.png\n", stderr);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "ScreenGrab: cannot save the display's picture to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
