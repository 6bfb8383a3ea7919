#include "app/mainwindow_start.h"
#include "common/edition.h"
#include "common/picturefiles.h"
#include "tests/support/patience.h"
#include "tests/support/screens.h"
#include "tests/support/visiblewords.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

// The start screen of the edition this test is linked with: its texts, its
// pictures, and what happens when the pictures are missing.
class TestStartScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void logosFillTheirLabels_data();
    void logosFillTheirLabels();
    void photosFollowTheLabels();
    void picturesFitAnewAfterResize_data();
    void picturesFitAnewAfterResize();
    void missingPicturesLeaveLabelsEmpty();

private:
    GuardedScreen<MainWindow_start> window;

    void open(const QSize &size);
    QLabel *label(const char *name) const { return window->findChild<QLabel *>(QLatin1String(name)); }
    void press(const char *name) const
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }
};

namespace {

bool fitsInto(const QSize &picture, const QSize &box)
{
    return !picture.isEmpty() && picture.width() <= box.width() && picture.height() <= box.height()
        && (picture.width() == box.width() || picture.height() == box.height());
}

} // namespace

void TestStartScreen::init()
{
    window.listen();
}

void TestStartScreen::cleanup()
{
    window.close();
    verifyNoUnmatchedSlot(window.guard());
    window.reset();
}

void TestStartScreen::open(const QSize &size)
{
    window.build();
    QVERIFY(window.showExposed(size));
}

void TestStartScreen::texts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    // clang-format off
    QTest::newRow("header") << "label_2" << "Marbeck University Computer presentations Lecture course \"Harrowmere\"" << "Marbeck Компьютерные демонстрации по курсу \"Harrowmere\"";
    QTest::newRow("first faculty") << "label_6" << "Faculty of Brenmoor" << "Факультет Brenmoor";
    QTest::newRow("second faculty") << "label_4" << "Facuilty of Tallibrook" << "Tallibrook факультет";
    QTest::newRow("gap") << "label_5" << "" << "";
    QTest::newRow("title") << "label_7" << "Vellora" << "Vellora";
    QTest::newRow("pulse") << "pushButton" << "Pulse filtering" << "Фильтрация импульса";
    QTest::newRow("beam") << "pushButton_2" << "Filtering of a Gaussian beam" << "Фильтрация гауссова пучка";
    QTest::newRow("image") << "pushButton_3" << "Image filtering" << "Фильтрация изображения";
    QTest::newRow("authors") << "pushButton_4" << "Authors" << "Авторы";
    QTest::newRow("exit") << "pushButton_5" << "Exit" << "Выход";
    QTest::newRow("first author") << "label_11" << "Pellandre" << "Pellandre";
    QTest::newRow("second author") << "label_12" << "Orvikson" << "Orvikson";
    QTest::newRow("lecturers") << "label_13" << "Lectors: Tamsel, Quillon" << "Лекторы: Tamsel, Quillon";
    QTest::newRow("back to menu") << "pushButton_6" << "Back to menu" << "Назад в меню";
    QTest::newRow("first photo") << "label_9" << "TextLabel" << "TextLabel";
    // clang-format on
}

void TestStartScreen::texts()
{
    QFETCH(QString, object);
    QFETCH(QString, english);
    QFETCH(QString, russian);

    window.build(); // not shown: no pictures loaded yet
    QString text;
    if (auto *l = window->findChild<QLabel *>(object))
        text = l->text();
    else if (auto *b = window->findChild<QPushButton *>(object))
        text = b->text();
    else
        QFAIL(qPrintable("no label or button " + object));
    QCOMPARE(visibleWords(text), isRussianEdition ? russian : english);
    QCOMPARE(window->windowTitle(), QStringLiteral("MainWindow")); // replaced by whoever opens it
}

void TestStartScreen::logosFillTheirLabels_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("projector") << QSize(1920, 1080);
    QTest::newRow("minimum") << QSize(800, 600);
    QTest::newRow("tall") << QSize(900, 1400);
}

