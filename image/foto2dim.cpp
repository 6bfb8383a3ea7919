#include "image/foto2dim.h"

#include "app/navigation.h"
#include "ui_foto2dim.h"

foto2dim::foto2dim(QWidget *parent, int mode)
    : QMainWindow(parent)
    , ui(new Ui::foto2dim)
    , screenMode(mode)
{
    ui->setupUi(this);
}

foto2dim::~foto2dim()
{
    delete ui;
}

void foto2dim::on_pushButton_3_clicked()
{
    openStartScreen(this);
}

void foto2dim::on_pushButton_9_clicked()
{
    openScreen<foto2dim>(this, screenMode);
}
