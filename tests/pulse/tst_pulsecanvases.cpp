#include "pulse/aheadcanvas.h"
#include "pulse/mainwindow.h"
#include "tests/support/patience.h"
#include "tests/support/screentools.h"

#include <QBackingStore>
#include <QImage>
#include <QWindow>
#include <QtTest>

#include <qwt_plot.h>

#include <memory>

// The plot canvases that a recompute paints ahead, side by side on the
// cores, show exactly the pixels that they paint of themselves in the
// window, the plain Qwt way, after each kind of control change.
class TestPulseCanvases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void samePixelsAsPlainPainting_data();
    void samePixelsAsPlainPainting();

private:
    std::unique_ptr<MainWindow> window;
};

namespace {

const char *const plotNames[] = { "Plot_1", "Plot_2", "Plot_3" };

AheadCanvas *canvasOf(QObject *screen, const char *plotName)
{
    auto *canvas = qobject_cast<AheadCanvas *>(child<QwtPlot>(screen, plotName)->canvas());
    if (!canvas)
        qFatal("%s has no canvas painted ahead", plotName);
    return canvas;
}

// The canvas's part of the whole window, as painted now.
QImage shown(QWidget *window, const QWidget *canvas)
{
    const QImage shot = window->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect part(canvas->mapTo(window, QPoint(0, 0)) * ratio, canvas->size() * ratio);
    return shot.copy(part).convertToFormat(QImage::Format_RGB32);
}

// The canvas's part of the window's own buffer, the canvas repainted into
// it now. There the picture is copied in row by row, not drawn, when the
// buffer is an image of the picture's format.
QImage buffered(QWidget *window, QWidget *canvas)
{
    canvas->repaint();
    const auto *buffer = dynamic_cast<const QImage *>(window->backingStore()->paintDevice());
    if (!buffer)
        return QImage();
    const qreal ratio = buffer->devicePixelRatio();
    const QRect part(canvas->mapTo(window, QPoint(0, 0)) * ratio, canvas->size() * ratio);
    return buffer->copy(part).convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestPulseCanvases::initTestCase()
{
    window = std::make_unique<MainWindow>(nullptr);
    window->resize(1920, 1080);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), patienceMs));
    // the window's buffer has no alpha, so that the pictures are copied in
    const auto *buffer = dynamic_cast<const QImage *>(window->backingStore()->paintDevice());
    QVERIFY(buffer && !buffer->hasAlphaChannel());
    userClick(child<QGroupBox>(window.get(), "groupBox_2")); // noise on
    userClick(child<QGroupBox>(window.get(), "groupBox_3")); // filter on
    userClick(child<QRadioButton>(window.get(), "radioButton_22")); // broadband
    deliverPaints();
}

void TestPulseCanvases::cleanupTestCase()
{
    AheadCanvas::setPaintingAhead(true);
    window.reset();
}

void TestPulseCanvases::samePixelsAsPlainPainting_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("replotted"); // bit i: Plot_i+1

    // clang-format off
    QTest::newRow("carrier") << "horizontalSlider_3" << 41 << 0b111;
    QTest::newRow("broadband level") << "horizontalSlider" << 10 << 0b111;
    QTest::newRow("filter band") << "horizontalSlider_4" << 150 << 0b110;
    QTest::newRow("filter centre") << "horizontalSlider_5" << 420 << 0b110;
    QTest::newRow("scale") << "spinBox" << 5 << 0b111;
    // clang-format on
}

void TestPulseCanvases::samePixelsAsPlainPainting()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(int, replotted);

    QWidget *c = child<QWidget>(window.get(), qPrintable(control));
    if (auto *slider = qobject_cast<QSlider *>(c))
        slider->setValue(value);
    else
        qobject_cast<QSpinBox *>(c)->setValue(value);
    deliverPaints();

    for (int i = 0; i < 3; ++i) {
        AheadCanvas *canvas = canvasOf(window.get(), plotNames[i]);
        if (!(replotted >> i & 1))
            continue;
        QVERIFY2(canvas->showsPicture(), plotNames[i]);
        const QImage ahead = shown(window.get(), canvas);
        const QImage aheadInBuffer = buffered(window.get(), canvas);
        AheadCanvas::setPaintingAhead(false);
        const QImage plain = shown(window.get(), canvas);
        const QImage plainInBuffer = buffered(window.get(), canvas);
        AheadCanvas::setPaintingAhead(true);
        QVERIFY2(ahead.width() > 300 && ahead.height() > 100, plotNames[i]);
        QVERIFY2(ahead == plain, plotNames[i]);
        QVERIFY2(!aheadInBuffer.isNull() && aheadInBuffer.size() == ahead.size(), plotNames[i]);
        QVERIFY2(aheadInBuffer == plainInBuffer, plotNames[i]);
    }
}

QTEST_MAIN(TestPulseCanvases)
#include "tst_pulsecanvases.moc"
