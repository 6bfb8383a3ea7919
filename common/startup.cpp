#include "common/startup.h"

#include <QCoreApplication>
#include <QGuiApplication>

void scaleWithDesktop()
{
    // The forms' sizes are fixed pixels and their fonts are points: with a
    // desktop's text scaling (Xft.dpi) or a screen above 96 dpi, Qt alone
    // would grow only the fonts, and the boxes made for the texts would cut
    // them. High-DPI scaling turns the screen's dpi over 96 into a
    // device-pixel ratio that scales sizes and fonts together: the form looks
    // as it does on a screen that many times smaller at 96 dpi, drawn finer.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // the icons of Qt's own message boxes and file dialog drawn at the
    // device's resolution too, not enlarged from the logical size
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Qt rounds the ratio to a whole number by default: 150 % would become 2,
    // and a 1920 x 1080 screen 960 x 540 logical pixels, less than the forms'
    // minimum. The ratio as the desktop gives it keeps the screen 1280 x 720.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
