/*
 * Builds the pulse screen anew for each test row and compares its widgets, looked up by object
 * name, with tables of expected values. The data functions run before the window exists, so they
 * work from constants and the edition flag alone; the slot they are named after then checks one
 * row per call. The last two tests need the window on the screen, one to measure the plots once
 * they are laid out, the other to send Tab presses through the focus chain.
 */
#include "common/edition.h"
#include "pulse/mainwindow.h"
#include "tests/support/pulsedefaults.h"
#include "tests/support/screens.h"
#include "tests/support/visiblewords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <qwt_plot.h>

#include <memory>

// The pulse screen's form in the edition this test is linked with: its
// controls, their ranges and states, its texts, and the hidden recompute
// button.
class TestPulseForm : public QObject
{
    Q_OBJECT

private slots:
    // QtTest finds these slots by name: init and cleanup run around every row, and a slot ending
    // in _data fills the table for the slot it is named after. Renaming one of such a pair alone
    // cuts the test off from its rows.
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void texts_data();
    void texts();
    void envelopeItems();
    void plotsStackInTheRightColumn();
    void recomputeButtonIsOutOfReach();

private:
    // Built in init() and dropped in cleanup(), so each row starts from the state right after
    // construction, and a resize or key press in one test cannot reach the next.
    GuardedScreen<MainWindow> window;
};

void TestPulseForm::init()
{
    window.build(nullptr);
}

void TestPulseForm::cleanup()
{
    // QtTest calls cleanup() after a failed row as well, so a check that returns early does not
    // leave its window to the next row.
    window.reset();
}

// Sliders and the spin box have both ends of their range compared, the combo box uses the maximum
// only, and for the other widgets the two numbers are not read. Labels and line edits are checked
// for class and enabled state alone.
void TestPulseForm::controls_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("minimum"); // ranges; -1 for buttons and boxes
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("enabled"); // as the user sees it after construction
    QTest::addColumn<bool>("forcedOff"); // disabled by the form itself, not only by its group

    // This is the one range in the table that depends on the edition.
    const int broadbandMaximum = isRussianEdition ? 20 : 15;
    // clang-format off
    // signal
    QTest::newRow("envelope") << "comboBox_2" << "QComboBox" << 0 << 1 << true << false;
    QTest::newRow("carrier") << "horizontalSlider_3" << "QSlider" << 0 << 80 << true << false;
    QTest::newRow("scale") << "spinBox" << "QSpinBox" << 1 << 20 << true << false;
    // noise
    QTest::newRow("noise group") << "groupBox_2" << "QGroupBox" << -1 << -1 << true << false;
    QTest::newRow("coloured") << "radioButton_6" << "QRadioButton" << -1 << -1 << false << true;
    QTest::newRow("white") << "radioButton_3" << "QRadioButton" << -1 << -1 << false << true;
    QTest::newRow("broadband") << "radioButton_22" << "QRadioButton" << -1 << -1 << false << true;
    QTest::newRow("coloured band") << "horizontalSlider_7" << "QSlider" << 0 << 15 << false << true;
    QTest::newRow("coloured centre") << "horizontalSlider_6" << "QSlider" << 18 << 80 << false << true;
    QTest::newRow("white level") << "horizontalSlider_8" << "QSlider" << 1 << 80 << false << true;
    QTest::newRow("broadband level") << "horizontalSlider" << "QSlider" << 1 << broadbandMaximum << false << true;
    QTest::newRow("band label") << "label_20" << "QLabel" << -1 << -1 << false << true;
    QTest::newRow("frequency label") << "label_17" << "QLabel" << -1 << -1 << false << true;
    // spectrum
    QTest::newRow("regular") << "checkBox_4" << "QCheckBox" << -1 << -1 << true << false;
    // off until noise is added: the first recompute disables them
    QTest::newRow("noise component") << "checkBox_3" << "QCheckBox" << -1 << -1 << false << true;
    QTest::newRow("total") << "checkBox_5" << "QCheckBox" << -1 << -1 << false << true;
    // filter
    QTest::newRow("filter group") << "groupBox_3" << "QGroupBox" << -1 << -1 << true << false;
    QTest::newRow("window") << "radioButton" << "QRadioButton" << -1 << -1 << false << true;
    QTest::newRow("supergaussian") << "radioButton_2" << "QRadioButton" << -1 << -1 << false << true;
    QTest::newRow("band width") << "horizontalSlider_4" << "QSlider" << 5 << 750 << false << true;
    QTest::newRow("centre") << "horizontalSlider_5" << "QSlider" << 0 << 800 << false << true;
    QTest::newRow("order") << "horizontalSlider_2" << "QSlider" << 1 << 8 << false << true;
    QTest::newRow("band edit") << "lineEdit_2" << "QLineEdit" << -1 << -1 << false << true;
    QTest::newRow("centre edit") << "lineEdit_3" << "QLineEdit" << -1 << -1 << false << true;
    QTest::newRow("order edit") << "lineEdit_4" << "QLineEdit" << -1 << -1 << false << true;
    QTest::newRow("carrier edit") << "lineEdit" << "QLineEdit" << -1 << -1 << true << false;
    // clang-format on
}

