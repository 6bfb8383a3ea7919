#include "pulse/aheadcanvas.h"

#include <qwt_plot.h>
#include <qwt_plot_item.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QFuture>
#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstring>

namespace {

bool paintingAhead = true;

void joinPaintingThreads();

// Two threads that paint beside the GUI thread. They stay for the whole run
// (threads that come and go would start each picture with cold memory) and
// are joined when the application object goes, so that the program ends
// with the GUI thread alone.
class PaintingThreads : public QThreadPool
{
public:
    PaintingThreads()
    {
        setMaxThreadCount(2);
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

// Any thread: `image` as the background, for a picture to be painted.
void AheadCanvas::startPicture(QImage &image, qint64 &startedFrom) const
{
    if (image.size() != background.size() || image.format() != background.format() || !image.isDetached())
        image = QImage(background.size(), background.format());
    image.setDevicePixelRatio(background.devicePixelRatio());
    if (backgroundColour)
        image.fill(*backgroundColour);
    else
        std::memcpy(image.bits(), background.constBits(), std::size_t(background.sizeInBytes()));
    startedFrom = background.cacheKey();
}

// Any thread: the items over the background, clipped and drawn as the
// canvas's paint event draws them, into the spare picture started beside
// the last paint, which then becomes the canvas's picture.
void AheadCanvas::paintItems()
{
    if (spareFrom != background.cacheKey() || spare.size() != background.size())
        startPicture(spare, spareFrom);
    {
        QPainter painter(&spare);
        painter.setClipRegion(contentsRect());
        if (!itemClip.isEmpty())
            painter.setClipPath(itemClip, Qt::IntersectClip);
        else
            painter.setClipRect(contentsRect(), Qt::IntersectClip);
        plot()->drawCanvas(&painter);
    }
    std::swap(picture, spare);
    spareFrom = 0;
}

void AheadCanvas::waitForSpare()
{
    spareStarting.waitForFinished();
}

bool AheadCanvas::event(QEvent *event)
{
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
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(0, 0), picture);
    if (hasFocus() && focusIndicator() == CanvasFocusIndicator)
        drawFocusIndicator(&painter);
}

void AheadCanvas::resizeEvent(QResizeEvent *event)
{
    pictureCurrent = false;
    QwtPlotCanvas::resizeEvent(event);
}
