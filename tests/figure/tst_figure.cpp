/*
 * Opens whole screens, sends them key presses and context-menu events, and compares the resulting
 * files, clipboard image or menu with what the widgets themselves show. Before each data row
 * init() points two replaceable functions of figure at answerDialog() and noteError(), so no real
 * dialog opens. The two sides talk through file-level variables: a test sets answer before the key
 * press, then reads the asked values and errors. Each test builds its screen with openScreen(),
 * and cleanup() drops it and empties the scratch folder for the next row.
 */
#include "common/edition.h"
#include "figure/figure.h"
#include "tests/support/screens.h"
#include "tests/support/screentools.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

// The figure of each screen, saved and copied through the window's own keys:
// the PNG holds the screen's pixels of the plots or pictures at the screen's
// resolution, the SVG and PDF the plots' own items; a name that the screen
// cannot save, a cancelled dialog and a folder that cannot be written leave
// no file behind. Run at a device-pixel ratio of 1 and 2 (figure_<edition>_ratio2).
class TestFigure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saved_data();
    void saved();
    void nothingWrittenUnlessSaved_data();
    void nothingWrittenUnlessSaved();
    void copied_data();
    void copied();
    void contextMenu_data();
    void contextMenu();

private:
    void openScreen(const QString &name);
    void pressSave();

    // Filled by openScreen() and reset by cleanup(), so each data row gets a screen of its own.
    GuardedScreen<QMainWindow> window;
    QTemporaryDir folder;
};

namespace {

// what the test's save dialog answers, and what the program asked it
QString answer;
// These three keep the values of the latest dialog call; init() does not clear them.
QString askedCaption;
QStringList askedFilters;
QString askedStart;
// One "title: text" entry per error box, so the size tells how many boxes a test caused.
QStringList errors;

// Returns at once where a real dialog would block the test. An empty answer plays the part of a
// cancelled dialog.
QString answerDialog(QWidget *, const QString &caption, const QString &start, const QStringList &filters)
{
    askedCaption = caption;
    askedStart = start;
    askedFilters = filters;
    return answer;
}

void noteError(QWidget *, const QString &title, const QString &text)
{
    errors << title + QLatin1String(": ") + text;
}

// The figure's place in the central widget, from the widgets it is made of:
// the three plots with what lies between them, or the captions, pictures
// and legend of the 2-D screens.
QRect expectedArea(QMainWindow *screen)
{
    QStringList names;
    if (screen->objectName() == QLatin1String("MainWindow"))
        names = QStringList { "Plot_1", "label_12", "Plot_2", "label_13", "Plot_3" };
    else
        names = QStringList { "label_27", "pushButton_10", "label_26", "label_8", "label_9", "label",
            "label_2", "label_3", "label_14", "stackedWidget_2", "label_4", "label_23", "label_15" };
    // Starts as a null rectangle, which a union ignores. United areas of 100x50 at (0,0) and 30x60
    // at (120,10) give 150x70 at (0,0), so the order of the names does not matter.
    QRect area;
    for (const QString &name : names) {
        auto *widget = screen->findChild<QWidget *>(name);
        // The widgets may sit at different depths, so each position is first mapped to the central
        // widget, the same coordinates that grab() takes.
        area |= QRect(widget->mapTo(screen->centralWidget(), QPoint(0, 0)), widget->size());
    }
    return area;
}

QList<QwtPlot *> plotsOf(QMainWindow *screen)
{
    return screen->findChildren<QwtPlot *>();
}

// Curves in the SVG: path elements with many points.
int longPaths(const QByteArray &svg, QString *error)
{
    QXmlStreamReader xml(svg);
    int paths = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline"))) {
            // A path keeps its points in "d" and a polyline in "points". The attribute that is
            // absent reads as empty, so joining them yields whichever one is there.
            const QString points = xml.attributes().value(QLatin1String("d")).toString()
                + xml.attributes().value(QLatin1String("points")).toString();
            // With points written as "x,y" there is one comma per point, so at least 101 are
            // needed; short strokes such as ticks and frames stay below that.
            if (points.count(QLatin1Char(',')) > 100)
                ++paths;
        }
    }
    // Malformed XML ends the loop just as the end of the document does; only this check tells the
    // two apart.
    if (xml.hasError())
        *error = xml.errorString();
    return paths;
}

} // namespace

