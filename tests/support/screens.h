#pragma once

#include "app/mainwindow_start.h"
#include "image/foto2dim.h"
#include "pulse/mainwindow.h"
#include "tests/support/messageguard.h"
#include "tests/support/patience.h"

#include <QApplication>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QtTest>

#include <memory>
#include <utility>

// How the window tests build their screens: by the names their tables give
// them, under a MessageGuard that fails the test when a slot of the form
// found no signal, shown and painted, and the screen that "Load defaults" or
// "Back" opened last.

/// A new screen by its name in the tests' tables: "start" (also for
/// "authors", the start screen's second page), "pulse", "beam" or "image".
inline std::unique_ptr<QMainWindow> makeScreen(const QString &name)
{
    if (name == QLatin1String("start") || name == QLatin1String("authors"))
        return std::make_unique<MainWindow_start>();
    if (name == QLatin1String("pulse"))
        return std::make_unique<MainWindow>(nullptr);
    if (name == QLatin1String("beam") || name == QLatin1String("image"))
        return std::make_unique<foto2dim>(nullptr, name == QLatin1String("beam") ? 1 : 2);
    qFatal("no screen is called %s", qPrintable(name));
}

/// A test's window and the guard that listens while it is built and used.
/// build() starts the guard unless listen() did already, and checks the
/// form's slots; reset() closes the window before the guard stops listening.
template <class Window> class GuardedScreen
{
public:
    /// A new guard, with no window yet.
    void listen()
    {
        reset();
        heard = std::make_unique<MessageGuard>();
    }

    /// The window built from these arguments, in place of the one before.
    template <class... Args> void build(Args &&...args)
    {
        take([&] { return std::make_unique<Window>(std::forward<Args>(args)...); });
    }

    /// The screen of that name (see makeScreen), in place of the one before.
    void buildNamed(const QString &name)
    {
        take([&] { return makeScreen(name); });
    }

    /// For helpers that hand the new screen back: built, shown at that size
    /// and painted, or the program ends with what went wrong.
    template <class... Args> Window *open(const QSize &size, Args &&...args)
    {
        build(std::forward<Args>(args)...);
        if (heard->sawUnmatchedSlot())
            qFatal("%s", qPrintable(heard->messages().join('\n')));
        if (!showExposed(size))
            qFatal("the %s was not exposed", Window::staticMetaObject.className());
        return window.get();
    }

    /// Shows the window at that size; whether it was exposed in time.
    bool showExposed(const QSize &size) const
    {
        window->resize(size);
        window->show();
        return QTest::qWaitForWindowExposed(window.get(), patienceMs);
    }

    /// The same, and the window made the active one, as a user's click does.
    bool showActive(const QSize &size) const
    {
        if (!showExposed(size))
            return false;
        QApplication::setActiveWindow(window.get());
        return true;
    }

    /// The window that "Load defaults" (a screen of the same kind) or "Back"
    /// (any window: newest<QMainWindow>()) opened last, each a child of the
    /// one it was opened from; the window itself when it opened none.
    template <class Later = Window> Later *newest() const
    {
        Later *last = window.get();
        while (auto *next = last->template findChild<Later *>(QString(), Qt::FindDirectChildrenOnly))
            last = next;
        return last;
    }

    /// Closes the window, then stops listening.
    void reset()
    {
        window.reset();
        heard.reset();
    }
    /// Closes the window and listens on.
    void close() { window.reset(); }
    /// Stops listening and keeps the window.
    void stopListening() { heard.reset(); }

    const MessageGuard &guard() const { return *heard; }
    Window *get() const { return window.get(); }
    Window *operator->() const { return window.get(); }
    explicit operator bool() const { return bool(window); }

private:
    template <class Make> void take(const Make &make)
    {
        window.reset();
        if (!heard)
            heard = std::make_unique<MessageGuard>();
        window = make();
        verifyNoUnmatchedSlot(*heard);
    }

    std::unique_ptr<MessageGuard> heard;
    std::unique_ptr<Window> window;
};
