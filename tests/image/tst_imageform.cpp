/*
 * Builds a foto2dim window and compares its widgets with literal expectations: states, texts,
 * sizes, stacking, palettes, focus and legend geometry. Qt Test calls init() before and cleanup()
 * after each data row, so every row works on a fresh window held in the `window` member. A
 * function ending in _data fills a table, and the test of the same name then runs once per row and
 * fetches the columns by name. Widgets are found by object name, so renaming one on the form
 * breaks the rows that use it. Where the editions differ, isRussianEdition selects the expected
 * value.
 */
#include "common/edition.h"
#include "image/foto2dim.h"
#include "tests/support/screens.h"
#include "tests/support/screentools.h"
#include "tests/support/visiblewords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QtTest>

#include <memory>

// The image screen's form in the edition this test is linked with: its
// controls and their states after construction, its texts, the layout
// properties that differ between the editions, and the hidden controls.
class TestImageForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test recognises init, cleanup and the _data suffix by name alone; under another name such
    // a slot would run as a test of its own.
    void init();
    void cleanup();
    void controls_data();
    void controls();
    void texts_data();
    void texts();
    void title_data();
    void title();
    void editionDifferences();
    void rows();
    void surfacesAndLegends();
    void palettes();
    void hiddenControlsAreOutOfReach();
    void legendMarks_data();
    void legendMarks();

private:
    // Filled by init() and emptied by cleanup(), so focus, size or visibility changed by one test
    // don't carry over to the next. The _data functions run outside that pair and must not use it.
    GuardedScreen<foto2dim> window;
};

void TestImageForm::init()
{
    // The same values that title() gives the foto2dim constructor in its "picture" row. The
    // expectations in the other tests therefore belong to mode 2; mode 1 is built only in title().
    window.build(nullptr, 2);
}

void TestImageForm::cleanup()
{
    window.reset();
}

// Each row must supply all eight columns in the order declared here, with matching types.
// controls() reads the four range columns only for a slider, so their -1 in other rows is a filler
// that is not compared. The value column is likewise ignored for labels, which carry 0.
void TestImageForm::controls_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("minimum"); // sliders; -1 for buttons and boxes
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("singleStep");
    QTest::addColumn<int>("pageStep");
    QTest::addColumn<int>("value"); // value, or 1 = checked / 0 = unchecked
    QTest::addColumn<bool>("enabled");

    // clang-format off
    // header and the hidden steps
    QTest::newRow("back") << "pushButton_3" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("load defaults") << "pushButton_9" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("combination trigger") << "pushButton_6" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("pipeline trigger") << "pushButton_2" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("generation trigger") << "pushButton" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    // image and noise
    QTest::newRow("open file") << "pushButton_5" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("broadband") << "checkBox" << "QCheckBox" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("intensity label") << "label_7" << "QLabel" << -1 << -1 << -1 << -1 << 0 << false;
    // Read in column order: range 6 to 30, single step 5, page step 10, start value 10, disabled.
    QTest::newRow("intensity") << "horizontalSlider" << "QSlider" << 6 << 30 << 5 << 10 << 10 << false;
    QTest::newRow("gaussian") << "checkBox_2" << "QCheckBox" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("frequency label") << "label_11" << "QLabel" << -1 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("frequency") << "horizontalSlider_2" << "QSlider" << 7 << 200 << 1 << 10 << 175 << false;
    QTest::newRow("noise band label") << "label_12" << "QLabel" << -1 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("noise band") << "horizontalSlider_3" << "QSlider" << 15 << 50 << 1 << 10 << 39 << false;
    // spectrum
    QTest::newRow("source flag") << "checkBox_4" << "QCheckBox" << -1 << -1 << -1 << -1 << 1 << true;
    QTest::newRow("noise flag") << "checkBox_5" << "QCheckBox" << -1 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("noise only") << "pushButton_8" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("color") << "pushButton_7" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    // Exactly one of the three zoom buttons starts checked. If another becomes the initial choice,
    // two rows change: the old one to 0 and the new one to 1.
    QTest::newRow("x1") << "radioButton" << "QRadioButton" << -1 << -1 << -1 << -1 << 1 << true;
    QTest::newRow("x2") << "radioButton_2" << "QRadioButton" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("x4") << "radioButton_3" << "QRadioButton" << -1 << -1 << -1 << -1 << 0 << true;
    // filter
    QTest::newRow("add filter") << "checkBox_6" << "QCheckBox" << -1 << -1 << -1 << -1 << 0 << true;
    QTest::newRow("filter band label") << "label_6" << "QLabel" << -1 << -1 << -1 << -1 << 0 << false;
    QTest::newRow("filter band") << "horizontalSlider_4" << "QSlider" << 1 << 200 << 1 << 1 << 80 << false;
    QTest::newRow("caption") << "pushButton_10" << "QPushButton" << -1 << -1 << -1 << -1 << 0 << true;
    // clang-format on
}

