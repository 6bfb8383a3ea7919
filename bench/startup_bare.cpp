// The yardstick of the start-up benchmark: a bare Qt full-screen window,
// timed until its first paint is on the screen (firstpaint.h).

#include "bench/firstpaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    FirstPaint painted(&window);
    window.showFullScreen();
    return app.exec();
}
