#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QtTest>

// What the screen tests do with a window the way a user would: find its
// widgets by their designer names, click buttons, boxes and checkable group
// boxes where a mouse would, type into line edits, and count paints.

template <class T> T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("the screen has no %s named %s", T::staticMetaObject.className(), name);
    return w;
}

// Counts the paint events of one widget, e.g. a plot canvas.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w)
        : QObject(w)
    {
        w->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Replots only schedule a repaint of the canvas; this delivers it.
inline void deliverPaints()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// --- the user's hand -------------------------------------------------------

// A mouse click on the indicator of a check box or radio button, or on the
// middle of a push button.
inline void userClick(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    QPoint at = button->rect().center();
    if (qobject_cast<QCheckBox *>(button))
        at = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    else if (qobject_cast<QRadioButton *>(button))
        at = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// A mouse click on the check box in a checkable group box's title.
inline void userClick(QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect indicator
        = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// One step of any control: sliders and spin boxes move by one, the combo box
// switches item, buttons and boxes are clicked.
inline void userChange(QWidget *control)
{
    if (auto *slider = qobject_cast<QSlider *>(control))
        slider->setValue(slider->value() < slider->maximum() ? slider->value() + 1 : slider->value() - 1);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(spin->value() < spin->maximum() ? spin->value() + 1 : spin->value() - 1);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(1 - combo->currentIndex());
    else if (auto *box = qobject_cast<QGroupBox *>(control))
        userClick(box);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        userClick(button);
    else
        qFatal("no way to change %s", qPrintable(control->objectName()));
}

inline void typeInto(QLineEdit *edit, const QString &text, bool pressReturn)
{
    edit->clear();
    QTest::keyClicks(edit, text);
    if (pressReturn)
        QTest::keyClick(edit, Qt::Key_Return);
}
