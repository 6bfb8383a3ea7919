#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QString>
#include <QWindow>

/// The program title shown by every window, in both editions.
inline QString programTitle()
{
    return QCoreApplication::translate("Vellora", "Vellora");
}

/// Shows a window full-screen on `screen` (the primary screen when none is
/// given). It is given the screen's geometry first, so that its show event
/// already sees the final layout (the start screen scales its logos to their
/// labels there) and the window system maps it on that screen; the window
/// system's answer to the full-screen request comes only later.
inline void showFullScreenNow(QWidget *window, QScreen *screen = nullptr)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // A form's minimum size may be more than a small or much scaled
        // screen has (1366 x 768 at 150 % is 911 x 512 logical pixels): the
        // window still covers only its screen, whichever it is moved to, and
        // squeezes its contents.
        QSize fits = window->minimumSize();
        for (const QScreen *any : QGuiApplication::screens())
            fits = fits.boundedTo(any->geometry().size());
        if (fits != window->minimumSize())
            window->setMinimumSize(fits);
        if (window->windowHandle())
            window->windowHandle()->setScreen(screen);
        window->setGeometry(screen->geometry());
    }
    window->showFullScreen();
}

/// A window that another has replaced is never shown again: gives back what
/// it holds only for drawing, its window-system surface and buffer and the
/// pictures on its labels, and sends drawingReleased() to it and to each of
/// its widgets, so that those that keep pictures of their own for drawing
/// let them go too. The window itself, its widgets and its state stay.
void releaseHiddenWindow(QWidget *window);

/// The event that releaseHiddenWindow sends: a widget that keeps pictures or
/// buffers only to draw itself gives them back on it.
QEvent::Type drawingReleased();

/// The screen that the window covers, as the lecturer sees it: the one under
/// its middle. Qt learns a window's screen from the window system, and after
/// the outputs change (a lid closed, a projector plugged in) that can lag
/// behind where the window manager has put it. Wayland windows know no
/// position: there the compositor's word is all there is.
inline QScreen *screenUnder(const QWidget *window)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        if (QScreen *under = QGuiApplication::screenAt(window->geometry().center()))
            return under;
    return window->screen();
}

/// Moves from the window `current` to a new screen: the new window is owned
/// by `current`, titled, shown full-screen, and `current` is only hidden.
/// Windows are never reused or deleted while the program runs; the first
/// start screen's destruction at the end takes the whole chain with it.
template <class Screen, class... Args> Screen *openScreen(QMainWindow *current, Args... args)
{
    // the new screen opens where the lecturer has put the current one (on a
    // projector beside the laptop, say)
    QScreen *screen = screenUnder(current);
    auto *next = new Screen(current, args...);
    next->setWindowTitle(programTitle());
    showFullScreenNow(next, screen);
    current->hide();
    releaseHiddenWindow(current);
    return next;
}

/// "Back": moves from `current` to a new start screen. Defined beside the
/// start screen, which is the only one that knows the other screens.
void openStartScreen(QMainWindow *current);
