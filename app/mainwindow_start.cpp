#include "app/mainwindow_start.h"

#include "common/accessibility.h"
#include "common/layoutnow.h"
#include "common/navigation.h"
#include "common/picturefiles.h"
#include "image/foto2dim.h"
#include "pulse/mainwindow.h"
#include "ui_mainwindow_start.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QtConcurrent>

#include <utility>

namespace {

// Fits a picture into `box` keeping its proportions, scaled to the screen's
// device pixels (twice the logical ones at a device-pixel ratio of 2), so
// that the label does not enlarge it again. A null picture (a missing or
// unreadable file) leaves the label empty, without a message.
void showPicture(QLabel *label, const QImage &image, const QSize &box)
{
    if (image.isNull()) {
        label->setPixmap(QPixmap());
        return;
    }
    const qreal ratio = label->devicePixelRatioF();
    QPixmap fitted
        = QPixmap::fromImage(image).scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    label->setPixmap(fitted);
}

// Reads one of the program's own pictures afresh; decoding a QImage is
// safe on any thread. Their kind is known from their names, and Qt's
// reader is told it: left to guess, it would first load every image plugin
// installed (HEIF, AVIF, camera RAW, ... with their libraries) to ask each
// whether it knows the file.
QImage readPicture(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return QImage(); // a missing picture leaves its label empty
    QImageReader reader(&file, QFileInfo(file.fileName()).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Reads two pictures at once, the first on another thread: decoding the
// logos and the portraits is most of what a show of the start screen waits
// for.
std::pair<QImage, QImage> readPictures(const char *first, const char *second)
{
    QFuture<QImage> elsewhere = QtConcurrent::run([first] { return readPicture(first); });
    QImage here = readPicture(second);
    return { elsewhere.result(), here };
}

// Logos fill a square on the label's smaller side.
QSize squareOf(const QLabel *label)
{
    const int side = qMin(label->width(), label->height());
    return QSize(side, side);
}

} // namespace

void openStartScreen(QMainWindow *current)
{
    openScreen<MainWindow_start>(current);
}

MainWindow_start::MainWindow_start(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow_start)
{
    ui->setupUi(this);
    // the logos by their faculties, the portraits by their names
    exposeToScreenReaders(this,
        { { ui->label_3, ui->label_6 }, { ui->label, ui->label_4 }, { ui->label_9, ui->label_11 },
            { ui->label_10, ui->label_12 } });
}

MainWindow_start::~MainWindow_start()
{
    delete ui;
}

bool MainWindow_start::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // moved to a screen of another device-pixel ratio: the same layout, finer
    // or coarser pixels
    if (event->type() == QEvent::ScreenChangeInternal && isVisible())
        fitPictures();
    return handled;
}

void MainWindow_start::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // a new mode, another monitor, a projector unplugged: fitted anew, as a
    // new window of this size would be (before the first show, the show
    // event does it)
    if (isVisible())
        fitPictures();
}

void MainWindow_start::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fitPictures();
}

// Each fit reads the pictures afresh, two side by side. The labels' sizes
// must come from the layout alone, as in a new window: the pictures shown
// so far go first, and the layouts are redone without them, so that a
// picture fitted to an old size never holds its label there. The logos come
// first, as in a new window, whose portraits are read with its logos shown.
void MainWindow_start::fitPictures()
{
    const bool authors = ui->stackedWidget->currentIndex() == 1;
    ui->label_3->setPixmap(QPixmap());
    ui->label->setPixmap(QPixmap());
    if (authors) {
        ui->label_9->setPixmap(QPixmap());
        ui->label_10->setPixmap(QPixmap());
    }
    layOutNow(this, ui->label_3->parentWidget());
    layOutNow(this, ui->label->parentWidget());
    const auto [tarn, lyn] = readPictures(picturefiles::tarnLogo, picturefiles::lynLogo);
    showPicture(ui->label_3, tarn, squareOf(ui->label_3));
    showPicture(ui->label, lyn, squareOf(ui->label));
    if (authors)
        fitPortraits();
}

void MainWindow_start::fitPortraits()
{
    ui->label_9->setPixmap(QPixmap());
    ui->label_10->setPixmap(QPixmap());
    layOutNow(this, ui->label_9->parentWidget());
    layOutNow(this, ui->label_10->parentWidget());
    const auto [pellan, orvik] = readPictures(picturefiles::pellanPortrait, picturefiles::orvikPortrait);
    showPicture(ui->label_9, pellan, ui->label_9->size());
    showPicture(ui->label_10, orvik, ui->label_10->size());
}

void MainWindow_start::on_pushButton_clicked()
{
    openScreen<MainWindow>(this);
}

void MainWindow_start::on_pushButton_4_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
    fitPortraits();
}

void MainWindow_start::on_pushButton_5_clicked()
{
    close();
}

void MainWindow_start::on_pushButton_2_clicked()
{
    openScreen<foto2dim>(this, 1);
}

void MainWindow_start::on_pushButton_3_clicked()
{
    openScreen<foto2dim>(this, 2);
}

void MainWindow_start::on_pushButton_6_clicked()
{
    ui->stackedWidget->setCurrentIndex(0);
}
