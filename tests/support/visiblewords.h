#pragma once

#include "common/edition.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QTextDocumentFragment>
#include <QtTest>

/// What a reader sees of a label or button: rich text reduced to its words.
inline QString visibleWords(const QString &text)
{
    return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
}

/// The text a widget shows: a label's or button's text, a group box's title.
/// Null for anything else, so a test can tell "no text" from "empty text".
inline QString shownText(const QObject *o)
{
    if (auto *l = qobject_cast<const QLabel *>(o))
        return l->text().isNull() ? QStringLiteral("") : l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text().isNull() ? QStringLiteral("") : b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title().isNull() ? QStringLiteral("") : g->title();
    return QString();
}

/// The columns of a form's table of texts: the widget's designer name, its
/// English and Russian text, and whether it is rich text, compared by its
/// words.
inline void addTextColumns()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<bool>("rich");
}

/// Checks the current row of such a table against the screen, in the
/// edition the test is linked with.
inline void verifyTextRow(const QObject *screen)
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    QFETCH(bool, rich);

    const QObject *o = screen->findChild<QObject *>(object);
    QVERIFY2(o, qPrintable(object));
    const QString text = shownText(o);
    QVERIFY2(!text.isNull(), "no text to compare");
    QCOMPARE(rich ? visibleWords(text) : text, isRussianEdition ? russian : english);
}
