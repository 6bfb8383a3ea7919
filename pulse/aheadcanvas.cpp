#include "pulse/aheadcanvas.h"

#include "common/navigation.h"

#include <qwt_plot.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_item.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QDataStream>
#include <QEvent>
#include <QFuture>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

bool paintingAhead = true;

void joinPaintingThreads();

// The threads that paint and copy beside the GUI thread: two canvases'
// items while the GUI thread paints the third, and the rows of a picture's
// copy into the window. They stay for the whole run (threads that come and
// go would start each picture with cold memory) and are joined when the
// application object goes, so that the program ends with the GUI thread
// alone.
class PaintingThreads : public QThreadPool
{
public:
    PaintingThreads()
    {
        setMaxThreadCount(qBound(2, QThread::idealThreadCount() - 1, 7));
        setExpiryTimeout(-1);
        qAddPostRoutine(joinPaintingThreads);
    }
};

QThreadPool &paintingThreads()
{
    static PaintingThreads pool;
    return pool;
}

void joinPaintingThreads()
{
    paintingThreads().waitForDone();
}

} // namespace

AheadCanvas::AheadCanvas(QwtPlot *plot)
    : QwtPlotCanvas(plot)
{
}

AheadCanvas::~AheadCanvas()
{
    waitForSpare();
}

void AheadCanvas::replot()
{
    replotPending = true;
    pictureCurrent = false;
    QwtPlotCanvas::replot();
}

void AheadCanvas::setPaintingAhead(bool on)
{
    paintingAhead = on;
}

bool AheadCanvas::showsPicture() const
{
    return paintingAhead && pictureCurrent && picture.size() == deviceSize()
        && picture.devicePixelRatio() == devicePixelRatioF();
}

void AheadCanvas::paintAhead(const std::vector<AheadCanvas *> &canvases)
{
    if (!paintingAhead)
        return;

    // backgrounds and clips ask the widgets' style, on this thread
    std::vector<AheadCanvas *> due;
    for (AheadCanvas *canvas : canvases)
        if (canvas->replotPending && canvas->isVisible() && !canvas->size().isEmpty()) {
            canvas->waitForSpare();
            canvas->paintBackground();
            if (canvas->background.size() != canvas->deviceSize())
                continue;
            // the clip of QwtPlotCanvas::drawCanvas
            canvas->itemClip = canvas->testAttribute(Qt::WA_StyledBackground) || canvas->borderRadius() <= 0.0
                ? canvas->borderPath(canvas->rect())
                : canvas->borderPath(canvas->frameRect());
            canvas->takeItems();
            due.push_back(canvas);
        }

    // the first on this thread, the others beside it
    std::vector<QFuture<void>> others;
    for (std::size_t i = 1; i < due.size(); ++i)
        others.push_back(QtConcurrent::run(&paintingThreads(), [canvas = due[i]] { canvas->paintItems(); }));
    if (!due.empty())
        due.front()->paintItems();
    for (QFuture<void> &other : others)
        other.waitForFinished();

    // the next pictures started beside the paint events of these
    for (AheadCanvas *canvas : due) {
        canvas->replotPending = false;
        canvas->pictureCurrent = true;
        canvas->spareStarting = QtConcurrent::run(
            &paintingThreads(), [canvas] { canvas->startPicture(canvas->spare, canvas->spareFrom); });
    }
}

QSize AheadCanvas::deviceSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

// What the canvas paints of itself with every item hidden, painted by its
// own paint event; kept while its size, pixel ratio and style stay.
void AheadCanvas::paintBackground()
{
    // the format of the window's own buffer: the picture is painted as the
    // canvas would paint itself there, and shown by a plain copy
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (QBackingStore *store = window()->backingStore())
        if (const auto *buffer = dynamic_cast<const QImage *>(store->paintDevice()))
            format = buffer->format();
    if (background.size() == deviceSize() && background.devicePixelRatio() == devicePixelRatioF()
        && background.format() == format)
        return;

    // rendering may polish the canvas, which drops the background
    QImage empty(deviceSize(), format);
    empty.setDevicePixelRatio(devicePixelRatioF());
    empty.fill(Qt::transparent);
    QList<QwtPlotItem *> hidden;
    for (QwtPlotItem *item : plot()->itemList())
        if (item->isVisible()) {
            item->setVisible(false);
            hidden << item;
        }
    pictureCurrent = false;
    render(&empty);
    for (QwtPlotItem *item : hidden)
        item->setVisible(true);
    background = empty;

    // a background of one colour is filled in, not copied: half the memory
    // traffic for the same bits
    const QRgb first = empty.pixel(0, 0);
    backgroundColour = first;
    for (int y = 0; y < empty.height() && backgroundColour; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(empty.constScanLine(y));
        for (int x = 0; x < empty.width(); ++x)
            if (line[x] != first) {
                backgroundColour.reset();
                break;
            }
    }
}

