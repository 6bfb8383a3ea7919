#include "image/opaquesurface.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStyle>
#include <QStyleOption>

namespace {

// Paints the label's style-sheet background before the label paints its
// picture, round the picture only.
class SurfaceBackground : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        QLabel *surface = static_cast<QLabel *>(watched);
        // The opaque picture covers its square, placed as the label places
        // it, so the background goes round it; under its edges too, in case
        // it falls a device pixel short of them.
        QRegion background = static_cast<QPaintEvent *>(event)->region();
        const QPixmap picture = surface->pixmap(Qt::ReturnByValue);
        if (!picture.isNull() && !picture.hasAlphaChannel()) {
            const int m = surface->margin();
            const QRect room = surface->contentsRect().adjusted(m, m, -m, -m);
            const QRect shown = QStyle::alignedRect(QGuiApplication::layoutDirection(),
                QStyle::visualAlignment(surface->layoutDirection(), surface->alignment()),
                picture.size() / picture.devicePixelRatio(), room);
            background -= shown.adjusted(1, 1, -1, -1).intersected(room);
        }
        QPainter painter(surface);
        QStyleOption option;
        option.initFrom(surface);
        for (const QRect &part : background) {
            painter.setClipRect(part);
            surface->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, surface);
        }
        return false;
    }
};

} // namespace

void makeOpaqueSurface(QLabel *surface)
{
    surface->setAttribute(Qt::WA_OpaquePaintEvent);
    surface->installEventFilter(new SurfaceBackground(surface));
}
