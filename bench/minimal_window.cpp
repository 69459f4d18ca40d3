// The reference of the start-up benchmark: the least a Qt Widgets program does to show a window.
//   minimal_window <pipe>
#include "FirstExpose.h"

#include <QApplication>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    const int pipe = argc > 1 ? std::atoi(argv[1]) : 1;
    argc = 1;
    QApplication app(argc, argv);
    TFirstExpose probe(pipe);
    app.installEventFilter(&probe);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
