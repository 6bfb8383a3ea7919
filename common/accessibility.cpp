#include "common/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QWidget>

namespace {

// A button that the layout keeps at zero size is one that the screen presses
// itself with click(); nobody can see or reach it.
bool isHiddenTrigger(const QObject *o)
{
    const auto *button = qobject_cast<const QAbstractButton *>(o);
    return button && button->maximumSize().isNull();
}

bool holdsHiddenTrigger(const QWidget *w)
{
    for (const QObject *o : w->children())
        if (isHiddenTrigger(o))
            return true;
    return false;
}

// A container as Qt shows it, less the hidden triggers among its children.
class WithoutTriggers : public QAccessibleWidget
{
public:
    WithoutTriggers(QWidget *w, QAccessible::Role role)
        : QAccessibleWidget(w, role)
    {
    }

    int childCount() const override { return shownChildren().size(); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = shownChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return shownChildren().indexOf(qobject_cast<QWidget *>(child->object()));
    }

    // a group box is called by its title, as Qt's own interface does
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (const auto *box = qobject_cast<const QGroupBox *>(widget()))
                return box->title();
        return QAccessibleWidget::text(t);
    }

private:
    QList<QWidget *> shownChildren() const
    {
        QList<QWidget *> list;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !isHiddenTrigger(w))
                list.append(w);
        }
        return list;
    }
};

// Qt's own toggle action on a check box, radio button, toggle button or
// checkable group box only flips the check, without the click that a mouse
// or the space bar gives; the screens act on clicked(), so a reader's toggle
// would tick the box and change nothing else. Here the toggle is the click.
class ClickToToggle : public QAccessibleWidget
{
public:
    ClickToToggle(QWidget *w, QAccessible::Role role)
        : QAccessibleWidget(w, role)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const QAbstractButton *b = button())
                return withoutMnemonic(b->text());
            if (const QGroupBox *box = groupBox())
                return withoutMnemonic(box->title());
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        if (const QAbstractButton *b = button()) {
            s.checked = b->isChecked();
            s.pressed = b->isDown();
        } else if (const QGroupBox *box = groupBox()) {
            s.checked = box->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (!widget()->isEnabled())
            return;
        if (QAbstractButton *b = button()) {
            b->click();
        } else {
            // a group box has no click() of its own; the space bar clicks it
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
            QCoreApplication::sendEvent(widget(), &press);
            QCoreApplication::sendEvent(widget(), &release);
        }
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == toggleAction())
            return { QStringLiteral("Space") };
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QAbstractButton *button() const { return qobject_cast<QAbstractButton *>(widget()); }
    QGroupBox *groupBox() const { return qobject_cast<QGroupBox *>(widget()); }

    // "&&" shows one ampersand, a single "&" only marks the shortcut
    static QString withoutMnemonic(QString text)
    {
        const QChar kept(0x1);
        return text.replace(QLatin1String("&&"), kept)
            .remove(QLatin1Char('&'))
            .replace(kept, QLatin1Char('&'));
    }
};

// Asked before Qt's own widget interfaces, class by class from the most
// derived one up: Qwt's plots are charts (Qt knows them only as frames),
// whatever can be ticked is ticked with a click, and the containers of hidden
// triggers leave them out.
QAccessibleInterface *screenInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (className == QLatin1String("QwtPlot"))
        return new QAccessibleWidget(w, QAccessible::Chart);
    if (className == QLatin1String("QCheckBox"))
        return new ClickToToggle(w, QAccessible::CheckBox);
    if (className == QLatin1String("QRadioButton"))
        return new ClickToToggle(w, QAccessible::RadioButton);
    if (className == QLatin1String("QPushButton") && static_cast<QPushButton *>(w)->isCheckable())
        return new ClickToToggle(w, QAccessible::CheckBox);
    if (className == QLatin1String("QGroupBox") && static_cast<QGroupBox *>(w)->isCheckable())
        return new ClickToToggle(w, QAccessible::CheckBox);
    if (!holdsHiddenTrigger(w))
        return nullptr;
    if (className == QLatin1String("QWidget"))
        return new WithoutTriggers(w, QAccessible::Client);
    if (className == QLatin1String("QGroupBox"))
        return new WithoutTriggers(w, QAccessible::Grouping);
    return nullptr;
}

// The words a label or button shows: rich text reduced to its words, the
// spaces that only pad the layout dropped.
QString shownWords(const QWidget *w)
{
    QString text;
    if (const auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
}

// Qt makes and caches a widget's accessibility interface at the first
// accessibility event about it, whether or not a reader listens. A checkable
// group box that is unchecked disables each child as the child is added,
// which happens inside QWidget's constructor, before the child's own class
// is built: the interface made then is a plain widget's (role "client",
// named after the box, no value, no actions), and Qt keeps it as long as the
// widget lives. Once the form is complete, dropping every cached interface
// lets the next query make the right one.
void dropEarlyInterfaces(QWidget *screen)
{
    for (QWidget *w : screen->findChildren<QWidget *>())
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

void exposeToScreenReaders(QWidget *screen, const std::vector<AccessibleName> &names)
{
    static const bool factoryInstalled = (QAccessible::installFactory(screenInterface), true);
    Q_UNUSED(factoryInstalled);

    dropEarlyInterfaces(screen);
    for (const AccessibleName &n : names) {
        n.control->setAccessibleName(n.shownBy ? shownWords(n.shownBy) : n.name);
        // On Linux Qt gives a combo box's current item as its name and says
        // what it is through the label that has it as its buddy.
        auto *label = qobject_cast<QLabel *>(n.shownBy);
        if (label && qobject_cast<QComboBox *>(n.control))
            label->setBuddy(n.control);
    }
}