void TestImageForm::controls()
{
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, singleStep);
    QFETCH(int, pageStep);
    QFETCH(int, value);
    QFETCH(bool, enabled);

    auto *w = window->findChild<QWidget *>(object);
    // findChild() gives null for an unknown name. QVERIFY2 leaves the function on failure, so the
    // dereferences below are reached only with a widget.
    QVERIFY2(w, qPrintable(object));
    // This demands the exact class: a subclass with its own Q_OBJECT would report its own name and
    // fail here, although the casts below would accept it.
    QCOMPARE(QString(w->metaObject()->className()), className);
    // isEnabled() is also false when a parent is disabled, so disabling a whole group box would
    // fail the enabled rows inside it.
    QCOMPARE(w->isEnabled(), enabled);

    // A QLabel matches neither this cast nor the button cast, so for labels the test ends with
    // class and enabled state.
    if (auto *slider = qobject_cast<QSlider *>(w)) {
        QCOMPARE(slider->minimum(), minimum);
        QCOMPARE(slider->maximum(), maximum);
        QCOMPARE(slider->singleStep(), singleStep);
        QCOMPARE(slider->pageStep(), pageStep);
        QCOMPARE(slider->value(), value);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->tickPosition(), QSlider::TicksBothSides);
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // The column is an int shared with the sliders, hence the conversion. A button that isn't
        // checkable reports false and so matches 0.
        QCOMPARE(int(button->isChecked()), value);
    }
    // "Noise only" and "Color" are switches; the other push buttons are not
    if (auto *push = qobject_cast<QPushButton *>(w))
        QCOMPARE(push->isCheckable(), object == "pushButton_8" || object == "pushButton_7");
}

