#pragma once

#include <QMainWindow>

namespace Ui {
class MainWindow_start;
}

class QEvent;
class QResizeEvent;
class QShowEvent;

/// The start screen: the menu of the three demonstrations, the authors page
/// and "Exit". It computes nothing; its buttons open the other screens.
class MainWindow_start : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow_start(QWidget *parent = nullptr);
    ~MainWindow_start() override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_clicked(); // "Pulse filtering"
    void on_pushButton_4_clicked(); // "Authors"
    void on_pushButton_5_clicked(); // "Exit"
    void on_pushButton_2_clicked(); // "Filtering of a Gaussian beam"
    void on_pushButton_3_clicked(); // "Image filtering"
    void on_pushButton_6_clicked(); // "Back to menu" on the authors page

private:
    void fitPictures();
    void fitPortraits();

    Ui::MainWindow_start *ui;
};
