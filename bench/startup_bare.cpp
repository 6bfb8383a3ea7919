// The yardstick of the start-up benchmark: a bare Qt full-screen window,
// timed until its first paint is on the screen (firstpaint.h). With --text
// its central widget is a label with one line of rich text, as the forms
// write their captions, so that the fonts are found and loaded.

#include "bench/firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (app.arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral(
            "<html><head/><body><p><span style=\" font-size:16pt;\">Vellora</span></p></body></html>")));
    FirstPaint painted(&window);
    window.showFullScreen();
    return app.exec();
}