// The columns come from addTextColumns(), so that helper, these rows and verifyTextRow() must
// agree on order and types. Each row gives the object name, the English text, the Russian text and
// a flag. Spaces belong to the literals, such as the one ending the Russian text in the "caption"
// row.
void TestImageForm::texts_data()
{
    addTextColumns();

    // clang-format off
    QTest::newRow("back") << "pushButton_3" << "Back" << "Назад в меню" << false;
    QTest::newRow("defaults") << "pushButton_9" << "Load defaults" << "Сброс параметров" << false;
    // The texts of this and the four other controls listed in hiddenControlsAreOutOfReach() are
    // pinned as well, although that test expects them to take no space.
    QTest::newRow("combination trigger") << "pushButton_6" << "PushButton" << "PushButton" << false;
    QTest::newRow("image group") << "groupBox_3" << "Image" << "Изображение" << false;
    QTest::newRow("open file") << "pushButton_5" << "Open file ..." << "Открыть файл ..." << false;
    QTest::newRow("noise group") << "groupBox_4" << "Noise" << "Шум" << false;
    QTest::newRow("broadband") << "checkBox" << "Broadband" << "Широкополосный" << false;
    QTest::newRow("intensity") << "label_7" << "Intensity" << "Интенс-ть" << false;
    QTest::newRow("gaussian") << "checkBox_2" << "Gaussian" << "Гауссов" << false;
    QTest::newRow("frequency") << "label_11" << "Frequency" << "Частота" << false;
    QTest::newRow("noise band") << "label_12" << "Band" << "Полоса" << false;
    QTest::newRow("pipeline trigger") << "pushButton_2" << "потом" << "потом" << false;
    QTest::newRow("generation trigger") << "pushButton" << "в начале" << "в начале" << false;
    QTest::newRow("spectrum group") << "groupBox_2" << "Spectrum params" << "Параметры спектра" << false;
    QTest::newRow("source flag") << "checkBox_4" << "регулярной компоненты" << "регулярной компоненты" << false;
    QTest::newRow("noise flag") << "checkBox_5" << "шумовой компоненты" << "шумовой компоненты" << false;
    QTest::newRow("noise only") << "pushButton_8" << "Noise only" << "Только шум" << false;
    QTest::newRow("color") << "pushButton_7" << "Color" << "Цвет" << false;
    QTest::newRow("x1") << "radioButton" << "x1" << "x1" << false;
    QTest::newRow("x2") << "radioButton_2" << "x2" << "x2" << false;
    QTest::newRow("x4") << "radioButton_3" << "x4" << "x4" << false;
    QTest::newRow("filter group") << "groupBox" << "Filter" << "Фильтр" << false;
    QTest::newRow("add filter") << "checkBox_6" << "Add filter" << "Наложить фильтр" << false;
    QTest::newRow("filter band") << "label_6" << "Band" << "Полоса" << false;
    // the form's caption; the first pipeline run replaces it
    QTest::newRow("caption") << "pushButton_10" << "Input signal" << "Исходный сигнал " << false;
    QTest::newRow("spectrum caption") << "label_8" << "Spectrum" << "Фурье спектр" << true;
    QTest::newRow("output caption") << "label_9" << "Output signal" << "Выходной сигнал" << true;
    QTest::newRow("scale 0") << "label_20" << "0" << "0" << false;
    QTest::newRow("scale 128") << "label_19" << "128" << "128" << false;
    QTest::newRow("scale 256") << "label_18" << "256" << "256" << false;
    QTest::newRow("justified line break") << "label_16" << "" << "" << true;
    // Adds seventeen rows for labels that carry no text in either edition. The object name doubles
    // as the row name, so a failure names the label. label_16 is also empty but has a separate row
    // because its last column is true.
    for (const char *empty : { "label", "label_2", "label_3", "label_4", "label_10", "label_13", "label_14",
             "label_15", "label_17", "label_21", "label_22", "label_23", "label_24", "label_25", "label_26",
             "label_27", "label_28" })
        QTest::newRow(empty) << empty << "" << "" << false;
    // clang-format on
}

void TestImageForm::texts()
{
    // The helper receives only the window; the expected texts reach it through Qt Test's current
    // row. A failed check inside a helper returns from the helper alone, so anything added after
    // this call would still run.
    verifyTextRow(window.get());
}

void TestImageForm::title_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");
    // clang-format off
    QTest::newRow("beam") << 1 << "Filtering of a Gaussian beam" << "Фильтрация гауссова пучка";
    QTest::newRow("picture") << 2 << "Image filtering" << "Фильтрация изображения";
    // clang-format on
}

void TestImageForm::title()
{
    QFETCH(int, mode);
    QFETCH(QString, english);
    QFETCH(QString, russian);
    // A second window, local to this test, because the one from init() has a fixed mode. It is
    // destroyed when the function returns.
    const foto2dim screen(nullptr, mode);
    QCOMPARE(child<QLabel>(const_cast<foto2dim *>(&screen), "label_5")->text(),
        isRussianEdition ? russian : english);
    // Unlike the heading in label_5, the window title is expected to be the same in both modes and
    // both editions.
    QCOMPARE(screen.windowTitle(), QStringLiteral("MainWindow"));
}

