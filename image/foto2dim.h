#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>

#include <initializer_list>
#include <utility>

namespace Ui {
class foto2dim;
}

class QLabel;
class QResizeEvent;
class QShowEvent;

namespace image {
struct NoiseParams;
struct PipelineParams;
} // namespace image

/// The two-dimensional filtering screen: mode 1 filters a synthesised
/// Gaussian beam, mode 2 a picture file. Three hidden buttons run its steps:
/// `pushButton` generates the source and the noise, `pushButton_6` combines
/// them into the input, `pushButton_2` transforms, filters and draws. The
/// other handlers only set states and press these.
class foto2dim : public QMainWindow
{
    Q_OBJECT

public:
    foto2dim(QWidget *parent, int mode);
    ~foto2dim() override;

    int screenMode() const { return mode; }

    /// The two questions this screen puts to the user, replaceable so that
    /// tests can answer them without a person: the error box for a picture
    /// that cannot be opened, and the file dialog of "Open file ...".
    using ErrorBox = void (*)(QWidget *parent);
    using FileQuestion
        = QString (*)(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
    static ErrorBox errorBox;
    static FileQuestion askFileName;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_pushButton_3_clicked(); // "Back"
    void on_pushButton_clicked(); // hidden: generation (source and noise)
    void on_pushButton_2_clicked(); // hidden: pipeline
    void on_checkBox_stateChanged(int arg1); // "Broadband" noise
    void on_checkBox_2_stateChanged(int arg1); // "Gaussian" grating
    void on_checkBox_4_stateChanged(int arg1); // hidden flag: source in the input
    void on_checkBox_5_stateChanged(int arg1); // hidden flag: noise in the input
    void on_checkBox_6_toggled(bool checked); // "Add filter"
    void on_horizontalSlider_4_valueChanged(int value); // filter "Band"
    void on_horizontalSlider_valueChanged(int value); // noise "Intensity"
    void on_horizontalSlider_3_valueChanged(int value); // grating "Band"
    void on_horizontalSlider_2_valueChanged(int value); // grating "Frequency"
    void on_pushButton_5_clicked(); // "Open file ..."
    void on_pushButton_6_clicked(); // hidden: combination
    void on_pushButton_7_clicked(); // "Color"
    void on_pushButton_8_clicked(); // "Noise only"
    void on_pushButton_9_clicked(); // "Load defaults"
    void on_pushButton_10_clicked(); // input caption: clean view toggle
    void on_radioButton_clicked(); // zoom "x1"
    void on_radioButton_2_clicked(); // zoom "x2"
    void on_radioButton_3_clicked(); // zoom "x4"

private:
    enum class Caption { Input, SignalAndNoise, Noise };

    // what each surface shows now, and at which size; a resize fits the
    // same pictures again
    struct Shown
    {
        QImage picture;
        int side = -1;
    };

    QString modeTitle() const;
    QString captionText(Caption caption) const;
    Caption inputCaption() const;
    image::NoiseParams readNoise() const;
    image::PipelineParams readPipeline() const;
    bool someNoiseOn() const;
    void noiseBoxChanged(bool on, std::initializer_list<QWidget *> controls);
    void setZoom(int zoom);
    void display(std::initializer_list<std::pair<QLabel *, QImage>> pictures);
    Shown &shownOn(const QLabel *surface);
    void showOpenError();

    int mode;
    int colourMode = 0;
    Ui::foto2dim *ui;

    // The handlers that run a step several times in a row show only the last
    // run: while `deferred` is above 0 the hidden buttons do nothing, and the
    // handler runs the step it ends with once.
    int deferred = 0;
    bool firstShowDone = false;
    // a file chosen in the dialog, until the generation takes or refuses it
    QString chosenPath;

    Shown shownInput;
    Shown shownSpectrum;
    Shown shownOutput;
};
