#pragma once

#include <QByteArray>

// Starts Qt for a fuzz target, offscreen, as LLVMFuzzerInitialize's first
// step: App is QApplication or QGuiApplication. Qt gets an argument list of
// its own, so that it cannot take libFuzzer's. The application is kept until
// the process ends: Qt's own globals are gone by the time static objects are
// destroyed.
template <class App> void startQt(char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = { argv[0], nullptr };
    new App(qtArgc, qtArgv);
}
