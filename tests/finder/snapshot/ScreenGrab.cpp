// A picture of the whole display (every process's windows, as on screen) for the docs' scripts,
// which run programs on a virtual display (Xvfb) and have no other screen grabber.
//
//   ScreenGrab OUTPUT.png [WIDTH HEIGHT]
//
// With a size, only that much of the display's top left corner.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fputs("usage: ScreenGrab OUTPUT.png [WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    int width = argc == 4 ? std::atoi(argv[2]) : -1;
    int height = argc == 4 ? std::atoi(argv[3]) : -1;
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap picture = screen ? screen->grabWindow(0, 0, 0, width, height) : QPixmap();
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "ScreenGrab: cannot save the display's picture to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