void TestStartScreen::logosFillTheirLabels()
{
    QFETCH(QSize, windowSize);
    open(windowSize);
    const std::pair<const char *, const char *> logos[]
        = { { "label_3", picturefiles::tarnLogo }, { "label", picturefiles::lynLogo } };
    for (const auto &[name, file] : logos) {
        QLabel *logo = label(name);
        const int side = qMin(logo->width(), logo->height());
        const QPixmap shown = logo->pixmap(Qt::ReturnByValue);
        QVERIFY2(fitsInto(shown.size(), QSize(side, side)), name);
        // the file's own pixels, smoothly scaled, however it was decoded
        const QPixmap expected = QPixmap(QString::fromLatin1(file))
                                     .scaled(QSize(side, side) * logo->devicePixelRatioF(),
                                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(shown.toImage() == expected.toImage(), name);
    }
    QVERIFY(label("label_3")->alignment() & Qt::AlignLeft);
    QCOMPARE(label("label")->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

void TestStartScreen::photosFollowTheLabels()
{
    open(QSize(1920, 1080));
    auto *pages = window->findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(pages->currentIndex(), 0);

    press("pushButton_4");
    QCOMPARE(pages->currentIndex(), 1);
    const QSize before = label("label_9")->pixmap(Qt::ReturnByValue).size();
    for (const char *name : { "label_9", "label_10" })
        QVERIFY2(fitsInto(label(name)->pixmap(Qt::ReturnByValue).size(), label(name)->size()), name);

    // back to the menu, a smaller window, authors again: reloaded at the new size
    press("pushButton_6");
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!label("label_9")->pixmap(Qt::ReturnByValue).isNull()); // photos stay meanwhile
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    press("pushButton_4");
    for (const char *name : { "label_9", "label_10" })
        QVERIFY2(fitsInto(label(name)->pixmap(Qt::ReturnByValue).size(), label(name)->size()), name);
    QVERIFY(label("label_9")->pixmap(Qt::ReturnByValue).size() != before);
}

void TestStartScreen::picturesFitAnewAfterResize_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<bool>("authors");
    QTest::newRow("mirrored on a 1024 x 768 projector") << QSize(1920, 1080) << QSize(1024, 768) << false;
    QTest::newRow("onto a larger monitor") << QSize(1024, 768) << QSize(1920, 1080) << false;
    QTest::newRow("tall to wide") << QSize(900, 1400) << QSize(1366, 768) << false;
    QTest::newRow("authors, smaller") << QSize(1920, 1080) << QSize(1024, 768) << true;
    QTest::newRow("authors, larger") << QSize(1024, 768) << QSize(1920, 1080) << true;
}

// A window whose size changes under it looks as a new window of that size:
// every label where the new one has it, every picture the same pixels.
void TestStartScreen::picturesFitAnewAfterResize()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, authors);
    open(from);
    if (authors)
        press("pushButton_4");
    window->resize(to);
    QCoreApplication::processEvents();
    QCOMPARE(window->size(), to);

    MainWindow_start fresh;
    fresh.resize(to);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh, patienceMs));
    if (authors)
        QTest::mouseClick(fresh.findChild<QPushButton *>(QStringLiteral("pushButton_4")), Qt::LeftButton);
    QCoreApplication::processEvents();

    for (const QLabel *mine : window->findChildren<QLabel *>()) {
        const QLabel *theirs = fresh.findChild<QLabel *>(mine->objectName());
        QVERIFY(theirs);
        const QByteArray name = mine->objectName().toLatin1();
        QVERIFY2(mine->isVisibleTo(window.get()) == theirs->isVisibleTo(&fresh), name);
        if (!mine->isVisibleTo(window.get()))
            continue;
        QCOMPARE(mine->geometry(), theirs->geometry());
        const QImage shown = mine->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY2(shown == theirs->pixmap(Qt::ReturnByValue).toImage(), name);
    }
    QVERIFY(!label("label_3")->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(label("label_9")->pixmap(Qt::ReturnByValue).isNull(), !authors);
}

void TestStartScreen::missingPicturesLeaveLabelsEmpty()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString home = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    open(QSize(1920, 1080));
    press("pushButton_4");
    for (const char *name : { "label_3", "label", "label_9", "label_10" }) {
        QVERIFY2(label(name)->pixmap(Qt::ReturnByValue).isNull(), name);
        QVERIFY2(label(name)->text().isEmpty(), name);
    }
    press("pushButton_6");
    QCOMPARE(window->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);
    QVERIFY(QDir::setCurrent(home));
    QVERIFY2(window.guard().messages().isEmpty(), qPrintable(window.guard().messages().join('\n')));
}

QTEST_MAIN(TestStartScreen)
#include "tst_startscreen.moc"