void TestPulseForm::controls()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, enabled);
    QFETCH(bool, forcedOff);

    // findChild searches the whole widget tree and gives null when no widget has the name, so the
    // check below has to come before the first use of w.
    auto *w = window->findChild<QWidget *>(object);
    QVERIFY2(w, qPrintable(object));
    // The class name must match exactly: a subclass with its own Q_OBJECT would fail here,
    // although the casts further down would accept it.
    QCOMPARE(QString(w->metaObject()->className()), className);
    // isEnabled() is false both for a control switched off itself and for one that an unchecked
    // group box switched off, so it cannot tell the two apart. QGroupBox clears WA_ForceDisabled
    // on the children it turns off, and when checked it turns on just those without it, which is
    // why the attribute is compared too.
    QCOMPARE(w->isEnabled(), enabled);
    // the noise and filter controls stay off when their group is checked,
    // until the program enables them
    QCOMPARE(w->testAttribute(Qt::WA_ForceDisabled), forcedOff);

    // the value, or 1 = checked / 0 = unchecked: the model's default
    const auto value = [&object] { return pulseControlDefault(qPrintable(object)); };
    // The first cast that fits picks the checks. value() is called inside the branches, so no
    // default is asked for a label or a line edit, which fit none of them.
    if (auto *slider = qobject_cast<QSlider *>(w)) {
        QCOMPARE(slider->minimum(), minimum);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(slider->value(), value());
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->tickPosition(), QSlider::TicksBothSides);
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->value(), value());
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // The maximum is the index of the last item, so a row with 1 expects two items.
        QCOMPARE(combo->count(), maximum + 1);
        QCOMPARE(combo->currentIndex(), value());
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        QVERIFY(group->isCheckable());
        QCOMPARE(int(group->isChecked()), value());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // Radio buttons and check boxes both end up here through their common base class.
        QCOMPARE(int(button->isChecked()), value());
    }
}

void TestPulseForm::texts_data()
{
    // The columns must exist before the first row, because each row's values are matched to them
    // in order: object name, English text, Russian text, then a flag.
    addTextColumns();

    // clang-format off
    QTest::newRow("back") << "pushButton_2" << "Back" << "Назад в меню" << false;
    QTest::newRow("defaults") << "pushButton_3" << "Load defaults" << "Сброс параметров" << false;
    QTest::newRow("title") << "label_3" << "Pulse filtering" << "Фильтрация импульса" << true;
    QTest::newRow("signal group") << "groupBox" << "Signal parameters" << "Параметры сигнала" << false;
    QTest::newRow("envelope") << "label_8" << "Envelope" << "Огибающая" << false;
    QTest::newRow("carrier") << "label_4" << "Carrier frequency" << "Несущая частота" << false;
    // Both editions expect the same Russian words; the button has no size, so they are not seen on
    // the screen.
    QTest::newRow("recompute") << "pushButton" << "Построить графики" << "Построить графики" << false;
    QTest::newRow("noise group") << "groupBox_2" << "Add noise" << "Наложение шума" << false;
    QTest::newRow("coloured") << "radioButton_6" << "Color" << "Цветной" << false;
    QTest::newRow("band") << "label_20" << "band     " << "полоса" << false;
    QTest::newRow("frequency") << "label_17" << "frequency" << "частота" << false;
    QTest::newRow("white") << "radioButton_3" << "White           " << "Белый                      " << false;
    QTest::newRow("broadband") << "radioButton_22" << "Broadband" << "Широкополосный" << false;
    QTest::newRow("spectrum group") << "groupBox_5" << "Spectrum" << "Спектр" << false;
    QTest::newRow("regular") << "checkBox_4" << "Regular component" << "Регулярной компоненты" << false;
    QTest::newRow("noise component") << "checkBox_3" << "Noise component" << "Шумовой компоненты" << false;
    QTest::newRow("total") << "checkBox_5" << "Total" << "Полный" << false;
    QTest::newRow("filter group") << "groupBox_3" << "Filter" << "Фильтр" << false;
    QTest::newRow("window") << "radioButton" << "Window" << "Окно" << false;
    QTest::newRow("supergaussian") << "radioButton_2" << "Supergaussian" << "Супергаусс" << false;
    QTest::newRow("band width") << "label" << "Band" << "Ширина                          " << false;
    QTest::newRow("centre") << "label_6" << "Central frequency" << "Центральная частота" << false;
    QTest::newRow("order") << "label_5" << "n = " << "n = " << false;
    QTest::newRow("scale") << "label_14" << "Scale" << "Масштаб" << true;
    QTest::newRow("input origin") << "label_9" << "0" << "0" << true;
    QTest::newRow("input title") << "label_2" << "Input signal" << "Входной сигнал" << true;
    QTest::newRow("input axis") << "label_23" << "Time,s" << "Время, с" << true;
    QTest::newRow("spectrum origin") << "label_26" << "0" << "0" << true;
    QTest::newRow("spectrum title") << "label_24" << "Spectrum" << "Спектр" << true;
    QTest::newRow("spectrum axis") << "label_21" << "Frequency, Hz" << "Частота, Гц" << true;
    QTest::newRow("output origin") << "label_10" << "0" << "0" << true;
    QTest::newRow("output title") << "label_25" << "Output signal" << "Выходной сигнал" << true;
    QTest::newRow("output axis") << "label_22" << "Time,s" << "Время, с" << true;
    // The object name also serves as the row name, so a failure tells which label it was.
    for (const char *empty :
        { "label_11", "label_19", "label_18", "label_7", "label_15", "label_16", "label_12", "label_13" })
        QTest::newRow(empty) << empty << "" << "" << false;
    // clang-format on
}

