#include "image/foto2dim.h"

#include "common/accessibility.h"
#include "common/edition.h"
#include "common/layoutnow.h"
#include "common/navigation.h"
#include "figure/figure.h"
#include "image/decoding.h"
#include "image/opaquesurface.h"
#include "image/picturecache.h"
#include "image/pipeline.h"
#include "image/smoothscale.h"
#include "image/sources.h"
#include "ui_foto2dim.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>

#include <utility>

namespace {

void criticalOpenError(QWidget *parent)
{
    QMessageBox::critical(
        parent, foto2dim::tr("Error"), foto2dim::tr("Cannot open file. Please try again."), QMessageBox::Ok);
}

QString openFileDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

// Runs the handler's steps with the hidden buttons held back; the handler
// presses the one it ends with after this is gone.
class Deferred
{
public:
    explicit Deferred(int &depth)
        : depth(depth)
    {
        ++depth;
    }
    ~Deferred() { --depth; }
    Deferred(const Deferred &) = delete;
    Deferred &operator=(const Deferred &) = delete;

private:
    int &depth;
};

} // namespace

foto2dim::ErrorBox foto2dim::errorBox = criticalOpenError;
foto2dim::FileQuestion foto2dim::askFileName = openFileDialog;

foto2dim::foto2dim(QWidget *parent, int mode)
    : QMainWindow(parent)
    , mode(mode)
    , ui(new Ui::foto2dim)
{
    ui->setupUi(this);
    ui->label_5->setText(modeTitle());
    // What a screen reader calls the controls that have no words of their
    // own. The Russian intensity label is cut short for room, and the caption
    // over the input changes with the noise, so these two are named here.
    exposeToScreenReaders(this,
        { { ui->horizontalSlider, isRussianEdition ? tr("Интенсивность") : tr("Intensity") },
            { ui->horizontalSlider_2, ui->label_11 }, { ui->horizontalSlider_3, ui->label_12 },
            { ui->horizontalSlider_4, ui->label_6 },
            { ui->label, isRussianEdition ? tr("Входной сигнал") : tr("Input signal") },
            { ui->label_2, ui->label_8 }, { ui->label_3, ui->label_9 } });
    for (QLabel *surface : { ui->label, ui->label_2, ui->label_3 })
        makeOpaqueSurface(surface);
    // Ctrl+C, Ctrl+S and the pictures' context menu: the captions, the three
    // pictures and the legend under the spectrum, as the hall sees them
    const figure::Source pictures { ui->centralwidget,
        [this] {
            return ui->horizontalLayout_2->geometry() | ui->horizontalLayout_4->geometry()
                | ui->horizontalLayout_15->geometry() | ui->horizontalLayout_16->geometry();
        },
        {} };
    figure::install(this, pictures, { ui->label, ui->label_2, ui->label_3, ui->stackedWidget_2 },
        QLatin1String(mode == 1 ? "beam" : "picture"), figure::texts(isRussianEdition));
}

foto2dim::~foto2dim()
{
    delete ui;
}

QString foto2dim::modeTitle() const
{
    if (isRussianEdition)
        return mode == 1 ? tr("Фильтрация гауссова пучка") : tr("Фильтрация изображения");
    return mode == 1 ? tr("Filtering of a Gaussian beam") : tr("Image filtering");
}

QString foto2dim::captionText(Caption caption) const
{
    if (isRussianEdition) {
        switch (caption) {
        case Caption::Input:
            return tr("Исходный сигнал");
        case Caption::SignalAndNoise:
            return tr("Сигнал + шум");
        case Caption::Noise:
            return tr("Шум");
        }
    }
    switch (caption) {
    case Caption::Input:
        return tr("Input signal");
    case Caption::SignalAndNoise:
        return tr("Signal + noise");
    case Caption::Noise:
        return tr("Noise");
    }
    return QString();
}

