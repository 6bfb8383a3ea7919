#pragma once

#include <QString>

#include <utility>
#include <vector>

class QWidget;

/// What a screen reader calls one control: the words that another widget of
/// the form shows for it (its label, the radio button beside it, the caption
/// over it), or a name of its own where the screen shows no words that say
/// what the control is.
struct AccessibleName
{
    AccessibleName(QWidget *control, QWidget *shownBy)
        : control(control)
        , shownBy(shownBy)
    {
    }
    AccessibleName(QWidget *control, QString name)
        : control(control)
        , name(std::move(name))
    {
    }

    QWidget *control;
    QWidget *shownBy = nullptr;
    QString name;
};

/// Makes a screen's form tell screen readers and automation what each
/// control is; called once, right after setupUi. Controls get their true
/// roles (also those built inside an unchecked checkable group box), the
/// names in `names`, plots the role of a chart, a reader's toggle clicks as
/// a mouse does, and the zero-size buttons that the screen presses itself
/// are left out of the tree. Only names and accessibility interfaces change:
/// no state of the form, no signal.
void exposeToScreenReaders(QWidget *screen, const std::vector<AccessibleName> &names);
