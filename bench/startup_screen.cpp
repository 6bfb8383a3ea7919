// The start screen of vellora_en as the program starts it (app/main.cpp),
// timed by the start-up benchmark until its first paint is on the screen
// (firstpaint.h).

#include "app/mainwindow_start.h"
#include "bench/firstpaint.h"
#include "common/navigation.h"
#include "common/startup.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

int main(int argc, char *argv[])
{
    for (const QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral(":/no-settings"));
    scaleWithDesktop();
    QApplication app(argc, argv);
    // the folder of vellora_en, one above this program's
    QDir::setCurrent(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    MainWindow_start start;
    FirstPaint painted(&start);
    start.setWindowTitle(programTitle());
    showFullScreenNow(&start);
    return app.exec();
}
