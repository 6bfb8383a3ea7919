#include "common/layoutnow.h"

#include <QLayout>
#include <QList>
#include <QWidget>

void layOutNow(QWidget *window, QWidget *deepest)
{
    // parents first: each layout hands its widgets the sizes that the
    // layouts below them then share out
    QList<QWidget *> chain;
    for (QWidget *w = deepest; w; w = w == window ? nullptr : w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : chain)
        if (QLayout *layout = w->layout())
            layout->activate();
}
