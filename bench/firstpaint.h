#pragma once

// What the two programs of the start-up benchmark do with their window: once
// its first paint pass is over (the window and its widgets painted into the
// backing store and flushed), they print "painted" and quit, so that the
// benchmark can time them from their start to that line.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget *window)
        : window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget *>(object)->window() == window) {
            seen = true;
            // a zero timer runs after the pass that sent this Paint event has
            // painted every widget and flushed
            QTimer::singleShot(0, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget *window;
    bool seen = false;
};