// In each conditional the Russian value comes first. The overall minimum size is the one
// expectation here that both editions share.
void TestImageForm::editionDifferences()
{
    QCOMPARE(window->size(), isRussianEdition ? QSize(800, 600) : QSize(800, 627));
    QCOMPARE(window->minimumSize(), QSize(800, 600));
    QCOMPARE(child<QGroupBox>(window.get(), "groupBox_3")->minimumWidth(), isRussianEdition ? 160 : 178);
    auto *spectrum = child<QGroupBox>(window.get(), "groupBox_2");
    // With the next check this gives a width range of 200 to 330 in the Russian edition and 180 to
    // 350 in the other, while the height range is 175 to 240 in both.
    QCOMPARE(spectrum->minimumSize(), isRussianEdition ? QSize(200, 175) : QSize(180, 175));
    QCOMPARE(spectrum->maximumSize(), isRussianEdition ? QSize(330, 240) : QSize(350, 240));
    QCOMPARE(child<QGroupBox>(window.get(), "groupBox")->minimumWidth(), isRussianEdition ? 190 : 170);

    // margins left and right; the default is the style's
    const auto sides = [this](const char *name) {
        // A layout set on a widget reports the style's margin when none was set explicitly, which
        // is why the non-Russian expectations below use the style's value instead of a number.
        const QMargins m = child<QLayout>(window.get(), name)->contentsMargins();
        return qMakePair(m.left(), m.right());
    };
    // Asked of the style at run time because the value varies with platform and theme. The left
    // metric stands for both sides, so the comparison relies on a style whose left and right
    // layout margins are equal.
    const int styleMargin = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    QCOMPARE(
        sides("verticalLayout_10"), isRussianEdition ? qMakePair(0, 0) : qMakePair(styleMargin, styleMargin));
    QCOMPARE(
        sides("verticalLayout_7"), isRussianEdition ? qMakePair(5, 5) : qMakePair(styleMargin, styleMargin));
}

// Eight rows with their stretch factors; the controls row holds the image
// page and the three groups.
void TestImageForm::rows()
{
    auto *column = child<QVBoxLayout>(window.get(), "verticalLayout");
    QCOMPARE(column->count(), 8);
    // Spare height is shared in proportion to these factors, within the rows' size limits. They
    // add up to 36, so the sixth row, with 25, takes the bulk, and the fifth, with 0, claims no
    // share. Adding a row means changing this array, the loop bound and the count above together.
    const int stretch[] = { 2, 1, 5, 1, 0, 25, 1, 1 };
    for (int i = 0; i < 8; ++i)
        QCOMPARE(column->stretch(i), stretch[i]);

    auto *controls = child<QHBoxLayout>(window.get(), "horizontalLayout_3");
    // Checked before the itemAt() calls, which return null past the last item and would then be
    // dereferenced.
    QCOMPARE(controls->count(), 4);
    QCOMPARE(controls->itemAt(0)->widget()->objectName(), QStringLiteral("stackedWidget"));
    QCOMPARE(controls->itemAt(1)->widget()->objectName(), QStringLiteral("groupBox_4"));
    QCOMPARE(controls->itemAt(2)->widget()->objectName(), QStringLiteral("groupBox_2"));
    QCOMPARE(controls->itemAt(3)->widget()->objectName(), QStringLiteral("groupBox"));

    // Both stacks must open on their first page; legendMarks() later measures stackedWidget_2 in
    // that state.
    for (const char *stack : { "stackedWidget", "stackedWidget_2" }) {
        auto *s = child<QStackedWidget>(window.get(), stack);
        QCOMPARE(s->count(), 2);
        QCOMPARE(s->currentIndex(), 0);
    }
    // the zoom buttons exclude one another through their common parent
    QCOMPARE(child<QRadioButton>(window.get(), "radioButton_3")->parentWidget(),
        child<QGroupBox>(window.get(), "groupBox_2"));
}

