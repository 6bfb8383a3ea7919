#include "app/mainwindow_start.h"

#include "app/accessibility.h"
#include "app/navigation.h"
#include "image/foto2dim.h"
#include "pulse/mainwindow.h"
#include "tools/picturefiles.h"
#include "ui_mainwindow_start.h"

#include <QLabel>
#include <QPixmap>
#include <QShowEvent>

namespace {

// Loads a picture afresh and fits it into `box` keeping its proportions,
// scaled to the screen's device pixels (twice the logical ones at a
// device-pixel ratio of 2), so that the label does not enlarge it again.
// A missing or unreadable file leaves the label empty, without a message.
void showPicture(QLabel *label, const QString &path, const QSize &box)
{
    const QPixmap picture(path);
    if (picture.isNull()) {
        label->setPixmap(QPixmap());
        return;
    }
    const qreal ratio = label->devicePixelRatioF();
    QPixmap fitted = picture.scaled(box * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    label->setPixmap(fitted);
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

void MainWindow_start::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    showPicture(ui->label_3, QString::fromLatin1(picturefiles::tarnLogo), squareOf(ui->label_3));
    showPicture(ui->label, QString::fromLatin1(picturefiles::lynLogo), squareOf(ui->label));
}

void MainWindow_start::on_pushButton_clicked()
{
    openScreen<MainWindow>(this);
}

void MainWindow_start::on_pushButton_4_clicked()
{
    ui->stackedWidget->setCurrentIndex(1);
    showPicture(ui->label_9, QString::fromLatin1(picturefiles::pellanPortrait), ui->label_9->size());
    showPicture(ui->label_10, QString::fromLatin1(picturefiles::orvikPortrait), ui->label_10->size());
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
