#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QTextDocumentFragment>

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