void TestImageForm::surfacesAndLegends()
{
    for (const char *name : { "label", "label_2", "label_3" }) {
        auto *surface = child<QLabel>(window.get(), name);
        QCOMPARE(surface->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(surface->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(surface->alignment(), Qt::AlignCenter);
        // Without scaled contents a label draws a pixmap at its own size, and the centre alignment
        // checked above decides where it lies.
        QVERIFY(!surface->hasScaledContents());
    }
    // styleSheet() returns the string as it was set, not a parsed form. These comparisons
    // therefore depend on every space and on the line break in the label_13 sheet, and an
    // equivalent rewrite of a sheet would fail.
    QCOMPARE(child<QLabel>(window.get(), "label_2")->styleSheet(),
        QStringLiteral("background-color: rgb(204, 201, 218);"));
    // The gradient runs along x only, from black at the left to white at the right.
    QCOMPARE(child<QLabel>(window.get(), "label_13")->styleSheet(),
        QStringLiteral(
            "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(0, 0, "
            "0, 255), stop:1 rgba(255, 255, 255, 255));\nborder-color: rgb(0, 0, 0);"));
    // The compiler joins the adjacent literals, and some breaks fall inside a colour: "255, "
    // followed by "255), " gives "rgba(180, 3, 255, 255), ". The space at the end of a piece must
    // survive any rewrapping.
    QCOMPARE(child<QLabel>(window.get(), "label_25")->styleSheet(),
        QStringLiteral(
            "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 rgba(180, 3, 255, "
            "255), "
            "stop:0.0995185 rgba(173, 1, 255, 255), stop:0.208668 rgba(101, 1, 255, 255), stop:0.29374 "
            "rgba(1, "
            "127, 255, 255), stop:0.41573 rgba(0, 255, 79, 255), stop:0.516854 rgba(97, 255, 0, 255), "
            "stop:0.634029 rgba(255, 255, 0, 255), stop:0.711075 rgba(255, 239, 0, 255), stop:0.842697 "
            "rgba(255, "
            "211, 0, 255), stop:1 rgba(255, 0, 0, 255));"));

    auto *caption = child<QPushButton>(window.get(), "pushButton_10");
    // Equal minimum and maximum fix the width, so a longer or shorter caption can't shift its
    // neighbours.
    QCOMPARE(caption->minimumWidth(), 240);
    QCOMPARE(caption->maximumWidth(), 240);
    QCOMPARE(caption->layoutDirection(), Qt::RightToLeft);
    // family() returns the family requested, not the one the system substitutes, so this passes on
    // a machine without that font.
    QCOMPARE(caption->font().family(), QStringLiteral("Arial Narrow"));
    QCOMPARE(caption->font().pointSize(), 17);
    QVERIFY(caption->font().bold());
    QVERIFY(!caption->autoDefault() && !caption->isDefault() && !caption->isFlat());
}

void TestImageForm::palettes()
{
    // This local hides the member of the same name, so the lines below reach the screen through
    // this->window.
    const QPalette window = this->window->palette();
    QCOMPARE(window.color(QPalette::Active, QPalette::Window), QColor("#dbe5ff"));
    QCOMPARE(window.color(QPalette::Disabled, QPalette::WindowText), QColor("#6d727f"));
    QCOMPARE(window.color(QPalette::Disabled, QPalette::Base), QColor("#dbe5ff"));
    QCOMPARE(window.color(QPalette::Active, QPalette::ToolTipBase), QColor("#ffffdc"));

    const QPalette noise = child<QGroupBox>(this->window.get(), "groupBox_4")->palette();
    QCOMPARE(noise.color(QPalette::Active, QPalette::Window), QColor("#e8e0ff"));
    QCOMPARE(noise.color(QPalette::Disabled, QPalette::WindowText), QColor("#74707f"));
    // Inactive and active highlights differ on purpose in the expectations: the inactive one
    // equals the group's own window colour, the active one is blue. Checking a single colour group
    // would miss a change in the other.
    QCOMPARE(noise.color(QPalette::Inactive, QPalette::Highlight), QColor("#e8e0ff"));
    QCOMPARE(noise.color(QPalette::Active, QPalette::Highlight), QColor("#3399ff"));

    const QPalette filter = child<QCheckBox>(this->window.get(), "checkBox_6")->palette();
    QCOMPARE(filter.color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    // Red applies to the active state only; when disabled, the box is expected to have the same
    // grey as the window's disabled text.
    QCOMPARE(filter.color(QPalette::Disabled, QPalette::WindowText), QColor("#6d727f"));

    const QPalette caption = child<QPushButton>(this->window.get(), "pushButton_10")->palette();
    QCOMPARE(caption.color(QPalette::Active, QPalette::Button), QColor(Qt::white));
    QCOMPARE(caption.color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::white));
    QCOMPARE(caption.color(QPalette::Disabled, QPalette::Highlight), QColor("#3399ff"));
}

// The five hidden controls take no space, no mouse reaches them and Tab
// never lands on them.
void TestImageForm::hiddenControlsAreOutOfReach()
{
    // The window must be on screen and active: widgetAt() finds only visible widgets, and Tab
    // moves the focus only within an active window.
    QVERIFY(window.showActive(QSize(1920, 1080)));

    const char *hidden[] = { "pushButton_6", "pushButton_2", "pushButton", "checkBox_4", "checkBox_5" };
    for (const char *name : hidden) {
        auto *w = child<QAbstractButton>(window.get(), name);
        QCOMPARE(w->size(), QSize(0, 0));
        // The point is where the control's top left corner lies. Whatever else is found there
        // passes, and so does null.
        QVERIFY2(QApplication::widgetAt(w->mapToGlobal(QPoint(0, 0))) != w, name);
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }
    // controls_data() lists 25 widgets, so 60 presses are enough to take Tab round them more than
    // once, wrapping at the end.
    for (int i = 0; i < 60; ++i) {
        // The key goes to whichever widget holds the focus, as real typing would. Before anything
        // has it, focusWidget() is null and the window itself gets the key.
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        // Checked after every press, because a stop on a hidden control would be gone again by the
        // next Tab.
        for (const char *name : hidden)
            QVERIFY2(QApplication::focusWidget() != child<QWidget>(window.get(), name), name);
    }
}

// The macro needs only the class declaration, so it can stand before the last two definitions. The
// slots are found through the meta-object, whose code comes from the moc include at the end.
QTEST_MAIN(TestImageForm)
void TestImageForm::legendMarks_data()
{
    // The marks and the bar are placed by layouts, so their agreement is checked at several window
    // sizes, all above the 800 x 600 minimum and in both 4:3 and wide proportions.
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024 x 768") << QSize(1024, 768);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("2560 x 1440") << QSize(2560, 1440);
}

// The marks stand where their levels are drawn: "0" starts at the legend
// bar's left end, "128" is centred under its middle, "256" ends at its right
// end, and each mark is whole.
void TestImageForm::legendMarks()
{
    QFETCH(QSize, size);
    // Layouts settle the final geometry when the window is shown, so nothing may be measured
    // before this.
    QVERIFY(window.showExposed(size));

    const auto span = [this](const QWidget *w, const QRect &r) {
        // Marks and bar may have different parents, so their rectangles are comparable only after
        // conversion to window coordinates.
        const QPoint origin = w->mapTo(window.get(), QPoint(0, 0));
        return r.translated(origin);
    };
    auto *legend = child<QStackedWidget>(window.get(), "stackedWidget_2");
    const QRect bar = span(legend, legend->rect());
    const auto mark = [&](const char *name) {
        auto *label = child<QLabel>(window.get(), name);
        // Works out where the text itself lies, since a label can be much wider than its text. For
        // example, a text 30 pixels wide centred in a contents rectangle 100 wide starts 35 pixels
        // in.
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
            label->fontMetrics().size(0, label->text()), label->contentsRect());
        // On failure QVERIFY2 executes a plain return, which wouldn't compile in a lambda that
        // returns a QRect, hence the inner void lambda. The failure is recorded, but mark() still
        // returns its rectangle and the test goes on.
        [&] { QVERIFY2(label->contentsRect().contains(text), name); }();
        return span(label, text);
    };
    const QRect zero = mark("label_20"), middle = mark("label_19"), full = mark("label_18");
    QVERIFY2(qAbs(zero.left() - bar.left()) <= 1,
        qPrintable(QStringLiteral("%1 vs %2").arg(zero.left()).arg(bar.left())));
    // One pixel of tolerance absorbs integer rounding. A bar from x = 10 with width 200 has its
    // centre at 109, while a text 21 wide centred in the same span covers 100 to 120 and has its
    // centre at 110.
    QVERIFY2(qAbs(middle.center().x() - bar.center().x()) <= 1,
        qPrintable(QStringLiteral("%1 vs %2").arg(middle.center().x()).arg(bar.center().x())));
    // right() is the last pixel inside the rectangle, left + width - 1, on both sides of the
    // comparison, so the offset cancels out.
    QVERIFY2(qAbs(full.right() - bar.right()) <= 1,
        qPrintable(QStringLiteral("%1 vs %2").arg(full.right()).arg(bar.right())));
}

#include "tst_imageform.moc"
