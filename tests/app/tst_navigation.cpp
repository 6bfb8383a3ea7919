#include "app/mainwindow_start.h"
#include "common/navigation.h"
#include "image/foto2dim.h"
#include "pulse/aheadcanvas.h"
#include "pulse/mainwindow.h"
#include "tests/support/messageguard.h"
#include "tests/support/patience.h"
#include "tests/support/screentools.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

// Drives the screens by their buttons, as a user moves between them.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fiveWindowWalk();
    void loadDefaultsKeepsScreen_data();
    void loadDefaultsKeepsScreen();

private:
    std::unique_ptr<MainWindow_start> first;
};

namespace {

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

template <class Window> int countOf()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Window *>(w))
            ++n;
    return n;
}

void press(QWidget *window, const char *button)
{
    auto *b = window->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY2(b, button);
    QVERIFY2(b->isVisible(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A replaced window keeps its widgets but nothing it needed only for
// drawing: no native window (and with it no buffer) and no pictures.
bool drawsNothing(QWidget *hidden)
{
    if (hidden->windowHandle() || hidden->testAttribute(Qt::WA_WState_Created))
        return false;
    for (const QLabel *label : hidden->findChildren<QLabel *>())
        if (label->window() == hidden && !label->pixmap(Qt::ReturnByValue).isNull())
            return false;
    // nor the pictures that the pulse plots paint ahead
    for (const AheadCanvas *canvas : hidden->findChildren<AheadCanvas *>())
        if (canvas->window() == hidden && canvas->showsPicture())
            return false;
    return true;
}

// The pictures a newly opened screen shows: the start screen's two logos,
// the image screen's three surfaces.
int picturesShown(QWidget *screen)
{
    int n = 0;
    for (const QLabel *label : screen->findChildren<QLabel *>())
        if (label->window() == screen && !label->pixmap(Qt::ReturnByValue).isNull())
            ++n;
    return n;
}

// The one visible window after a move: of the expected class, titled,
// full-screen and owned by the window it was opened from.
template <class Window> Window *currentScreen(QWidget *openedFrom)
{
    const QList<QWidget *> shown = visibleWindows();
    if (shown.size() != 1)
        return nullptr;
    auto *w = qobject_cast<Window *>(shown.first());
    if (!w || w->windowTitle() != QLatin1String("Vellora") || !w->isFullScreen()
        || w->parentWidget() != openedFrom || openedFrom->isVisible())
        return nullptr;
    if (!drawsNothing(openedFrom) || !w->windowHandle())
        return nullptr;
    const int pictures = qobject_cast<MainWindow_start *>(w) ? 2 : qobject_cast<foto2dim *>(w) ? 3 : 0;
    if (picturesShown(w) != pictures)
        return nullptr;
    return w;
}

} // namespace

void TestNavigation::cleanup()
{
    first.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void TestNavigation::fiveWindowWalk()
{
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    MessageGuard guard;

    // what the entry point does
    first = std::make_unique<MainWindow_start>();
    first->setWindowTitle(programTitle());
    first->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(first.get(), patienceMs));
    QCOMPARE(first->windowTitle(), QStringLiteral("Vellora"));

    // a visit to the authors page changes nothing for later start screens
    press(first.get(), "pushButton_4");
    QCOMPARE(first->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
    press(first.get(), "pushButton_6");

    press(first.get(), "pushButton");
    auto *pulse = currentScreen<MainWindow>(first.get());
    QVERIFY(pulse);
    // a step paints the plots ahead, into pictures of their own
    QVERIFY(QTest::qWaitForWindowExposed(pulse, patienceMs));
    deliverPaints();
    pulse->findChild<QSlider *>("horizontalSlider_3")->setValue(41);
    deliverPaints();
    const QList<AheadCanvas *> canvases = pulse->findChildren<AheadCanvas *>();
    QVERIFY(std::any_of(
        canvases.begin(), canvases.end(), [](const AheadCanvas *c) { return c->showsPicture(); }));

    press(pulse, "pushButton_2");
    auto *second = currentScreen<MainWindow_start>(pulse);
    QVERIFY(second);
    QCOMPARE(second->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);

    press(second, "pushButton_3");
    auto *image = currentScreen<foto2dim>(second);
    QVERIFY(image);
    QCOMPARE(image->screenMode(), 2);

    press(image, "pushButton_3");
    auto *third = currentScreen<MainWindow_start>(image);
    QVERIFY(third);
    QCOMPARE(third->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);

    QCOMPARE(countOf<MainWindow_start>(), 3);
    QCOMPARE(countOf<MainWindow>(), 1);
    QCOMPARE(countOf<foto2dim>(), 1);
    const QList<QPointer<QWidget>> all { first.get(), pulse, second, image, third };

    // "Exit" on a start screen opened by "Back": its owners still exist,
    // hidden, yet it was the last visible window, so the event loop ends
    // with exit code 0
    QTimer safety;
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(10000);
    QTimer::singleShot(0, third, [third] { press(third, "pushButton_5"); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(lastClosed.count(), 1);
    QVERIFY(visibleWindows().isEmpty());
    for (const auto &w : all)
        QVERIFY(w);

    first.reset();
    for (const auto &w : all)
        QVERIFY(!w);
    verifyNoUnmatchedSlot(guard);
}

void TestNavigation::loadDefaultsKeepsScreen_data()
{
    QTest::addColumn<QString>("menuButton");
    QTest::addColumn<QString>("defaultsButton");
    QTest::addColumn<int>("mode");
    // clang-format off
    QTest::newRow("pulse") << "pushButton" << "pushButton_3" << 0;
    QTest::newRow("beam") << "pushButton_2" << "pushButton_9" << 1;
    QTest::newRow("image") << "pushButton_3" << "pushButton_9" << 2;
    // clang-format on
}

void TestNavigation::loadDefaultsKeepsScreen()
{
    QFETCH(QString, menuButton);
    QFETCH(QString, defaultsButton);
    QFETCH(int, mode);

    first = std::make_unique<MainWindow_start>();
    first->setWindowTitle(programTitle());
    first->showFullScreen();
    press(first.get(), qPrintable(menuButton));
    QWidget *screen = visibleWindows().value(0);
    QVERIFY(screen);

    press(screen, qPrintable(defaultsButton));
    if (mode == 0) {
        QVERIFY(currentScreen<MainWindow>(screen));
    } else {
        auto *again = currentScreen<foto2dim>(screen);
        QVERIFY(again);
        QCOMPARE(again->screenMode(), mode);
    }
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