// The caption over the input: "Noise" while the noise is shown alone, else
// whether some noise is on.
foto2dim::Caption foto2dim::inputCaption() const
{
    if (ui->pushButton_8->isChecked())
        return Caption::Noise;
    return someNoiseOn() ? Caption::SignalAndNoise : Caption::Input;
}

image::NoiseParams foto2dim::readNoise() const
{
    image::NoiseParams p;
    p.broadband = ui->checkBox->isChecked();
    p.intensity = ui->horizontalSlider->value();
    p.gaussian = ui->checkBox_2->isChecked();
    p.frequency = ui->horizontalSlider_2->value();
    p.frequencyMax = ui->horizontalSlider_2->maximum();
    p.band = ui->horizontalSlider_3->value();
    p.bandMax = ui->horizontalSlider_3->maximum();
    return p;
}

image::PipelineParams foto2dim::readPipeline() const
{
    image::PipelineParams p;
    p.filterOn = ui->checkBox_6->isChecked();
    p.band = ui->horizontalSlider_4->value();
    p.zoom = image::sharedState().spectrumZoom;
    p.colourMode = colourMode;
    return p;
}

bool foto2dim::someNoiseOn() const
{
    return ui->checkBox->isChecked() || ui->checkBox_2->isChecked();
}

void foto2dim::showOpenError()
{
    errorBox(this);
}

// A picture is shown square on the surface's smaller side; the labels centre
// it and do not scale it themselves. A surface that already shows this
// picture at this size is left alone (a filter step redraws the same input).
// Pictures are scaled to the screen's device pixels (twice the logical ones
// at a device-pixel ratio of 2), so that the label does not enlarge them
// again.
foto2dim::Shown &foto2dim::shownOn(const QLabel *surface)
{
    return surface == ui->label ? shownInput : surface == ui->label_2 ? shownSpectrum : shownOutput;
}

void foto2dim::display(std::initializer_list<std::pair<QLabel *, QImage>> pictures)
{
    for (const auto &[surface, picture] : pictures) {
        Shown &shown = shownOn(surface);
        const qreal ratio = surface->devicePixelRatioF();
        const int side = qRound(qMin(surface->width(), surface->height()) * ratio);
        if (side == shown.side && picture == shown.picture)
            continue;
        shown.picture = picture;
        shown.side = side;
        // one picture after the other, each with its rows over the cores
        QPixmap pixmap = QPixmap::fromImage(image::smoothScaled(picture, side));
        pixmap.setDevicePixelRatio(ratio);
        surface->setPixmap(pixmap);
    }
}

bool foto2dim::event(QEvent *event)
{
    // replaced by another window: the pictures kept for fitting the
    // surfaces anew go with the surfaces' own
    if (event->type() == drawingReleased()) {
        for (const QLabel *surface : { ui->label, ui->label_2, ui->label_3 })
            shownOn(surface) = Shown();
        return true;
    }
    return QMainWindow::event(event);
}

void foto2dim::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show starts the screen: a window restored from
    // minimised keeps its colours, zoom and noise.
    if (firstShowDone)
        return;
    firstShowDone = true;

    colourMode = 0;
    if (mode == 2) {
        ui->stackedWidget->setCurrentIndex(0);
    } else {
        ui->stackedWidget->setCurrentIndex(1);
        ui->stackedWidget->hide();
    }
    ui->pushButton->click();
    ui->radioButton->click();
    ui->pushButton_7->click();
}

void foto2dim::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (shownInput.picture.isNull())
        return;
    // The same pictures, fitted to the new size. The surfaces' sizes must
    // come from the layout alone, as in a new window: the pictures fitted to
    // the old size go first, or they would hold their surfaces there.
    const std::initializer_list<std::pair<QLabel *, QImage>> shown = { { ui->label, shownInput.picture },
        { ui->label_2, shownSpectrum.picture }, { ui->label_3, shownOutput.picture } };
    for (const auto &[surface, picture] : shown) {
        surface->setPixmap(QPixmap());
        shownOn(surface).side = -1;
    }
    for (const auto &[surface, picture] : shown)
        layOutNow(this, surface->parentWidget());
    display(shown);
}

