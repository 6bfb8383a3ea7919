#include "pulse/mainwindow.h"

#include "common/accessibility.h"
#include "common/edition.h"
#include "common/navigation.h"
#include "figure/figure.h"
#include "platform/random.h"
#include "platform/tickcount.h"
#include "pulse/aheadcanvas.h"
#include "pulse/pulse_model.h"
#include "transform/fft2d.h"
#include "ui_mainwindow.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Shared by every pulse screen, so that a screen opened by "Load defaults"
// or by coming back from the menu carries on with the same noise.
bool noiseDirty = true;
std::uint32_t noiseSeed = platform::tickCount();
std::vector<double> noiseCache(pulse::sampleCount, 0.0);

// Curve pens: solid, 2 px, square caps, bevel joins.
QPen curvePen(Qt::GlobalColor colour)
{
    return QPen(QBrush(colour, Qt::SolidPattern), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen zeroLinePen()
{
    return QPen(QBrush(Qt::black, Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void prepare(QwtPlotCurve &curve, const QPen &pen)
{
    curve.setRenderHint(QwtPlotItem::RenderAntialiased, true);
    curve.setPen(pen);
}

// Shortest general form with at most six digits (4.0 shows as 4). A field
// that already shows the number is left alone, so a slider step repaints
// only the field that changed.
void showNumber(QLineEdit *edit, double value)
{
    const QString text = QString::number(value, 'g', 6);
    if (edit->text() != text)
        edit->setText(text);
}

// The number typed into a line edit, with a point or a decimal comma ("3,5"
// is how 3.5 is written in Russian and much of Europe). Text that reads as a
// number with a point reads as before; one comma in text without a point is
// read as the point; text that is no number either way gives 0.
double enteredNumber(const QString &text)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (isNumber || text.count(QLatin1Char(',')) != 1 || text.contains(QLatin1Char('.')))
        return value;
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Slider position for a number typed into a line edit: scaled by the entry
// factor and truncated toward zero. Anything that does not fit an int (or
// is not finite) becomes INT_MIN, which the slider clamps to its minimum.
int sliderPosition(const QString &text, double factor)
{
    const double product = enteredNumber(text) * factor;
    if (!std::isfinite(product) || product < double(INT_MIN) || product >= -double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(product);
}

// x values of both time plots, the same for every recompute
const std::vector<double> &timeAxis()
{
    static const std::vector<double> times = pulse::displayTimes();
    return times;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    // At 13 pt the form's 40 px leave the style's arrows no room for "20":
    // the box widens into the empty column beside it until its widest value
    // shows whole, and nothing else moves.
    ui->spinBox->setMaximumWidth(qMax(ui->spinBox->maximumWidth(), ui->spinBox->sizeHint().width()));
    // The recompute shares its transforms out to the transform's workers:
    // they are joined when the application object goes, before main
    // returns, so that the program ends with the GUI thread alone.
    static const bool joinsWorkers = (qAddPostRoutine(stopFft2dThreads), true);
    Q_UNUSED(joinsWorkers);
    // what a screen reader calls the controls that have no words of their own
    exposeToScreenReaders(this,
        { { ui->comboBox_2, ui->label_8 }, { ui->lineEdit, ui->label_4 },
            { ui->horizontalSlider_3, ui->label_4 }, { ui->horizontalSlider_7, ui->label_20 },
            { ui->horizontalSlider_6, ui->label_17 }, { ui->horizontalSlider_8, ui->radioButton_3 },
            { ui->horizontalSlider, ui->radioButton_22 }, { ui->lineEdit_2, ui->label },
            { ui->horizontalSlider_4, ui->label }, { ui->lineEdit_3, ui->label_6 },
            { ui->horizontalSlider_5, ui->label_6 },
            { ui->lineEdit_4, isRussianEdition ? tr("Порядок n") : tr("Order n") },
            { ui->horizontalSlider_2, isRussianEdition ? tr("Порядок n") : tr("Order n") },
            { ui->spinBox, ui->label_14 }, { ui->Plot_1, ui->label_2 }, { ui->Plot_2, ui->label_24 },
            { ui->Plot_3, ui->label_25 } });
    // Ctrl+C, Ctrl+S and the plots' context menu: the three plots as the hall
    // sees them, with their captions and scales
    const QList<QwtPlot *> plots { ui->Plot_1, ui->Plot_2, ui->Plot_3 };
    figure::install(this, { ui->centralWidget, [this] { return ui->verticalLayout->geometry(); }, plots },
        { plots.begin(), plots.end() }, QStringLiteral("pulse"), figure::texts(isRussianEdition));
    inputChanged = 1;
    decorationPending = 1;
    reseedPending = 1;
    noiseDirty = true;
    ui->pushButton->click();
}

MainWindow::~MainWindow()
{
    delete ui;
}

pulse::PulseParams MainWindow::readControls() const
{
    using namespace pulse;
    PulseParams p;
    p.envelope = ui->comboBox_2->currentIndex() == 1 ? Envelope::Rectangular : Envelope::Gaussian;
    p.carrierRaw = ui->horizontalSlider_3->value();
    p.noiseOn = ui->groupBox_2->isChecked();
    p.noiseKind = ui->radioButton_22->isChecked() ? NoiseKind::Broadband
        : ui->radioButton_3->isChecked()          ? NoiseKind::White
                                                  : NoiseKind::Coloured;
    p.broadbandLevel = ui->horizontalSlider->value();
    p.colouredBand = ui->horizontalSlider_7->value();
    p.colouredCentreRaw = ui->horizontalSlider_6->value();
    p.whiteLevel = ui->horizontalSlider_8->value();
    p.filterOn = ui->groupBox_3->isChecked();
    p.filterShape = ui->radioButton_2->isChecked() ? FilterShape::SuperGaussian : FilterShape::Window;
    p.bandRaw = ui->horizontalSlider_4->value();
    p.centreRaw = ui->horizontalSlider_5->value();
    p.order = ui->horizontalSlider_2->value();
    p.showRegular = ui->checkBox_4->isChecked();
    p.showNoise = ui->checkBox_3->isChecked();
    p.showTotal = ui->checkBox_5->isChecked();
    p.scale = ui->spinBox->value();
    return p;
}

void MainWindow::enableControls(const pulse::PulseParams &params)
{
    const bool window = params.filterOn && ui->radioButton->isChecked();
    const bool superGaussian = params.filterOn && !window && ui->radioButton_2->isChecked();
    ui->radioButton->setEnabled(params.filterOn);
    ui->radioButton_2->setEnabled(params.filterOn);
    for (QWidget *w : { static_cast<QWidget *>(ui->label), static_cast<QWidget *>(ui->label_6),
             static_cast<QWidget *>(ui->lineEdit_2), static_cast<QWidget *>(ui->lineEdit_3),
             static_cast<QWidget *>(ui->horizontalSlider_4), static_cast<QWidget *>(ui->horizontalSlider_5) })
        w->setEnabled(window || superGaussian);
    for (QWidget *w : { static_cast<QWidget *>(ui->label_5), static_cast<QWidget *>(ui->lineEdit_4),
             static_cast<QWidget *>(ui->horizontalSlider_2) })
        w->setEnabled(superGaussian);
    ui->checkBox_5->setEnabled(params.noiseOn);
    ui->checkBox_3->setEnabled(params.noiseOn);
}

void MainWindow::showParameters(const pulse::PulseParams &params)
{
    showNumber(ui->lineEdit, params.carrier());
    showNumber(ui->lineEdit_4, params.order);
    showNumber(ui->lineEdit_2, params.bandWidth());
    showNumber(ui->lineEdit_3, params.centre());
}

void MainWindow::decoratePlots()
{
    const QFont axisFont(QStringLiteral("Arial"), 12, 12, false);
    QwtPlot *plots[] = { ui->Plot_1, ui->Plot_2, ui->Plot_3 };
    for (QwtPlot *plot : plots) {
        plot->setAxisFont(QwtPlot::xBottom, axisFont);
        plot->setAxisFont(QwtPlot::yLeft, axisFont);
    }
    // the amplitude has no scale of its own
    for (QwtPlot *plot : plots)
        plot->enableAxis(QwtPlot::yLeft, false);

    // Canvases whose pictures a recompute paints side by side on the cores
    // (see paintCanvases). They paint straight into the window's own double
    // buffer otherwise: a second buffer per canvas costs a copy of the plot's
    // background on every replot and shows nothing different. Each stays
    // under the labels and fields laid over its plot.
    for (QwtPlot *plot : plots) {
        auto *canvas = new AheadCanvas(plot);
        canvas->setObjectName(plot->canvas()->objectName());
        canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
        plot->setCanvas(canvas);
        canvas->lower();
    }

    // grids, owned by their plots
    const QPen majorPen(QBrush(Qt::black), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen minorPen(QBrush(Qt::gray), 0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
    for (QwtPlot *plot : plots) {
        auto *grid = new QwtPlotGrid;
        grid->enableXMin(true);
        grid->setMajorPen(majorPen);
        grid->setMinorPen(minorPen);
        grid->attach(plot);
    }
}

void MainWindow::on_pushButton_clicked()
{
    using namespace pulse;
    if (inputChanged)
        noiseDirty = true;
    const PulseParams params = readControls();
    const double amplitudeRange = params.amplitudeRange();

    signalPen = curvePen(Qt::red);
    noisePen = curvePen(Qt::blue);
    filterPen = curvePen(Qt::black);
    totalPen = curvePen(Qt::darkGreen);

    enableControls(params);
    showParameters(params);

    if (reseedPending)
        noiseSeed = platform::tickCount();
    platform::randomSeed(noiseSeed);
    if (noiseDirty) {
        generateNoise(noiseCache.data(), params);
        noiseDirty = false;
    }

    for (QwtPlotCurve *curve : allCurves())
        curve->detach();

    if (decorationPending) {
        decoratePlots();
        decorationPending = 0;
    }

    // fixed curves: zero lines under the signals
    prepare(inputCurve, signalPen);
    inputZeroLine.attach(ui->Plot_1);
    outputZeroLine.attach(ui->Plot_3);
    spectrumZeroLine.attach(ui->Plot_2);
    inputCurve.attach(ui->Plot_1);
    for (QwtPlotCurve *line : { &inputZeroLine, &spectrumZeroLine, &outputZeroLine })
        prepare(*line, zeroLinePen());

    const PulseResult result = computePulse(params, noiseCache.data(), inputChanged != 0);

    if (inputChanged) {
        // the input plot is redrawn only when the input changed
        inputCurve.setSamples(timeAxis().data(), result.inputY.data(), sampleCount);
        const double lineX[] = { -timeZeroLineSpan, timeZeroLineSpan }, lineY[] = { 0.0, 0.0 };
        inputZeroLine.setSamples(lineX, lineY, 2);
        outputZeroLine.setSamples(lineX, lineY, 2);
        ui->Plot_1->setAxisScale(QwtPlot::xBottom, -displayTimeSpan, displayTimeSpan);
        ui->Plot_1->setAxisScale(QwtPlot::yLeft, -amplitudeRange, amplitudeRange);
        ui->Plot_1->replot();
    }
    {
        const double lineX[] = { -frequencyZeroLineSpan, frequencyZeroLineSpan }, lineY[] = { 0.0, 0.0 };
        spectrumZeroLine.setSamples(lineX, lineY, 2);
    }
    drawSpectrum(params, result);
    drawOutput(params, result);
    paintCanvases();

    inputChanged = 0;
    reseedPending = 0;
}

void MainWindow::drawSpectrum(const pulse::PulseParams &params, const pulse::PulseResult &result)
{
    using namespace pulse;
    static const std::vector<double> frequencies = spectrumFrequencies();
    const double peak = result.spectrumPeak;

    // the filter shape lies under the spectra, as tall as the plot
    if (params.filterOn) {
        prepare(filterCurve, filterPen);
        filterCurve.attach(ui->Plot_2);
        const Curve &shape = result.filterShape;
        filterCurve.setSamples(shape.x.data(), shape.y.data(), int(shape.x.size()));
    }

    prepare(signalSpectrumCurve, signalPen);
    signalSpectrumCurve.setSamples(frequencies.data(), result.signalSpectrum.data(), sampleCount);
    if (params.noiseOn) {
        prepare(noiseSpectrumCurve, noisePen);
        noiseSpectrumCurve.setSamples(frequencies.data(), result.noiseSpectrum.data(), sampleCount);
        prepare(totalSpectrumCurve, totalPen);
        totalSpectrumCurve.setSamples(frequencies.data(), result.totalSpectrum.data(), sampleCount);
    }
    if (params.showTotal)
        totalSpectrumCurve.attach(ui->Plot_2);
    if (params.showRegular)
        signalSpectrumCurve.attach(ui->Plot_2);
    if (params.showNoise)
        noiseSpectrumCurve.attach(ui->Plot_2);

    ui->Plot_2->setAxisScale(QwtPlot::xBottom, 0.0, displayFrequencyMax);
    ui->Plot_2->setAxisScale(QwtPlot::yLeft, spectrumFloor * peak, filterCurveHeight * peak);
    ui->Plot_2->replot();
}

void MainWindow::drawOutput(const pulse::PulseParams &params, const pulse::PulseResult &result)
{
    prepare(outputCurve, signalPen);
    outputCurve.attach(ui->Plot_3);
    outputCurve.setSamples(timeAxis().data(), result.outputY.data(), pulse::sampleCount);
    ui->Plot_3->setAxisScale(QwtPlot::xBottom, -pulse::displayTimeSpan, pulse::displayTimeSpan);
    ui->Plot_3->setAxisScale(QwtPlot::yLeft, -params.amplitudeRange(), params.amplitudeRange());
    ui->Plot_3->replot();
}

// The replotted canvases painted side by side, each into a picture of its
// own, before their paint events show them.
void MainWindow::paintCanvases()
{
    std::vector<AheadCanvas *> canvases;
    for (QwtPlot *plot : { ui->Plot_1, ui->Plot_2, ui->Plot_3 })
        if (auto *canvas = qobject_cast<AheadCanvas *>(plot->canvas()))
            canvases.push_back(canvas);
    AheadCanvas::paintAhead(canvases);
}

QList<QwtPlotCurve *> MainWindow::allCurves()
{
    return { &inputCurve, &inputZeroLine, &spectrumZeroLine, &signalSpectrumCurve, &noiseSpectrumCurve,
        &totalSpectrumCurve, &filterCurve, &outputCurve, &outputZeroLine };
}

void MainWindow::requestRecompute()
{
    ui->pushButton->click();
}

// Line edits show their sliders; Return moves the slider, and the slider's
// own handler recomputes (only if the value really changes).
void MainWindow::enterIntoSlider(QLineEdit *edit, QSlider *slider, double factor)
{
    slider->setValue(sliderPosition(edit->text(), factor));
}

void MainWindow::on_pushButton_2_clicked()
{
    openStartScreen(this);
}

void MainWindow::on_horizontalSlider_valueChanged(int)
{
    inputChanged = 1;
    reseedPending = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::on_horizontalSlider_3_valueChanged(int)
{
    inputChanged = 1;
    requestRecompute();
}

void MainWindow::on_horizontalSlider_4_valueChanged(int)
{
    requestRecompute();
}

void MainWindow::on_horizontalSlider_5_valueChanged(int)
{
    requestRecompute();
}

void MainWindow::on_comboBox_2_currentIndexChanged(int)
{
    inputChanged = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::on_radioButton_toggled(bool)
{
    requestRecompute();
}

void MainWindow::on_radioButton_2_toggled(bool)
{
    requestRecompute();
}

void MainWindow::on_horizontalSlider_2_valueChanged(int)
{
    requestRecompute();
}

// Typing alone changes nothing; the number counts on Return.
void MainWindow::on_lineEdit_textChanged(const QString &)
{
}
void MainWindow::on_lineEdit_4_textChanged(const QString &)
{
}
void MainWindow::on_lineEdit_2_textChanged(const QString &)
{
}
void MainWindow::on_lineEdit_3_textChanged(const QString &)
{
}

void MainWindow::on_lineEdit_returnPressed()
{
    enterIntoSlider(ui->lineEdit, ui->horizontalSlider_3, 10);
}

void MainWindow::on_lineEdit_2_returnPressed()
{
    enterIntoSlider(ui->lineEdit_2, ui->horizontalSlider_4, 100);
}

void MainWindow::on_lineEdit_3_returnPressed()
{
    enterIntoSlider(ui->lineEdit_3, ui->horizontalSlider_5, 100);
}

void MainWindow::on_lineEdit_4_returnPressed()
{
    enterIntoSlider(ui->lineEdit_4, ui->horizontalSlider_2, 1);
}

void MainWindow::on_horizontalSlider_6_valueChanged(int)
{
    inputChanged = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::on_horizontalSlider_7_valueChanged(int)
{
    inputChanged = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::on_horizontalSlider_8_valueChanged(int)
{
    inputChanged = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::on_spinBox_valueChanged(int)
{
    inputChanged = 1;
    requestRecompute();
}

void MainWindow::on_groupBox_3_clicked()
{
    requestRecompute();
}

void MainWindow::on_groupBox_2_clicked()
{
    const bool on = ui->groupBox_2->isChecked();
    for (QWidget *kind : { ui->radioButton_6, ui->radioButton_22, ui->radioButton_3 })
        kind->setEnabled(on);
    ui->checkBox_5->setEnabled(on);
    ui->checkBox_5->setChecked(on);
    ui->checkBox_3->setEnabled(on);
    if (!on)
        ui->checkBox_3->setChecked(false);
    if (on && ui->radioButton_6->isChecked())
        setColouredNoiseControlsEnabled(true);
    inputChanged = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::on_checkBox_4_clicked()
{
    requestRecompute();
}

void MainWindow::on_checkBox_3_clicked()
{
    requestRecompute();
}

void MainWindow::on_checkBox_5_clicked()
{
    requestRecompute();
}

void MainWindow::on_pushButton_3_clicked()
{
    openScreen<MainWindow>(this);
}

// The noise kinds: each enables the sliders of its own kind only. A switch
// runs the handler of the kind left first and of the kind picked second, so
// the second one's choice stands.
void MainWindow::on_radioButton_6_toggled(bool)
{
    chooseNoiseKind(ui->radioButton_6);
}

void MainWindow::on_radioButton_3_toggled(bool)
{
    chooseNoiseKind(ui->radioButton_3);
}

void MainWindow::on_radioButton_22_toggled(bool)
{
    chooseNoiseKind(ui->radioButton_22);
}

// The noise-kind rule, for coloured (radioButton_6), white (radioButton_3)
// and broadband noise (radioButton_22): the other two buttons unchecked,
// which runs their handlers first; then only the chosen kind's sliders
// enabled, and new noise.
void MainWindow::chooseNoiseKind(const QRadioButton *chosen)
{
    for (QRadioButton *kind : { ui->radioButton_6, ui->radioButton_3, ui->radioButton_22 })
        if (kind != chosen)
            kind->setChecked(false);
    setColouredNoiseControlsEnabled(chosen == ui->radioButton_6);
    ui->horizontalSlider_8->setEnabled(chosen == ui->radioButton_3);
    ui->horizontalSlider->setEnabled(chosen == ui->radioButton_22);
    inputChanged = 1;
    noiseDirty = true;
    requestRecompute();
}

void MainWindow::setColouredNoiseControlsEnabled(bool on)
{
    for (QWidget *w :
        { static_cast<QWidget *>(ui->horizontalSlider_6), static_cast<QWidget *>(ui->horizontalSlider_7),
            static_cast<QWidget *>(ui->label_17), static_cast<QWidget *>(ui->label_20) })
        w->setEnabled(on);
}