// Qt Test calls this before every data row, so no answer or error carries over from the row
// before.
void TestFigure::init()
{
    QVERIFY(folder.isValid());
    figure::askSaveName = answerDialog;
    figure::errorBox = noteError;
    answer.clear();
    errors.clear();
}

void TestFigure::cleanup()
{
    window.reset();
    // This removes the folder itself along with its contents, hence the mkpath() that follows; the
    // next row uses the same path.
    QDir(folder.path()).removeRecursively();
    QDir().mkpath(folder.path());
}

void TestFigure::openScreen(const QString &name)
{
    window.buildNamed(name);
    QVERIFY(window.showActive(QSize(1920, 1080)));
    // The tests work through Ctrl+S and Ctrl+C, and window shortcuts respond only in an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(window.get(), patienceMs));
    deliverPaints();
}

// Set answer before calling this: the dialog function reads it while the key click is being
// handled.
void TestFigure::pressSave()
{
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
}

void TestFigure::saved_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");

    QTest::newRow("pulse png") << "pulse"
                               << "pulse.png" << true;
    QTest::newRow("pulse svg") << "pulse"
                               << "pulse.svg" << true;
    QTest::newRow("pulse pdf, ending in capitals") << "pulse"
                                                   << "pulse.PDF" << true;
    QTest::newRow("pulse, an ending it cannot write") << "pulse"
                                                      << "pulse.jpg" << false;
    QTest::newRow("pulse, no ending") << "pulse"
                                      << "pulse" << false;
    QTest::newRow("beam png") << "beam"
                              << "beam.png" << true;
    QTest::newRow("image png") << "image"
                               << "picture.png" << true;
    // The same ending is written for the pulse screen, so the refusal depends on the screen and
    // not on the ending alone.
    QTest::newRow("image, no vector file") << "image"
                                           << "picture.svg" << false;
}

void TestFigure::saved()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(bool, written);

    openScreen(screen);
    const bool hasPlots = !plotsOf(window.get()).isEmpty();
    answer = QDir(folder.path()).filePath(name);
    pressSave();

    QCOMPARE(askedCaption, QString(isRussianEdition ? "Сохранить рисунок" : "Save figure"));
    QCOMPARE(askedFilters.size(), hasPlots ? 3 : 1);
    QVERIFY(askedStart.endsWith(QLatin1String(".png")));
    // Hidden files count too, so a leftover temporary file with a leading dot would fail the row.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), written ? 1 : 0);
    QCOMPARE(errors.size(), written ? 0 : 1);
    if (!written) {
        QVERIFY2(errors.first().contains(name), qPrintable(errors.first()));
        return;
    }

    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Lower case lets "pulse.PDF" reach the PDF checks below.
    const QString ending = QFileInfo(name).suffix().toLower();
    QWidget *central = window->centralWidget();
    const QRect area = expectedArea(window.get());
    if (ending == QLatin1String("png")) {
        QImage saved;
        QVERIFY(saved.loadFromData(bytes, "PNG"));
        const QImage grab = central->grab(area).toImage();
        // The file is measured in device pixels: an area of 800x600 at ratio 2 must give
        // 1600x1200.
        QCOMPARE(saved.size(), area.size() * central->devicePixelRatioF());
        // QImage's comparison also takes the pixel format into account, so both sides are brought
        // to one format without alpha first.
        QVERIFY(saved.convertToFormat(QImage::Format_RGB32) == grab.convertToFormat(QImage::Format_RGB32));
        // PNG stores whole dots per metre, so the way back to dots per inch needs rounding: 96 dpi
        // is stored as 3780, and 3780 * 0.0254 = 96.012.
        QCOMPARE(qRound(saved.dotsPerMeterX() * 0.0254), qRound(96 * central->devicePixelRatioF()));
    } else if (ending == QLatin1String("svg")) {
        QString error;
        const int curves = longPaths(bytes, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // the input, the regular spectrum and the output are shown at start
        QVERIFY2(curves >= 3, qPrintable(QString::number(curves)));
        // the captions are drawn as text
        for (const char *caption : { "label_2", "label_24", "label_25" }) {
            // Labels may hold rich text; the tags are cut out so that "<b>x</b>" is looked for as
            // "x".
            const QString text
                = window->findChild<QLabel *>(caption)->text().remove(QRegularExpression("<[^>]*>"));
            QVERIFY2(bytes.contains(text.trimmed().toUtf8()), caption);
        }
        // Unlike the PNG, the SVG is sized in logical pixels, with no device-pixel ratio applied.
        QVERIFY(bytes.contains(QByteArray("viewBox=\"0 0 ") + QByteArray::number(area.width()) + ' '
            + QByteArray::number(area.height())));
    } else {
        QVERIFY(bytes.startsWith("%PDF-"));
        // The character after "/Page" keeps the page tree's "/Type /Pages" out of the count, so
        // the sum is the number of pages, whichever separator the writer uses.
        QCOMPARE(
            bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    }
}

void TestFigure::nothingWrittenUnlessSaved_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("name"); // relative to the scratch folder; empty: the dialog cancelled
    QTest::addColumn<int>("errorBoxes");

    QTest::newRow("cancelled") << "pulse"
                               << "" << 0;
    QTest::newRow("a folder that is not there") << "pulse"
                                                << "missing/pulse.png" << 1;
    QTest::newRow("a name that a folder has") << "image"
                                              << "taken.png" << 1;
}

