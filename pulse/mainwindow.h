#pragma once

#include "pulse/visiblecurve.h"

#include <QMainWindow>
#include <QPen>

class QRadioButton;

namespace Ui {
class MainWindow;
}

namespace pulse {
struct PulseParams;
struct PulseResult;
} // namespace pulse

class QLineEdit;
class QSlider;

/// The pulse filtering screen. Every control handler sets the recompute flags
/// and presses the hidden button `pushButton`, whose slot reads the form,
/// computes and draws the three plots.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent);
    ~MainWindow() override;

private slots:
    void on_pushButton_clicked(); // hidden: the recompute
    void on_pushButton_2_clicked(); // "Back"
    void on_horizontalSlider_valueChanged(int value); // broadband noise level
    void on_horizontalSlider_3_valueChanged(int value); // carrier f0, 0.1 Hz steps
    void on_horizontalSlider_4_valueChanged(int value); // filter band width, 0.01 Hz steps
    void on_horizontalSlider_5_valueChanged(int value); // filter centre frequency, 0.01 Hz steps
    void on_comboBox_2_currentIndexChanged(int index); // "Envelope": Gaussian or rectangular
    void on_radioButton_toggled(bool checked); // "Window" filter
    void on_radioButton_2_toggled(bool checked); // "Supergaussian" filter
    void on_horizontalSlider_2_valueChanged(int value); // super-Gaussian order n
    void on_lineEdit_textChanged(const QString &arg1); // carrier field: typing does nothing
    void on_lineEdit_4_textChanged(const QString &arg1); // order field: typing does nothing
    void on_lineEdit_2_textChanged(const QString &arg1); // band field: typing does nothing
    void on_lineEdit_3_textChanged(const QString &arg1); // centre field: typing does nothing
    void on_lineEdit_returnPressed(); // carrier field: Return moves its slider
    void on_lineEdit_2_returnPressed(); // band field: Return moves its slider
    void on_lineEdit_3_returnPressed(); // centre field: Return moves its slider
    void on_lineEdit_4_returnPressed(); // order field: Return moves its slider
    void on_horizontalSlider_6_valueChanged(int value); // coloured noise centre, 0.1 Hz steps
    void on_horizontalSlider_7_valueChanged(int value); // coloured noise band
    void on_horizontalSlider_8_valueChanged(int value); // white noise level
    void on_spinBox_valueChanged(int arg1); // "Scale" of the input plot
    void on_groupBox_3_clicked(); // "Filter" on or off
    void on_groupBox_2_clicked(); // "Add noise" on or off
    void on_checkBox_4_clicked(); // spectrum: regular component
    void on_checkBox_3_clicked(); // spectrum: noise component
    void on_checkBox_5_clicked(); // spectrum: total
    void on_pushButton_3_clicked(); // "Load defaults"
    void on_radioButton_6_toggled(bool checked); // "Color" noise
    void on_radioButton_3_toggled(bool checked); // "White" noise
    void on_radioButton_22_toggled(bool checked); // "Broadband" noise

private:
    pulse::PulseParams readControls() const;
    void enableControls(const pulse::PulseParams &params);
    void showParameters(const pulse::PulseParams &params);
    void decoratePlots();
    void drawSpectrum(const pulse::PulseParams &params, const pulse::PulseResult &result);
    void drawOutput(const pulse::PulseParams &params, const pulse::PulseResult &result);
    void paintCanvases();
    QList<QwtPlotCurve *> allCurves();
    void requestRecompute();
    void enterIntoSlider(QLineEdit *edit, QSlider *slider, double factor);
    void setColouredNoiseControlsEnabled(bool on);
    void chooseNoiseKind(const QRadioButton *chosen);

    // recompute state: set by the handlers, cleared by the recompute
    int inputChanged = 0;
    int reseedPending = 0;
    QPen signalPen;
    QPen noisePen;
    QPen filterPen;
    QPen totalPen;
    int decorationPending = 0;

    Ui::MainWindow *ui;

    // The curves belong to this screen; a screen opened by "Load defaults"
    // draws with its own.
    VisibleCurve inputCurve;
    QwtPlotCurve inputZeroLine;
    QwtPlotCurve spectrumZeroLine;
    VisibleCurve signalSpectrumCurve;
    VisibleCurve noiseSpectrumCurve;
    VisibleCurve totalSpectrumCurve;
    VisibleCurve filterCurve;
    VisibleCurve outputCurve;
    QwtPlotCurve outputZeroLine;
};