// GUI thread: what the items will be drawn with. The grids at the front of
// the drawing order, under every other item, are drawn once into the
// underlay and kept while they would draw the same: same pens, ticks and
// maps. Drawing the others over a copy of it gives the bits of drawing all
// of them in order, as each is drawn over what the ones before left.
void AheadCanvas::takeItems()
{
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        itemMaps[axis] = plot()->canvasMap(axis);
    const QwtPlotItemList &items = plot()->itemList();
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << contentsRect();
    underEnd = 0;
    for (; underEnd < items.size(); ++underEnd) {
        const QwtPlotItem *item = items[underEnd];
        if (!item->isVisible())
            continue;
        const auto *grid = dynamic_cast<const QwtPlotGrid *>(item);
        // a grid on a transformed scale is drawn with the other items
        if (!grid || item->rtti() != QwtPlotItem::Rtti_PlotGrid || itemMaps[grid->xAxis()].transformation()
            || itemMaps[grid->yAxis()].transformation())
            break;
        out << quintptr(grid) << grid->z() << grid->testRenderHint(QwtPlotItem::RenderAntialiased)
            << grid->majorPen() << grid->minorPen() << grid->xEnabled() << grid->yEnabled()
            << grid->xMinEnabled() << grid->yMinEnabled();
        for (const QwtScaleDiv *div : { &grid->xScaleDiv(), &grid->yScaleDiv() }) {
            out << div->lowerBound() << div->upperBound();
            for (int type = 0; type < QwtScaleDiv::NTickTypes; ++type)
                out << div->ticks(type);
        }
        for (const QwtScaleMap *map : { &itemMaps[grid->xAxis()], &itemMaps[grid->yAxis()] })
            out << map->s1() << map->s2() << map->p1() << map->p2();
    }
    itemsKey = key;
}

// Any thread: items [from, to) of the plot as QwtPlot::drawItems draws them,
// each with its own render hints, inside the canvas's clip.
void AheadCanvas::drawItems(QImage &image, int from, int to) const
{
    QPainter painter(&image);
    painter.setClipRegion(contentsRect());
    if (!itemClip.isEmpty())
        painter.setClipPath(itemClip, Qt::IntersectClip);
    else
        painter.setClipRect(contentsRect(), Qt::IntersectClip);
    const QRectF canvasRect = contentsRect();
    const QwtPlotItemList &items = plot()->itemList();
    for (int i = from; i < to && i < items.size(); ++i) {
        const QwtPlotItem *item = items[i];
        if (!item || !item->isVisible())
            continue;
        painter.save();
        // (Qwt also sets the high-quality hint, which Qt 5.15 ignores)
        painter.setRenderHint(QPainter::Antialiasing, item->testRenderHint(QwtPlotItem::RenderAntialiased));
        item->draw(&painter, itemMaps[item->xAxis()], itemMaps[item->yAxis()], canvasRect);
        painter.restore();
    }
}

// Any thread: the underlay of the items taken last, made afresh when the
// background or the grids changed.
void AheadCanvas::makeUnderlay()
{
    if (underlayFrom == background.cacheKey() && underlayKey == itemsKey
        && underlay.size() == background.size())
        return;
    underlay = QImage(background.size(), background.format());
    underlay.setDevicePixelRatio(background.devicePixelRatio());
    if (backgroundColour)
        underlay.fill(*backgroundColour);
    else
        std::memcpy(underlay.bits(), background.constBits(), std::size_t(background.sizeInBytes()));
    drawItems(underlay, 0, underEnd);
    underlayFrom = background.cacheKey();
    underlayKey = itemsKey;
}

// Any thread: `image` as the underlay, for a picture to be painted.
void AheadCanvas::startPicture(QImage &image, qint64 &startedFrom) const
{
    if (underlay.isNull())
        return;
    if (image.size() != underlay.size() || image.format() != underlay.format() || !image.isDetached())
        image = QImage(underlay.size(), underlay.format());
    image.setDevicePixelRatio(underlay.devicePixelRatio());
    std::memcpy(image.bits(), underlay.constBits(), std::size_t(underlay.sizeInBytes()));
    startedFrom = underlay.cacheKey();
}

