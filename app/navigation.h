#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QString>

/// The program title shown by every window, in both editions.
inline QString programTitle()
{
    return QCoreApplication::translate("Vellora", "Vellora");
}

/// Shows a window full-screen. It is given the screen's size first, so that
/// its show event already sees the final layout (the start screen scales its
/// logos to their labels there); the window system's answer to the
/// full-screen request comes only later.
inline void showFullScreenNow(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->geometry());
    window->showFullScreen();
}

/// Moves from the window `current` to a new screen: the new window is owned
/// by `current`, titled, shown full-screen, and `current` is only hidden.
/// Windows are never reused or deleted while the program runs; the first
/// start screen's destruction at the end takes the whole chain with it.
/// A window that another has replaced is never shown again: gives back what
/// it holds only for drawing, its window-system surface and buffer and the
/// pictures on its labels. The window itself, its widgets and its state stay.
void releaseHiddenWindow(QWidget *window);

template <class Screen, class... Args> Screen *openScreen(QMainWindow *current, Args... args)
{
    auto *next = new Screen(current, args...);
    next->setWindowTitle(programTitle());
    showFullScreenNow(next);
    current->hide();
    releaseHiddenWindow(current);
    return next;
}

/// "Back": moves from `current` to a new start screen. Defined beside the
/// start screen, which is the only one that knows the other screens.
void openStartScreen(QMainWindow *current);
