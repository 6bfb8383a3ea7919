#include "tests/support/screens.h"
#include "tests/support/screentools.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <functional>
#include <memory>

// Every screen by keyboard alone: the first control has the focus when the
// screen opens, Tab reaches every visible control once in reading order
// within each group, the hidden triggers never take the focus, and the keys
// move what they land on.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tabChain_data();
    void tabChain();
    void keysMoveControls_data();
    void keysMoveControls();

private:
    void openScreen(const QString &screen);

    GuardedScreen<QWidget> window;
};

namespace {

void noErrorBox(QWidget *)
{
}

// Every control group switched on, so that all the screen's controls are
// enabled.
void switchEverythingOn(QWidget *w, const QString &screen)
{
    if (screen == "pulse") {
        userClick(child<QGroupBox>(w, "groupBox_2"));
        userClick(child<QGroupBox>(w, "groupBox_3"));
        userClick(child<QRadioButton>(w, "radioButton_2"));
    } else if (screen != "start") {
        userClick(child<QCheckBox>(w, "checkBox"));
        userClick(child<QCheckBox>(w, "checkBox_2"));
        userClick(child<QCheckBox>(w, "checkBox_6"));
    }
}

// The controls a user can put the focus on: visible, enabled, not hidden
// away at zero size, and taking focus from Tab. Of a group of radio buttons
// Tab stops on the checked one only; arrows move within the group.
bool reachable(const QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled() || w->width() == 0 || w->height() == 0)
        return false;
    // the parts Qt builds inside a spin box or combo box hand the focus on
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (!(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto *radio = qobject_cast<const QRadioButton *>(w))
        return radio->isChecked();
    return true;
}

QWidget *focused(QWidget *window)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : window;
}

} // namespace

void TestKeyboard::init()
{
    foto2dim::errorBox = noErrorBox;
    window.listen();
}

void TestKeyboard::cleanup()
{
    window.reset();
}

// A screen at full-screen size, shown and active.
void TestKeyboard::openScreen(const QString &screen)
{
    window.buildNamed(screen);
    if (!window.showActive(QSize(1920, 1080)))
        qFatal("%s was not exposed", qPrintable(screen));
    QCoreApplication::processEvents();
}

void TestKeyboard::tabChain_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("first");
    // clang-format off
    QTest::newRow("start") << "start" << "pushButton";
    QTest::newRow("pulse") << "pulse" << "pushButton_2";
    QTest::newRow("beam") << "beam" << "pushButton_3";
    QTest::newRow("image") << "image" << "pushButton_3";
    // clang-format on
}

void TestKeyboard::tabChain()
{
    QFETCH(QString, screen);
    QFETCH(QString, first);
    openScreen(screen);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), first);
    switchEverythingOn(window.get(), screen);

    QList<QWidget *> expected;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (reachable(w))
            expected << w;
    QVERIFY(expected.size() > 3);

    // one full round from the first control
    QWidget *start = child<QWidget>(window.get(), qPrintable(first));
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> chain { start };
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(focused(window.get()), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        QVERIFY(now);
        QVERIFY2(now->width() > 0 && now->height() > 0, qPrintable(now->objectName()));
        if (now == start)
            break;
        QVERIFY2(!chain.contains(now), qPrintable(now->objectName() + " reached twice"));
        chain << now;
    }
    for (QWidget *w : expected)
        QVERIFY2(chain.contains(w), qPrintable(w->objectName() + " is never reached by Tab"));

    // within a group, top to bottom and left to right on one row
    for (int i = 1; i < chain.size(); ++i) {
        QWidget *a = chain[i - 1], *b = chain[i];
        if (a->parentWidget() != b->parentWidget() || !qobject_cast<QGroupBox *>(a->parentWidget()))
            continue;
        const QRect ra(a->mapTo(window.get(), QPoint()), a->size());
        const QRect rb(b->mapTo(window.get(), QPoint()), b->size());
        const bool sameRow = rb.top() < ra.bottom() && ra.top() < rb.bottom();
        QVERIFY2(sameRow ? rb.left() >= ra.left() : rb.top() >= ra.top(),
            qPrintable(a->objectName() + " before " + b->objectName()));
    }
}

void TestKeyboard::keysMoveControls_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // clang-format off
    QTest::newRow("pulse carrier, Right") << "pulse" << "horizontalSlider_3" << int(Qt::Key_Right);
    QTest::newRow("pulse filter group, Space") << "pulse" << "groupBox_3" << int(Qt::Key_Space);
    QTest::newRow("beam broadband, Space") << "beam" << "checkBox" << int(Qt::Key_Space);
    QTest::newRow("beam filter band, Left") << "beam" << "horizontalSlider_4" << int(Qt::Key_Left);
    QTest::newRow("beam zoom, Right") << "beam" << "radioButton" << int(Qt::Key_Right);
    QTest::newRow("image colour, Space") << "image" << "pushButton_7" << int(Qt::Key_Space);
    // clang-format on
}

// A slider moves by a step, a box or switch toggles, a zoom button hands on
// to the next one.
void TestKeyboard::keysMoveControls()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(int, key);
    openScreen(screen);
    if (QTest::currentTestFailed())
        return;
    if (control == "horizontalSlider_4")
        userClick(child<QCheckBox>(window.get(), "checkBox_6"));

    QWidget *w = child<QWidget>(window.get(), qPrintable(control));
    w->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w);
    const auto state = [this, w]() -> int {
        if (auto *slider = qobject_cast<QSlider *>(w))
            return slider->value();
        if (auto *group = qobject_cast<QGroupBox *>(w))
            return group->isChecked();
        if (qobject_cast<QRadioButton *>(w))
            return child<QRadioButton>(window.get(), "radioButton_2")->isChecked();
        return qobject_cast<QAbstractButton *>(w)->isChecked();
    };
    const int before = state();
    QTest::keyClick(w, Qt::Key(key));
    QVERIFY(state() != before);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
