#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QtTest>

/// Collects the Qt messages printed while it lives, so a test can fail on a
/// misspelt slot ("No matching signal") or on any unexpected warning.
/// Messages that the offscreen platform prints on every run are ignored.
class MessageGuard
{
public:
    MessageGuard()
    {
        collected().clear();
        previous = qInstallMessageHandler(&MessageGuard::collect);
    }
    ~MessageGuard() { qInstallMessageHandler(previous); }
    MessageGuard(const MessageGuard &) = delete;
    MessageGuard &operator=(const MessageGuard &) = delete;

    QStringList messages() const { return collected(); }
    void clear() { collected().clear(); }

    bool sawUnmatchedSlot() const
    {
        for (const QString &m : collected())
            if (m.contains(QLatin1String("No matching signal")))
                return true;
        return false;
    }

private:
    static QStringList &collected()
    {
        static QStringList list;
        return list;
    }

    static void collect(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (message.contains(QLatin1String("XDG_RUNTIME_DIR"))
            || message.contains(QLatin1String("propagateSizeHints")))
            return;
        collected().append(message);
    }

    QtMessageHandler previous = nullptr;
};

/// Fails the test when the guard heard QMetaObject::connectSlotsByName's "No
/// matching signal": a slot of a form named for a widget or signal it lacks.
inline void verifyNoUnmatchedSlot(const MessageGuard &guard)
{
    QVERIFY2(!guard.sawUnmatchedSlot(), qPrintable(guard.messages().join('\n')));
}
