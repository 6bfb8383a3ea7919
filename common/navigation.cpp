#include "common/navigation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QWindow>

namespace {

// QWidget::destroy is protected: a derived class may name it, and the
// pointer it yields calls it on any widget.
struct NativeWindowRelease : QWidget
{
    static void destroyNativeWindow(QWidget *window)
    {
        (window->*(&NativeWindowRelease::destroy))(true, false);
    }
};

} // namespace

void releaseHiddenWindow(QWidget *window)
{
    // The window that replaced it names it as its transient parent, and Qt's
    // Wayland windows close every window whose transient parent is destroyed:
    // the new screen, the last one shown, and the program with it. The
    // widgets keep their parents; only the window system's link goes.
    if (const QWindow *native = window->windowHandle())
        for (QWindow *other : QGuiApplication::topLevelWindows())
            if (other->transientParent() == native)
                other->setTransientParent(nullptr);
    // a full-screen window's buffer is width × height × 4 bytes
    // (8 MB at 1920 × 1080); only destroying the native window frees it
    NativeWindowRelease::destroyNativeWindow(window);
    // the window that replaced it is its child: leave that one's widgets alone
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->window() == window && !label->pixmap(Qt::ReturnByValue).isNull())
            label->setPixmap(QPixmap());
    QList<QWidget *> widgets { window };
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->window() == window)
            widgets << widget;
    for (QWidget *widget : widgets) {
        QEvent release(drawingReleased());
        QCoreApplication::sendEvent(widget, &release);
    }
}

QEvent::Type drawingReleased()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
