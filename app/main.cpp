#include "app/mainwindow_start.h"
#include "app/qttranslations.h"
#include "common/edition.h"
#include "common/navigation.h"
#include "common/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    // The program keeps no settings, and Qt's file dialog would remember its
    // folders in the user's configuration: point the user's settings at a
    // folder inside the program's resources, which does not exist and cannot
    // be made, so the dialog's attempt to save ends before any file is touched.
    for (const QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral(":/no-settings"));

    scaleWithDesktop();
    // Wayland compositors find the menu entry, and with it the icon, by the
    // app_id, which Qt takes from here (the executable's name otherwise)
    QGuiApplication::setDesktopFileName(QLatin1String(isRussianEdition ? "vellora-ru" : "vellora-en"));
    QApplication app(argc, argv);
    translateQtTexts();

    // The screens read their pictures from bin/ and images/ beside the
    // program, by paths relative to the working directory: work in the
    // program's own folder, wherever it is installed and from wherever it is
    // started (the folder of the real file, also through a symbolic link).
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // Declared after the application so that it is destroyed first; every
    // window opened later belongs to it, directly or through its owners.
    MainWindow_start start;
    start.setWindowTitle(programTitle());
    showFullScreenNow(&start);

    return app.exec();
}