void TestFigure::nothingWrittenUnlessSaved()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(int, errorBoxes);

    QDir scratch(folder.path());
    // Made for every row, not just the one that names it, so that the folder's expected contents
    // are the same in all of them.
    QVERIFY(scratch.mkdir("taken.png"));
    openScreen(screen);
    answer = name.isEmpty() ? QString() : scratch.filePath(name);
    pressSave();

    QCOMPARE(errors.size(), errorBoxes);
    QCOMPARE(scratch.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { "taken.png" });
    // Also rules out a file placed inside the folder whose name was chosen.
    QVERIFY(QDir(scratch.filePath("taken.png")).isEmpty());
}

void TestFigure::copied_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("pulse") << "pulse";
    QTest::newRow("beam") << "beam";
}

void TestFigure::copied()
{
    QFETCH(QString, screen);
    openScreen(screen);
    // Without this, the picture copied in an earlier row could satisfy the checks.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);

    const QImage copied = QGuiApplication::clipboard()->image();
    QWidget *central = window->centralWidget();
    const QImage grab = central->grab(expectedArea(window.get())).toImage();
    QCOMPARE(copied.size(), grab.size());
    QVERIFY(copied.convertToFormat(QImage::Format_RGB32) == grab.convertToFormat(QImage::Format_RGB32));
    QVERIFY(errors.isEmpty());
}

void TestFigure::contextMenu_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("widget");
    QTest::newRow("pulse, spectrum plot") << "pulse"
                                          << "Plot_2";
    QTest::newRow("pulse, a caption on a plot") << "pulse"
                                                << "label_25";
    QTest::newRow("image, spectrum") << "image"
                                     << "label_2";
    QTest::newRow("beam, legend") << "beam"
                                  << "stackedWidget_2";
}

// A right click offers the window's two actions, in a menu that the form's
// style sheets do not reach (with them it painted no background).
void TestFigure::contextMenu()
{
    QFETCH(QString, screen);
    QFETCH(QString, widget);
    openScreen(screen);
    auto *target = window->findChild<QWidget *>(widget);
    QVERIFY(target);

    QStringList offered;
    QString style;
    // read and closed once it is up, from the menu's own event loop
    QTimer poll;
    // The menu's event loop is expected to hold up sendEvent() below, so the menu has to be read
    // from a timer that fires inside that loop. The captured locals outlive the timer's connection
    // because poll is itself local.
    connect(&poll, &QTimer::timeout, this, [&] {
        // Null until the menu is up; the timer then simply tries again 10 ms later.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            poll.stop();
            for (QAction *action : menu->actions())
                offered << action->text() + QLatin1Char(' ') + action->shortcut().toString();
            style = QLatin1String(menu->style()->metaObject()->className());
            // Closing the menu ends its loop and lets sendEvent() return to the test.
            menu->close();
        }
    });
    poll.start(10);
    const QPoint place = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, place, target->mapToGlobal(place));
    QApplication::sendEvent(target, &event);

    const figure::Texts texts = figure::texts(isRussianEdition);
    // Compares order as well as wording: copy comes first, then save, each followed by its
    // shortcut.
    QCOMPARE(offered, (QStringList { texts.copy + " Ctrl+C", texts.save + " Ctrl+S" }));
    // Qt gives a widget reached by a style sheet a style of this class, so the class name shows
    // whether the form's sheets got through.
    QVERIFY2(style != QLatin1String("QStyleSheetStyle"), qPrintable(style));
}

// Supplies main() with an application object; the moc include after it is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestFigure)
#include "tst_figure.moc"
