#include "pulse/visiblecurve.h"

#include <qwt_scale_map.h>
#include <qwt_series_data.h>

#include <QtGlobal>

void VisibleCurve::drawSeries(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
    const QRectF &canvasRect, int from, int to) const
{
    const QwtSeriesData<QPointF> *points = data();
    if (to < 0)
        to = int(points->size()) - 1;
    if (from > to)
        return;

    // index of the first sample at or beyond x, kept within [from, to + 1]:
    // with "x <= sample" as its order, Qwt's upper-bound search finds the
    // first sample that is not left of x, and -1 when every sample is
    const auto firstFrom = [&](double x) {
        const int index = qwtUpperSampleIndex<QPointF>(
            *points, x, [](double value, const QPointF &sample) { return value <= sample.x(); });
        return qBound(from, index < 0 ? int(points->size()) : index, to + 1);
    };
    constexpr int margin = 2;
    const int first = qMax(from, firstFrom(qMin(xMap.s1(), xMap.s2())) - margin);
    const int last = qMin(to, firstFrom(qMax(xMap.s1(), xMap.s2())) + margin);
    if (first <= last)
        QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, first, last);
}