void TestPulseForm::texts()
{
    // A QtTest check that fails returns only from the function it stands in, so code added after
    // this call would run even if a check inside it failed.
    verifyTextRow(window.get());
}

// The item order matters, not just the texts: controls() compares the current index with a
// default, and two swapped items would still pass there.
void TestPulseForm::envelopeItems()
{
    auto *envelope = window->findChild<QComboBox *>("comboBox_2");
    QCOMPARE(envelope->itemText(0), isRussianEdition ? QStringLiteral("Гаусс") : QStringLiteral("Gaussian"));
    QCOMPARE(envelope->itemText(1),
        isRussianEdition ? QStringLiteral("Прямоугольник") : QStringLiteral("Rectangular"));
    // One number is the most that label_20 may take and the least that label_17 must get, and it
    // differs by edition.
    QCOMPARE(window->findChild<QLabel *>("label_20")->maximumWidth(), isRussianEdition ? 80 : 85);
    QCOMPARE(window->findChild<QLabel *>("label_17")->minimumWidth(), isRussianEdition ? 80 : 85);
}

void TestPulseForm::plotsStackInTheRightColumn()
{
    QVERIFY(window.showExposed(QSize(1920, 1080)));
    // A default QRect is not valid, so the first plot has nothing above it to be compared with.
    QRect previous;
    for (const char *name : { "Plot_1", "Plot_2", "Plot_3" }) {
        auto *plot = window->findChild<QwtPlot *>(name);
        QVERIFY2(plot, name);
        const QRect r(plot->mapTo(window.get(), QPoint(0, 0)), plot->size());
        // In a window 1920 wide, the left edge must lie beyond 640 and the width must exceed 960.
        QVERIFY2(r.left() > window->width() / 3 && r.width() > window->width() / 2, name);
        QVERIFY2(r.height() > 200, name);
        if (previous.isValid()) {
            QCOMPARE(r.left(), previous.left());
            // bottom() is top + height - 1: a plot at 100 that is 300 high ends at 399, and the
            // next may start at 400 without a gap.
            QVERIFY2(r.top() >= previous.bottom(), name);
        }
        previous = r;
    }
    auto *controls = window->findChild<QGroupBox *>("groupBox_3");
    // After the loop previous holds the last plot, whose left edge equals that of the others, so
    // one comparison covers the three.
    QVERIFY(controls->mapTo(window.get(), QPoint(controls->width(), 0)).x() <= previous.left());
}

void TestPulseForm::recomputeButtonIsOutOfReach()
{
    // Without an active window focusWidget() is null, and the Tab round below would prove nothing.
    QVERIFY(window.showActive(QSize(1920, 1080)));

    auto *trigger = window->findChild<QPushButton *>("pushButton");
    QVERIFY(trigger);
    QVERIFY(trigger->isEnabled());
    // The button is kept enabled but has no area, so the mouse cannot hit it.
    QCOMPARE(trigger->size(), QSize(0, 0));
    QVERIFY(QApplication::widgetAt(trigger->mapToGlobal(QPoint(0, 0))) != trigger);

    // more than a full round of Tab never lands on it
    QCOMPARE(trigger->focusPolicy(), Qt::NoFocus);
    for (int i = 0; i < 60; ++i) {
        // The receiver is looked up again for each press, as the focus has moved; the window
        // itself takes the key while nothing has focus.
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != trigger);
    }
}

// Widgets need an application object, which this main creates before the tests run.
QTEST_MAIN(TestPulseForm)
#include "tst_pulseform.moc"
