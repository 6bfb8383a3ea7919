#include "figure/figure.h"

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_widget.h>
#include <qwt_text_label.h>

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QWidget>

namespace figure {

namespace {

// The forms are laid out in logical pixels of 1/96 inch; the vector files
// keep that size, so a figure pasted into a slide is as large as on a
// 96 dpi screen.
constexpr int logicalDpi = 96;

// Each plot with the parts that Qwt does not draw itself: the form's labels
// and the scale box that sit on it. The figure's background is the
// window's, as on the screen.
void paintPlots(QPainter &painter, const Source &source, const QRect &area)
{
    painter.fillRect(QRect(QPoint(0, 0), area.size()), source.holder->palette().window());
    const QwtPlotRenderer renderer;
    for (QwtPlot *plot : source.plots) {
        if (!plot->isVisible())
            continue;
        const QRect place(plot->mapTo(source.holder, QPoint(0, 0)) - area.topLeft(), plot->size());
        renderer.render(plot, &painter, place);
        for (QWidget *child : plot->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child == plot->canvas() || !child->isVisible() || qobject_cast<QwtScaleWidget *>(child)
                || qobject_cast<QwtTextLabel *>(child))
                continue;
            child->render(&painter, place.topLeft() + child->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
}

QByteArray encodePng(const Source &source)
{
    const QImage image = picture(source);
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray encodeSvg(const Source &source, const QRect &area)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(logicalDpi);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(0, 0), area.size()));
    svg.setTitle(source.holder->window()->windowTitle());
    QPainter painter;
    if (!painter.begin(&svg))
        return QByteArray();
    paintPlots(painter, source, area);
    painter.end();
    return bytes;
}

QByteArray encodePdf(const Source &source, const QRect &area)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(logicalDpi);
    pdf.setTitle(source.holder->window()->windowTitle());
    pdf.setCreator(QCoreApplication::applicationName());
    // one page of the figure's own size, in points, without margins
    const QPageSize page(
        QSizeF(area.size()) * 72.0 / logicalDpi, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
        return QByteArray();
    QPainter painter;
    if (!painter.begin(&pdf))
        return QByteArray();
    paintPlots(painter, source, area);
    return painter.end() ? bytes : QByteArray();
}

QString saveDialog(QWidget *parent, const QString &caption, const QString &start, const QStringList &filters)
{
    QFileDialog dialog(parent, caption);
    // Qt's own dialog: its memory of folders goes to the settings, which the
    // program keeps nowhere, while a desktop's dialog keeps recent places
    // in the user's configuration
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(QFileInfo(start).fileName());
    // a name typed without an ending gets that of the filter chosen
    const auto suffixOf = [](const QString &filter) {
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    dialog.setDefaultSuffix(suffixOf(filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected,
        [&dialog, suffixOf](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void criticalBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

// The folder of the last save, for the next one; kept only while the
// program runs.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

} // namespace

SaveQuestion askSaveName = saveDialog;
ErrorBox errorBox = criticalBox;

QImage picture(const Source &source)
{
    const QRect area = source.area();
    if (!source.holder || area.isEmpty())
        return QImage();
    // what a screen shows is opaque: no alpha channel in the file
    QImage image = source.holder->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const int dotsPerMetre = qRound(logicalDpi / 0.0254 * image.devicePixelRatio());
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QByteArray encode(const Source &source, Format format)
{
    if (format == Format::Png)
        return encodePng(source);
    const QRect area = source.area();
    if (source.plots.isEmpty() || !source.holder || area.isEmpty())
        return QByteArray();
    return format == Format::Svg ? encodeSvg(source, area) : encodePdf(source, area);
}

bool formatOf(const QString &path, const Source &source, Format *format)
{
    const QString ending = QFileInfo(path).suffix().toLower();
    if (ending == QLatin1String("png"))
        *format = Format::Png;
    else if (ending == QLatin1String("svg") && !source.plots.isEmpty())
        *format = Format::Svg;
    else if (ending == QLatin1String("pdf") && !source.plots.isEmpty())
        *format = Format::Pdf;
    else
        return false;
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool whole = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (whole && file.error() == QFileDevice::NoError)
        return true;
    // no half a figure under the lecturer's name; a device or a link named
    // in the dialog is left as it is
    const QFileInfo written(path);
    if (written.isFile() && !written.isSymLink())
        file.remove();
    return false;
}

Texts texts(bool russian)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("Figure", text); };
    Texts t;
    if (russian) {
        t.copy = tr("Копировать рисунок");
        t.save = tr("Сохранить рисунок ...");
        t.caption = tr("Сохранить рисунок");
        t.filters = QStringList { tr("Рисунок PNG (*.png)"), tr("Рисунок SVG (*.svg)"),
            tr("Документ PDF (*.pdf)") };
        t.errorTitle = tr("Ошибка");
        t.unknownEnding = tr("Не удаётся сохранить «%1». Выберите имя с окончанием .png, .svg или .pdf.");
        t.unknownEndingPngOnly = tr("Не удаётся сохранить «%1». Выберите имя с окончанием .png.");
        t.cannotWrite = tr("Не удаётся сохранить «%1». Попробуйте ещё раз.");
    } else {
        t.copy = tr("Copy figure");
        t.save = tr("Save figure ...");
        t.caption = tr("Save figure");
        t.filters = QStringList { tr("PNG picture (*.png)"), tr("SVG drawing (*.svg)"),
            tr("PDF document (*.pdf)") };
        t.errorTitle = tr("Error");
        t.unknownEnding = tr("Cannot save \"%1\". Please choose a name ending in .png, .svg or .pdf.");
        t.unknownEndingPngOnly = tr("Cannot save \"%1\". Please choose a name ending in .png.");
        t.cannotWrite = tr("Cannot save \"%1\". Please try again.");
    }
    return t;
}

void copy(const Source &source)
{
    const QImage image = picture(source);
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
}

void save(QWidget *window, const Source &source, const QString &fileName, const Texts &texts)
{
    const QStringList filters = source.plots.isEmpty() ? QStringList(texts.filters.mid(0, 1)) : texts.filters;
    const QString start = QDir(startFolder()).filePath(fileName + QLatin1String(".png"));
    const QString path = askSaveName(window, texts.caption, start, filters);
    if (path.isEmpty())
        return; // cancelled
    lastFolder() = QFileInfo(path).absolutePath();
    const QString name = QFileInfo(path).fileName();
    Format format;
    if (!formatOf(path, source, &format)) {
        errorBox(window, texts.errorTitle,
            (source.plots.isEmpty() ? texts.unknownEndingPngOnly : texts.unknownEnding).arg(name));
        return;
    }
    const QByteArray bytes = encode(source, format);
    if (bytes.isEmpty() || !writeFile(path, bytes))
        errorBox(window, texts.errorTitle, texts.cannotWrite.arg(name));
}

void install(QWidget *window, const Source &source, const QList<QWidget *> &menuOn, const QString &fileName,
    const Texts &texts)
{
    auto *copyAction = new QAction(texts.copy, window);
    copyAction->setShortcut(QKeySequence::Copy);
    auto *saveAction = new QAction(texts.save, window);
    saveAction->setShortcut(QKeySequence::Save);
    for (QAction *action : { copyAction, saveAction })
        action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(copyAction, &QAction::triggered, window, [source] { copy(source); });
    QObject::connect(saveAction, &QAction::triggered, window,
        [window, source, fileName, texts] { save(window, source, fileName, texts); });
    window->addAction(copyAction);
    window->addAction(saveAction);
    // The menu belongs to the window, not to the widget clicked: the form's
    // style sheets on the plots and pictures would otherwise reach the menu,
    // which then paints no background of its own.
    for (QWidget *widget : menuOn) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(widget, &QWidget::customContextMenuRequested, window,
            [window, widget, copyAction, saveAction](const QPoint &place) {
                QMenu menu(window);
                menu.addAction(copyAction);
                menu.addAction(saveAction);
                menu.exec(widget->mapToGlobal(place));
            });
    }
}

} // namespace figure