void foto2dim::on_pushButton_3_clicked()
{
    openStartScreen(this);
}

// Generation: the source from the beam or the picture, new noise when some
// is on, then the combination. A file just chosen in the dialog becomes the
// picture only if it gives one; otherwise one box, and the grids, the path
// and the pictures stay as they were.
void foto2dim::on_pushButton_clicked()
{
    if (deferred)
        return;
    if (!chosenPath.isEmpty()) {
        if (image::pictureLevels(chosenPath).empty()) {
            showOpenError();
            return;
        }
        image::sharedState().imagePath = std::exchange(chosenPath, QString());
    }
    if (!image::generate(image::sharedState(), mode, readNoise())) {
        showOpenError();
        return;
    }
    ui->pushButton_6->click();
}

// Pipeline: spectrum with the filter circle and the filtered output.
void foto2dim::on_pushButton_2_clicked()
{
    if (deferred)
        return;
    image::ImageState &state = image::sharedState();
    ui->pushButton_10->setText(captionText(inputCaption()));
    state.inputView = -1;

    if (!state.workingGrid.exists())
        state.workingGrid.replace();
    const image::PipelineResult result = image::runPipeline(state.workingGrid.rows(), readPipeline());
    display({ { ui->label_2, result.spectrum }, { ui->label_3, result.output } });
}

// The noise boxes. The steps below run the generation up to three times and
// the combination more often; only the last generation is ever seen, so they
// run with the hidden buttons held back and the generation runs once at the
// end, with every control already in its final state.
void foto2dim::noiseBoxChanged(bool on, std::initializer_list<QWidget *> controls)
{
    {
        const Deferred hold(deferred);
        for (QWidget *w : controls)
            w->setEnabled(on);
        if (someNoiseOn()) {
            const bool noiseWasOff = !ui->checkBox_5->isEnabled();
            ui->checkBox_5->setEnabled(true);
            ui->pushButton_8->setEnabled(true);
            if (noiseWasOff)
                ui->checkBox_5->setChecked(true);
        } else {
            ui->pushButton_8->setChecked(false);
            on_pushButton_8_clicked();
            ui->pushButton_8->setEnabled(false);
            ui->checkBox_5->setChecked(false);
            ui->checkBox_5->setEnabled(false);
        }
    }
    ui->pushButton->click();
}

void foto2dim::on_checkBox_stateChanged(int)
{
    noiseBoxChanged(ui->checkBox->isChecked(), { ui->label_7, ui->horizontalSlider });
}

void foto2dim::on_checkBox_2_stateChanged(int)
{
    noiseBoxChanged(ui->checkBox_2->isChecked(),
        { ui->label_12, ui->label_11, ui->horizontalSlider_2, ui->horizontalSlider_3 });
}

void foto2dim::on_checkBox_4_stateChanged(int)
{
    ui->pushButton_6->click();
}

void foto2dim::on_checkBox_5_stateChanged(int)
{
    ui->pushButton_6->click();
}

void foto2dim::on_checkBox_6_toggled(bool checked)
{
    ui->horizontalSlider_4->setEnabled(checked);
    ui->label_6->setEnabled(checked);
    ui->pushButton_6->click();
}

void foto2dim::on_horizontalSlider_4_valueChanged(int)
{
    if (ui->checkBox_6->isChecked())
        ui->pushButton_6->click();
}

void foto2dim::on_horizontalSlider_valueChanged(int)
{
    if (ui->checkBox->isChecked())
        ui->pushButton->click();
}

void foto2dim::on_horizontalSlider_3_valueChanged(int)
{
    ui->pushButton->click();
}

void foto2dim::on_horizontalSlider_2_valueChanged(int)
{
    ui->pushButton->click();
}

