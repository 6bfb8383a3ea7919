#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QwtPlot;

/// A screen's figure, for slides and handouts: what the hall sees of its
/// plots or pictures, copied to the clipboard or saved to a file the
/// lecturer names. Nothing here knows a screen; each screen says where its
/// figure lies.
namespace figure {

enum class Format { Png, Svg, Pdf };

struct Source
{
    /// the widget the figure is part of, and the figure's rectangle in it
    /// (asked anew each time, after the layout has moved)
    QWidget *holder = nullptr;
    std::function<QRect()> area;
    /// the plots whose own items make the vector files, with every child
    /// widget that they show (captions, scale marks); none: PNG only
    QList<QwtPlot *> plots;
};

/// The figure's pixels as the screen shows them, at the screen's resolution
/// (the device-pixel ratio and the matching dots per metre set).
QImage picture(const Source &source);

/// The bytes of the figure's file in the format given; empty if the format
/// cannot be written (a vector format without plots) or the writer fails.
QByteArray encode(const Source &source, Format format);

/// The format that a file name's ending asks for, among those that the
/// source can give; false if none.
bool formatOf(const QString &path, const Source &source, Format *format);

/// Writes the bytes to exactly that file; on any failure nothing of it is
/// left behind.
bool writeFile(const QString &path, const QByteArray &bytes);

/// The texts of the figure's actions and dialog in one edition.
struct Texts
{
    QString copy;
    QString save;
    QString caption;
    QStringList filters; // PNG first, then the vector formats
    QString errorTitle;
    QString unknownEnding; // %1: the file name
    QString unknownEndingPngOnly; // %1: the file name
    QString cannotWrite; // %1: the file name
};
Texts texts(bool russian);

/// The save dialog: the caption, the folder and the name to start with, and
/// the filters in order; returns the chosen path, empty when cancelled.
/// Replaceable so that tests can answer it without a person.
using SaveQuestion
    = QString (*)(QWidget *parent, const QString &caption, const QString &start, const QStringList &filters);
extern SaveQuestion askSaveName;
/// The message box for a name that cannot be saved; replaceable like the dialog.
using ErrorBox = void (*)(QWidget *parent, const QString &title, const QString &text);
extern ErrorBox errorBox;

/// Gives the window its two actions, "copy" on Ctrl+C and "save" on Ctrl+S,
/// and the same two in the context menu of each of `menuOn`. `fileName` is
/// the name that the save dialog suggests, without its ending.
void install(QWidget *window, const Source &source, const QList<QWidget *> &menuOn, const QString &fileName,
    const Texts &texts);

/// What the actions do, for those that drive them without the keys.
void copy(const Source &source);
void save(QWidget *window, const Source &source, const QString &fileName, const Texts &texts);

} // namespace figure
