// The baseline of the agent's start-up benchmark: a Qt widgets program that does nothing but
// start, turn its event loop once and end.
#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
