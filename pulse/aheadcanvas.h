#pragma once

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_map.h>

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPainterPath>

#include <optional>
#include <vector>

/// A plot canvas whose picture can be painted ahead of its paint event, off
/// the GUI thread, so that the canvases of one recompute are painted side by
/// side on the cores. The picture is what the canvas itself would paint: its
/// background (painted by Qwt with every item hidden, kept while size, pixel
/// ratio and style stay) and over it the items, drawn by Qwt into a copy of
/// the background. The copy for the next recompute is made beside the paint
/// events of this one. A replot, a resize or a style change drops the
/// picture; without one the canvas paints itself as a plain Qwt canvas does.
class AheadCanvas : public QwtPlotCanvas
{
    Q_OBJECT

public:
    explicit AheadCanvas(QwtPlot *plot);
    ~AheadCanvas() override;

    /// Drops the picture and schedules a repaint, as the plain canvas does.
    /// Called by QwtPlot::replot, which looks the slot up by name.
    Q_INVOKABLE void replot();

    /// Paints the pictures of those `canvases` that were replotted since
    /// their last picture, at their present size and pixel ratio, side by
    /// side on the cores. Returns when all are painted. GUI thread only.
    static void paintAhead(const std::vector<AheadCanvas *> &canvases);

    /// Off: every paint event paints the plain way (for comparisons).
    static void setPaintingAhead(bool on);

    /// Whether the next paint event shows a picture painted ahead.
    bool showsPicture() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize deviceSize() const;
    void paintBackground();
    void takeItems();
    void drawItems(QImage &image, int from, int to) const;
    void makeUnderlay();
    void startPicture(QImage &image, qint64 &startedFrom) const;
    void paintItems();
    void waitForSpare();
    bool copyIntoBuffer(QPainter &painter, const QRegion &region) const;

    QImage background; // the canvas with no item shown
    std::optional<QRgb> backgroundColour; // of every pixel of the background, if one
    QwtScaleMap itemMaps[QwtPlot::axisCnt]; // of the items taken last
    int underEnd = 0; // items before this one in the plot's list are the underlay's
    QByteArray itemsKey; // what the underlay's grids of the items taken last draw from
    QImage underlay; // the background with the grids under every other item
    qint64 underlayFrom = 0; // the cache key of the background it was made from
    QByteArray underlayKey; // itemsKey when it was made
    QImage picture; // underlay and items, for the paint events
    QImage spare; // the next picture, started as the underlay beside the paint events
    qint64 spareFrom = 0; // the cache key of the underlay the spare was started from
    QFuture<void> spareStarting;
    QPainterPath itemClip; // where the items are drawn; empty: the contents
    bool replotPending = false; // replotted, not painted since
    bool pictureCurrent = false; // the picture shows the last replot
};