// "Open file ...": the dialog proves the file can be read, the generation
// whether it is a picture, before the path changes. A refused file leaves
// the screen as it was: taking its path would fail every generation after
// it, each with its own box. An accepted one opens a new screen on it.
void foto2dim::on_pushButton_5_clicked()
{
    // the four kinds first and chosen, then every kind the decoder reads,
    // for a folder of phone photos; a name typed whole opens under either
    const QString everyKind = (isRussianEdition ? tr("Все рисунки (%1)") : tr("All pictures (%1)"))
                                  .arg(image::readablePatterns().join(QLatin1Char(' ')));
    const QString path = askFileName(this, tr("Open File"), QStringLiteral("./images/"),
        tr("IMAGES (*.jpg *.jpeg *.png *.gif *.bmp)") + QLatin1String(";;") + everyKind);
    // only a regular file is opened: opening a named pipe would wait for a
    // writer for ever
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        showOpenError();
        return;
    }
    file.close();
    chosenPath = path;
    ui->pushButton->click();
    // the generation took the path when it emptied the flag
    const bool taken = chosenPath.isEmpty();
    chosenPath.clear();
    if (taken)
        ui->pushButton_9->click();
}

// Combination: source and noise as the two flags say, drawn as the input.
void foto2dim::on_pushButton_6_clicked()
{
    if (deferred)
        return;
    image::ImageState &state = image::sharedState();
    if (!state.sourceGrid.exists())
        state.sourceGrid.replace();
    if (!state.workingGrid.exists())
        state.workingGrid.replace();
    // the noise flag is only ever on after some noise was made
    const bool withNoise = ui->checkBox_5->isChecked() && state.noiseGrid.exists();
    image::combine(state.workingGrid.rows(), state.sourceGrid.rows(),
        withNoise ? state.noiseGrid.rows() : nullptr, ui->checkBox_4->isChecked(), withNoise);
    display({ { ui->label, image::greyPicture(state.workingGrid.rows()) } });
    ui->pushButton_2->click();
}

void foto2dim::on_pushButton_7_clicked()
{
    colourMode = ui->pushButton_7->isChecked() ? 1 : 0;
    ui->stackedWidget_2->setCurrentIndex(colourMode);
    ui->pushButton->click();
}

// "Noise only": the two flags choose what goes into the input. Each flag
// change would combine once; the switch combines once at the end.
void foto2dim::on_pushButton_8_clicked()
{
    {
        const Deferred hold(deferred);
        ui->checkBox_5->setChecked(true);
        ui->checkBox_4->setChecked(!ui->pushButton_8->isChecked());
        ui->pushButton_10->setText(captionText(inputCaption()));
    }
    ui->pushButton_6->click();
}

void foto2dim::on_pushButton_9_clicked()
{
    openScreen<foto2dim>(this, mode);
}

// The caption above the input: switches between the combined input and the
// clean source, drawn from its origin without the grey stretch.
void foto2dim::on_pushButton_10_clicked()
{
    if (ui->pushButton_8->isChecked() || !someNoiseOn())
        return;
    image::ImageState &state = image::sharedState();
    if (state.inputView != -1) {
        ui->pushButton_10->setText(captionText(Caption::SignalAndNoise));
        state.inputView = -1;
        ui->pushButton_6->click();
        return;
    }
    state.inputView = 1;
    ui->pushButton_10->setText(captionText(Caption::Input));
    std::vector<int> levels;
    if (mode == 2) {
        levels = image::pictureLevels(state.imagePath);
        if (levels.empty()) {
            showOpenError();
            return;
        }
    } else {
        levels = image::beamLevels();
    }
    display({ { ui->label, image::cleanPicture(levels) } });
}

void foto2dim::setZoom(int zoom)
{
    image::sharedState().spectrumZoom = zoom;
    ui->pushButton_6->click();
}

void foto2dim::on_radioButton_clicked()
{
    setZoom(1);
}

void foto2dim::on_radioButton_2_clicked()
{
    setZoom(2);
}

void foto2dim::on_radioButton_3_clicked()
{
    setZoom(4);
}