// Any thread: the items over the underlay, clipped and drawn as the
// canvas's paint event draws them, into the spare picture started beside
// the last paint, which then becomes the canvas's picture.
void AheadCanvas::paintItems()
{
    makeUnderlay();
    if (spareFrom != underlay.cacheKey() || spare.size() != underlay.size())
        startPicture(spare, spareFrom);
    drawItems(spare, underEnd, plot()->itemList().size());
    std::swap(picture, spare);
    spareFrom = 0;
}

void AheadCanvas::waitForSpare()
{
    spareStarting.waitForFinished();
}

bool AheadCanvas::event(QEvent *event)
{
    // a window that another replaced: the four pictures (some 1.4 MB each
    // at 1920 x 1080) go; the canvas would paint the plain way again
    if (event->type() == drawingReleased()) {
        waitForSpare();
        background = QImage();
        backgroundColour.reset();
        underlay = QImage();
        underlayKey.clear();
        underlayFrom = -1; // a key that no picture has
        picture = QImage();
        spare = QImage();
        spareFrom = -1;
        pictureCurrent = false;
        return true;
    }
    switch (event->type()) {
    case QEvent::PolishRequest:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        waitForSpare();
        background = QImage();
        pictureCurrent = false;
        break;
    default:
        break;
    }
    return QwtPlotCanvas::event(event);
}

void AheadCanvas::paintEvent(QPaintEvent *event)
{
    replotPending = false;
    if (!showsPicture()) {
        QwtPlotCanvas::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!copyIntoBuffer(painter, event->region())) {
        painter.setClipRegion(event->region());
        painter.drawImage(QPointF(0, 0), picture);
    }
    if (hasFocus() && focusIndicator() == CanvasFocusIndicator)
        drawFocusIndicator(&painter);
}

// The picture copied row by row into the window's buffer, the rows shared
// out over the painting threads, where that gives the very bits of
// drawImage: the buffer is an image of the picture's format, which has no
// alpha (drawn over anything, a pixel of it replaces what was there), and the
// painter maps the picture's pixels one to one onto the buffer's, moved by
// whole pixels. The copy keeps inside the region and the system clip, as
// drawImage does. False, with nothing copied, where that does not hold.
bool AheadCanvas::copyIntoBuffer(QPainter &painter, const QRegion &region) const
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || picture.hasAlphaChannel())
        return false;
    auto *buffer = dynamic_cast<QImage *>(engine->paintDevice());
    if (!buffer || buffer->format() != picture.format() || buffer->depth() != 32)
        return false;
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = picture.devicePixelRatio();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio
        || toDevice.dx() != std::round(toDevice.dx()) || toDevice.dy() != std::round(toDevice.dy()))
        return false;
    // whole logical pixels at a whole ratio land on whole device pixels
    if (ratio != std::round(ratio))
        return false;

    const QPoint origin(int(toDevice.dx()), int(toDevice.dy()));
    QRegion area = toDevice.map(region) & QRect(origin, picture.size()) & buffer->rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        area &= system;

    // bands of rows, a few per thread; a helper for each further megabyte,
    // since waking one costs about as much as copying that much alone
    std::vector<QRect> bands;
    qint64 bytes = 0;
    constexpr int bandRows = 32;
    for (const QRect &rect : area) {
        bytes += qint64(rect.width()) * rect.height() * 4;
        for (int top = rect.top(); top <= rect.bottom(); top += bandRows)
            bands.push_back(
                QRect(rect.left(), top, rect.width(), std::min(bandRows, rect.bottom() + 1 - top)));
    }

    uchar *const to = buffer->bits();
    const qsizetype toStride = buffer->bytesPerLine();
    const uchar *const from = picture.constBits();
    const qsizetype fromStride = picture.bytesPerLine();
    std::atomic<std::size_t> next { 0 };
    const auto copyBands = [&] {
        for (std::size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < bands.size();) {
            const QRect &r = bands[b];
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(to + y * toStride + r.left() * 4,
                    from + (y - origin.y()) * fromStride + (r.left() - origin.x()) * 4,
                    std::size_t(r.width()) * 4);
        }
    };
    std::vector<QFuture<void>> helpers;
    const int wanted = int(std::min<qint64>(paintingThreads().maxThreadCount(), bytes >> 20));
    for (int i = 0; i < wanted; ++i)
        helpers.push_back(QtConcurrent::run(&paintingThreads(), copyBands));
    copyBands();
    for (QFuture<void> &helper : helpers)
        helper.waitForFinished();
    return true;
}

void AheadCanvas::resizeEvent(QResizeEvent *event)
{
    pictureCurrent = false;
    QwtPlotCanvas::resizeEvent(event);
}
