#include "pulse/visiblecurve.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QtTest>

#include <qwt_scale_map.h>

#include <cmath>

// The curve that draws only its visible stretch paints exactly the pixels
// of a plain Qwt curve over the same samples, whatever part of them the x
// range shows.
class TestVisibleCurve : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsAsAPlainCurve_data();
    void samePixelsAsAPlainCurve();
};

namespace {

// A 2-pixel antialiased curve over 4096 samples 0.25 apart in x, drawn onto
// a 600 × 300 picture for the x range lo … hi (reversed when lo > hi).
QImage drawn(QwtPlotCurve &curve, double lo, double hi)
{
    QVector<QPointF> samples;
    for (int i = 0; i < 4096; ++i)
        samples.append(QPointF(0.25 * i, std::sin(0.37 * i) + 0.3 * std::sin(0.011 * i)));
    curve.setSamples(samples);
    curve.setPen(QPen(Qt::blue, 2));
    curve.setRenderHint(QwtPlotItem::RenderAntialiased);

    QImage picture(600, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QwtScaleMap xMap;
    xMap.setPaintInterval(0, picture.width());
    xMap.setScaleInterval(lo, hi);
    QwtScaleMap yMap;
    yMap.setPaintInterval(picture.height(), 0);
    yMap.setScaleInterval(-1.5, 1.5);
    QPainter painter(&picture);
    curve.draw(&painter, xMap, yMap, QRectF(picture.rect()));
    return picture;
}

} // namespace

void TestVisibleCurve::samePixelsAsAPlainCurve_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<bool>("shown"); // whether any of the curve is in range
    // clang-format off
    QTest::newRow("edges on samples") << 100.0 << 106.0 << true;
    QTest::newRow("edges between samples") << 100.1 << 106.1 << true;
    QTest::newRow("reversed") << 106.0 << 100.0 << true;
    QTest::newRow("first samples") << -3.0 << 3.0 << true;
    QTest::newRow("last samples") << 1020.0 << 1026.0 << true;
    QTest::newRow("before the samples") << -20.0 << -10.0 << false;
    QTest::newRow("past the samples") << 1030.0 << 1040.0 << false;
    QTest::newRow("all and more") << -10.0 << 1040.0 << true;
    QTest::newRow("between two samples") << 200.05 << 200.2 << true;
    // clang-format on
}

void TestVisibleCurve::samePixelsAsAPlainCurve()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(bool, shown);
    VisibleCurve visible;
    QwtPlotCurve plain;
    const QImage expected = drawn(plain, lo, hi);
    QImage blank(expected.size(), expected.format());
    blank.fill(Qt::white);
    QCOMPARE(expected != blank, shown);
    QCOMPARE(drawn(visible, lo, hi), expected);
}

QTEST_MAIN(TestVisibleCurve)
#include "tst_visiblecurve.moc"
