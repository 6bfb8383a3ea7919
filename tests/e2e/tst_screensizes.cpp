#include "app/mainwindow_start.h"
#include "common/edition.h"
#include "common/navigation.h"
#include "common/picturefiles.h"
#include "common/startup.h"
#include "image/foto2dim.h"
#include "pulse/mainwindow.h"
#include "tests/support/patience.h"
#include "tests/support/screens.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <qwt_plot.h>

#include <cmath>
#include <memory>

// Every screen of the edition this test is linked with, shown full-screen on
// the real X server that screensizes.sh started, in the case it names in
// VELLORA_SCREEN_CASE (the screen's pixels, the desktop's text scaling, Qt's
// scale factor), with the program's own start-up: the device-pixel ratio
// must be the one the case gives, VELLORA_SCREEN_RATIO. On each screen: the
// window covers the screen and no more, no text of a label, button, group
// box title or spin box is cut off, no two controls overlap or stick out of
// what holds them, and the pictures and curves are drawn at the device's
// resolution. A
// screenshot of each screen goes to screenshots/<case>/<edition>_<screen>.png
// in the build folder, and beside it the form's layout in logical pixels
// (<edition>_<screen>.layout). A scaled case must lay the form out as the
// same logical screen at 96 dpi did, whose folder screensizes.sh names in
// VELLORA_SCREEN_REFERENCE.
class TestScreenSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void screen_data();
    void screen();

private:
    std::unique_ptr<QMainWindow> window;
    QString shotFolder;

    void open(const QString &screen);
};

namespace {

QString nameOf(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
}

QString sizeText(const QSizeF &s)
{
    return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
}

// The 0 x 0 buttons and check boxes that only code presses: never seen, so
// never checked. Only while they really take no space.
bool isHiddenTrigger(const QWidget *window, const QWidget *w)
{
    static const QStringList pulseTriggers { QStringLiteral("pushButton") };
    static const QStringList imageTriggers { QStringLiteral("pushButton"), QStringLiteral("pushButton_2"),
        QStringLiteral("pushButton_6"), QStringLiteral("checkBox_4"), QStringLiteral("checkBox_5") };
    const QStringList *triggers = qobject_cast<const MainWindow *>(window) ? &pulseTriggers
        : qobject_cast<const foto2dim *>(window)                           ? &imageTriggers
                                                                           : nullptr;
    return triggers && triggers->contains(w->objectName()) && w->size().isEmpty();
}

// Widgets of the screen's form, not the parts that Qt builds into spin
// boxes and the like (named qt_*) or Qwt into a plot (its canvas, scales
// and title, named after their classes).
bool isFormWidget(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))
        && !(name.startsWith(QLatin1String("Qwt")) && qobject_cast<const QwtPlot *>(w->parentWidget()));
}

QList<QWidget *> shownWidgets(QWidget *window)
{
    QList<QWidget *> shown;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisible() && isFormWidget(w) && !isHiddenTrigger(window, w))
            shown << w;
    return shown;
}

QRect inWindow(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

bool hasPicture(const QLabel *label)
{
    return !label->pixmap(Qt::ReturnByValue).isNull();
}

bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The words a text label shows; empty paragraphs and blanks show nothing.
QString shownText(const QLabel *label)
{
    if (hasPicture(label))
        return QString();
    if (!isRichText(label))
        return label->text().trimmed();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText().trimmed();
}

// --- texts -------------------------------------------------------------------

// Protected style options, reached through a member pointer of a derived
// class, which may name them.
struct PushButtonOption : QPushButton
{
    static QStyleOptionButton of(const QPushButton *b)
    {
        QStyleOptionButton o;
        (b->*(&PushButtonOption::initStyleOption))(&o);
        return o;
    }
};
struct CheckBoxOption : QCheckBox
{
    static QStyleOptionButton of(const QCheckBox *b)
    {
        QStyleOptionButton o;
        (b->*(&CheckBoxOption::initStyleOption))(&o);
        return o;
    }
};
struct RadioButtonOption : QRadioButton
{
    static QStyleOptionButton of(const QRadioButton *b)
    {
        QStyleOptionButton o;
        (b->*(&RadioButtonOption::initStyleOption))(&o);
        return o;
    }
};
struct GroupBoxOption : QGroupBox
{
    static QStyleOptionGroupBox of(const QGroupBox *b)
    {
        QStyleOptionGroupBox o;
        (b->*(&GroupBoxOption::initStyleOption))(&o);
        return o;
    }
};

QString withoutTrailingBlanks(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A text laid out the way QLabel and the styles lay theirs out: the font,
// the alignment, wrapping or not, no document margin.
struct TextLayout
{
    QTextDocument doc;
    TextLayout(
        const QFont &font, const QString &text, bool rich, Qt::Alignment alignment, bool wrap, qreal width)
    {
        doc.setDefaultFont(font);
        if (rich)
            doc.setHtml(text);
        else
            doc.setPlainText(text);
        QTextOption option = doc.defaultTextOption();
        option.setAlignment(alignment);
        option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
        doc.setDefaultTextOption(option);
        QTextFrameFormat frame = doc.rootFrame()->frameFormat();
        frame.setMargin(0);
        doc.rootFrame()->setFrameFormat(frame);
        doc.setTextWidth(width);
    }
    qreal height() { return doc.documentLayout()->documentSize().height(); }

    // Where the glyphs of the visible words lie: the union of the bounding
    // rectangles of the glyphs of every paragraph that has some, in document
    // coordinates. Blanks and empty paragraphs take room but show nothing.
    QRectF ink()
    {
        height(); // lays the document out
        QRectF all;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (block.text().trimmed().isEmpty())
                continue;
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                for (const QGlyphRun &run : layout->lineAt(i).glyphRuns()) {
                    const QRawFont font = run.rawFont();
                    const QVector<quint32> glyphs = run.glyphIndexes();
                    const QVector<QPointF> at = run.positions();
                    for (int g = 0; g < glyphs.size(); ++g)
                        all |= font.boundingRect(glyphs[g]).translated(at[g] + layout->position());
                }
        }
        return all;
    }
};

// The rectangle a label lays its text out in, as QLabel computes it: the
// contents rectangle less the margin and the indent.
QRect textRectOf(const QLabel *label)
{
    QRect r = label->contentsRect().adjusted(
        label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    if (indent > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        r.adjust(a & Qt::AlignLeft ? indent : 0, a & Qt::AlignTop ? indent : 0,
            a & Qt::AlignRight ? -indent : 0, a & Qt::AlignBottom ? -indent : 0);
    }
    return r;
}

// The ink of a label's text where the label draws it, in the label's
// coordinates. A rich text is a document that QLabel lays out across its
// text rectangle and, when it is taller, starts at the top; a plain text is
// placed by its alignment even when that puts it partly outside.
QRectF labelInk(const QLabel *label)
{
    const QRect room = textRectOf(label);
    const bool rich = isRichText(label);
    TextLayout text(label->font(), label->text(), rich, label->alignment(), label->wordWrap(), room.width());
    const qreal spare = room.height() - text.height();
    qreal y = 0;
    if (label->alignment() & Qt::AlignVCenter)
        y = rich ? qMax(spare / 2, 0.0) : spare / 2;
    else if (label->alignment() & Qt::AlignBottom)
        y = rich ? qMax(spare, 0.0) : spare;
    return text.ink().translated(room.x(), room.y() + y);
}

// A rich text is clipped to the text rectangle, a plain one to the label.
QString labelProblem(const QLabel *label)
{
    if (shownText(label).isEmpty())
        return QString();
    const QRectF ink = labelInk(label);
    const QRectF room = isRichText(label) ? QRectF(textRectOf(label)) : QRectF(label->rect());
    // the glyphs' outlines may end a little inside a pixel that is cut off:
    // that pixel shows only a faint antialiased edge
    const qreal slack = 0.75;
    if (!room.adjusted(-slack, -slack, slack, slack).contains(ink))
        return QStringLiteral("its words cover %1, it shows %2").arg(rectText(ink), rectText(room));
    return QString();
}

// A button's text and the style's margins around it (the frame, the check
// indicator and its spacing) must fit the button's width; the margins are
// what the style adds to a large content, so that the style's minimum
// widths do not count. The glyphs, centred in the style's contents
// rectangle as the style draws them, must fit its height.
QString buttonProblem(const QAbstractButton *button)
{
    if (button->text().trimmed().isEmpty())
        return QString();
    QStyleOptionButton option;
    QStyle::ContentsType type;
    QStyle::SubElement contents;
    QString text = button->text();
    if (auto *push = qobject_cast<const QPushButton *>(button)) {
        option = PushButtonOption::of(push);
        type = QStyle::CT_PushButton;
        contents = QStyle::SE_PushButtonContents;
    } else if (auto *check = qobject_cast<const QCheckBox *>(button)) {
        option = CheckBoxOption::of(check);
        type = QStyle::CT_CheckBox;
        contents = QStyle::SE_CheckBoxContents;
        text = withoutTrailingBlanks(text); // left-aligned: blanks at the end show nothing
    } else if (auto *radio = qobject_cast<const QRadioButton *>(button)) {
        option = RadioButtonOption::of(radio);
        type = QStyle::CT_RadioButton;
        contents = QStyle::SE_RadioButtonContents;
        text = withoutTrailingBlanks(text);
    } else {
        return QStringLiteral("a kind of button this test does not know");
    }
    const QSize large(1000, 1000);
    const QSize margins = button->style()->sizeFromContents(type, &option, large, button) - large;
    const int needs = button->fontMetrics().horizontalAdvance(text) + margins.width();
    if (needs > button->width())
        return QStringLiteral("text and margins need a width of %1, it has %2")
            .arg(needs)
            .arg(button->width());

    const QRect room = button->style()->subElementRect(contents, &option, button);
    TextLayout line(button->font(), text, false, Qt::AlignLeft, false, -1);
    const QRectF ink = line.ink().translated(0, room.y() + (room.height() - line.height()) / 2);
    const qreal slack = 0.75;
    if (ink.top() < room.top() - slack || ink.bottom() > room.bottom() + 1 + slack)
        return QStringLiteral("its words reach from y %1 to %2, it shows %3 to %4")
            .arg(ink.top())
            .arg(ink.bottom())
            .arg(room.top())
            .arg(room.bottom() + 1);
    return QString();
}

// The title (with its check box when the box is checkable) as the style
// places it must lie inside the box.
QString groupBoxProblem(const QGroupBox *box)
{
    if (box->title().trimmed().isEmpty())
        return QString();
    const QStyleOptionGroupBox option = GroupBoxOption::of(box);
    QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    if (box->isCheckable())
        title |= box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
    const int text = box->fontMetrics().horizontalAdvance(box->title());
    if (!box->rect().contains(title) || title.width() < text)
        return QStringLiteral("title covers %1, the box is %2").arg(rectText(title), sizeText(box->size()));
    return QString();
}

// The widest value of a spin box, with its prefix and suffix, must fit the
// line inside its edit field: the field less the line edit's own margin of
// 2 px a side.
QString spinBoxProblem(const QSpinBox *box)
{
    const auto *field = box->findChild<QLineEdit *>();
    if (!field)
        return QStringLiteral("a spin box without its edit field");
    int needs = 0;
    for (const int value : { box->minimum(), box->maximum() })
        needs = qMax(needs,
            field->fontMetrics().horizontalAdvance(
                box->prefix() + box->locale().toString(value) + box->suffix()));
    const int room
        = field->contentsRect().width() - field->textMargins().left() - field->textMargins().right() - 4;
    if (needs > room)
        return QStringLiteral("its widest value needs %1 px, the field shows %2").arg(needs).arg(room);
    return QString();
}

void checkTexts(QWidget *window, QStringList &problems)
{
    for (QWidget *w : shownWidgets(window)) {
        QString problem;
        if (auto *label = qobject_cast<QLabel *>(w))
            problem = labelProblem(label);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            problem = buttonProblem(button);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            problem = groupBoxProblem(box);
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            problem = spinBoxProblem(spin);
        if (!problem.isEmpty())
            problems << QStringLiteral("text cut off: %1 at %2, %3 in the window: %4")
                            .arg(nameOf(w))
                            .arg(w->mapTo(window, QPoint(0, 0)).x())
                            .arg(w->mapTo(window, QPoint(0, 0)).y())
                            .arg(problem);
    }
}

// --- controls ----------------------------------------------------------------

// What a user reads or works with. Group boxes and stacked widgets only hold
// these and are not compared themselves; labels count when they show a
// picture or a text.
bool isControl(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return hasPicture(label) || !shownText(label).isEmpty();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSlider *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QwtPlot *>(w);
}

// The image screen's three surfaces are controls even before a picture
// arrives.
bool isSurface(const QWidget *window, const QWidget *w)
{
    static const QStringList surfaces { QStringLiteral("label"), QStringLiteral("label_2"),
        QStringLiteral("label_3") };
    return qobject_cast<const foto2dim *>(window) && surfaces.contains(w->objectName());
}

bool related(const QWidget *a, const QWidget *b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

void checkControls(QWidget *window, QStringList &problems)
{
    QList<QWidget *> controls;
    for (QWidget *w : shownWidgets(window))
        if (isControl(w) || isSurface(window, w))
            controls << w;

    for (QWidget *w : controls) {
        const QRect r = inWindow(w, window);
        if (r.isEmpty()) {
            problems << QStringLiteral("squeezed to nothing: %1 is %2").arg(nameOf(w), sizeText(w->size()));
            continue;
        }
        // stands wholly inside the window and inside every widget around it
        for (QWidget *holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect room = holder == window ? window->rect() : inWindow(holder, window);
            if (!room.contains(r)) {
                problems << QStringLiteral("sticks out: %1 at %2, %3 (%4) is not inside %5 at %6, %7 (%8)")
                                .arg(nameOf(w))
                                .arg(r.x())
                                .arg(r.y())
                                .arg(sizeText(r.size()), nameOf(holder))
                                .arg(room.x())
                                .arg(room.y())
                                .arg(sizeText(room.size()));
                break;
            }
            if (holder == window)
                break;
        }
    }

    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i];
            QWidget *b = controls[j];
            if (related(a, b))
                continue;
            const QRect common = inWindow(a, window) & inWindow(b, window);
            if (!common.isEmpty())
                problems << QStringLiteral("overlap: %1 and %2 share %3 at %4, %5")
                                .arg(nameOf(a), nameOf(b), sizeText(common.size()))
                                .arg(common.x())
                                .arg(common.y());
        }
}

// --- pictures ----------------------------------------------------------------

// Share of the 2 x 2 blocks (aligned to even device pixels) whose pixels are
// not all equal, leaving out the blocks that touch `skip`. A picture drawn at
// logical resolution and then doubled has none.
double unevenBlocks(const QImage &shot, const QRect &area, const QRegion &skip)
{
    long blocks = 0, uneven = 0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top() & ~1; y + 1 <= inside.bottom(); y += 2)
        for (int x = inside.left() & ~1; x + 1 <= inside.right(); x += 2) {
            if (x < inside.left() || y < inside.top() || skip.intersects(QRect(x, y, 2, 2)))
                continue;
            const QRgb p = shot.pixel(x, y);
            ++blocks;
            if (shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p)
                ++uneven;
        }
    return blocks ? double(uneven) / blocks : 0.0;
}

QRect toDevice(const QRect &r, qreal ratio)
{
    return QRect(
        qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio), qRound(r.height() * ratio));
}

// Pictures carry the device-pixel ratio and have as many pixels as the
// device gives their box: the box is the label's smaller side squared for
// `squares` (logos, image surfaces), the whole label for `boxes` (photos).
// At a ratio above 1 the screenshot must show detail finer than a logical
// pixel in every picture and in every plot canvas.
void checkPictures(QWidget *window, const QImage &shot, const QStringList &squares, const QStringList &boxes,
    const QStringList &plots, QStringList &problems)
{
    const qreal ratio = window->devicePixelRatioF();
    // finer than a logical pixel in one block out of a hundred; a smoothly
    // scaled picture or antialiased curves have far more, a doubled one none
    const double least = 0.01;

    for (const QString &name : squares + boxes) {
        auto *label = window->findChild<QLabel *>(name);
        if (!label) {
            problems << QStringLiteral("no label %1").arg(name);
            continue;
        }
        const QPixmap picture = label->pixmap(Qt::ReturnByValue);
        if (picture.isNull()) {
            problems << QStringLiteral("no picture on %1").arg(nameOf(label));
            continue;
        }
        const int side = qMin(label->width(), label->height());
        const QSize box = squares.contains(name) ? QSize(side, side) : label->size();
        const QSize deviceBox = (QSizeF(box) * ratio).toSize();
        const QSize pixels = picture.size();
        const bool fits = pixels.width() <= deviceBox.width() && pixels.height() <= deviceBox.height()
            && (pixels.width() == deviceBox.width() || pixels.height() == deviceBox.height());
        if (!qFuzzyCompare(picture.devicePixelRatio(), ratio) || !fits)
            problems << QStringLiteral(
                "picture of %1: %2 pixels at ratio %3, the device gives its box %4 at ratio %5")
                            .arg(nameOf(label), sizeText(pixels))
                            .arg(picture.devicePixelRatio())
                            .arg(sizeText(deviceBox))
                            .arg(ratio);
        if (ratio > 1) {
            const QSize logical = (QSizeF(pixels) / picture.devicePixelRatio()).toSize();
            const QRect drawn = QStyle::alignedRect(
                label->layoutDirection(), label->alignment(), logical, label->contentsRect());
            const QRect area = toDevice(drawn.translated(label->mapTo(window, QPoint(0, 0))), ratio);
            const double share = unevenBlocks(shot, area, QRegion());
            if (share < least)
                problems << QStringLiteral(
                    "picture of %1 looks doubled on the screen: %2 % of its blocks show detail")
                                .arg(nameOf(label))
                                .arg(100 * share, 0, 'f', 2);
        }
    }

    if (ratio <= 1)
        return;
    for (const QString &name : plots) {
        auto *plot = window->findChild<QwtPlot *>(name);
        if (!plot) {
            problems << QStringLiteral("no plot %1").arg(name);
            continue;
        }
        const QWidget *canvas = plot->canvas();
        // the captions and the scale box lie on the plot, over the canvas
        QRegion skip;
        for (QWidget *w : plot->findChildren<QWidget *>()) {
            if (!w->isVisible() || !isFormWidget(w))
                continue;
            QRect over = inWindow(w, window);
            if (auto *label = qobject_cast<QLabel *>(w))
                over = shownText(label).isEmpty()
                    ? QRect()
                    : labelInk(label).toAlignedRect().translated(label->mapTo(window, QPoint(0, 0)));
            skip += toDevice(over, ratio).adjusted(-2, -2, 2, 2);
        }
        const double share = unevenBlocks(shot, toDevice(inWindow(canvas, window), ratio), skip);
        if (share < least / 10) // curves and grid lines are thin: a tenth of a picture's share
            problems << QStringLiteral(
                "canvas of %1 looks doubled on the screen: %2 % of its blocks show detail")
                            .arg(nameOf(plot))
                            .arg(100 * share, 0, 'f', 3);
    }
}

// Texts that the forms' own fixed values cut off on logical screens smaller
// than the forms were made for (1024 x 768): at 800 x 600, the windows'
// minimum size, and at the logical screens that a desktop's scaling leaves
// of a small screen. Below 800 x 600 the window still covers only the
// screen, and the layout squeezes the whole form: there an entry without a
// widget takes every problem of its screen. Every other text must be whole
// there too. An entry whose text is no longer cut off fails the test (an
// unexpected pass), so that the list stays true.
struct ForcedCut
{
    QSize logical; // the screen's size in logical pixels
    const char *edition; // "en", "ru", or nullptr for both
    const char *screen;
    const char *widget; // nullptr: the whole screen
    const char *why;
};

const char pulseColumn[] = "the four group boxes of the control column need about 600 px for their fonts, "
                           "the window leaves 510; the boxes share them by their stretch factors and the "
                           "signal parameters box gets 76 px of the 102 px it needs";
const char pulseColumnScaled[] = "the four group boxes of the control column need about 600 px for "
                                 "their fonts, a window 614 px high leaves them 524; the signal "
                                 "parameters box gets 78 px of the 102 px it needs";
const char imageRow[] = "the four group boxes of the control row need about 800 px for the Russian texts "
                        "(\"Открыть файл ...\", \"Широкополосный\", \"Наложить фильтр\"), the window has 782";

const char startSqueezed[] = "below the windows' minimum of 800 x 600: the five buttons of the start menu "
                             "need more than the 195 px that the page under the logos gets, and are pushed "
                             "into each other";
const char pulseSqueezed[] = "below the windows' minimum of 800 x 600: the four group boxes of the control "
                             "column need about 600 px, a window 512 px high leaves them about 420";
const char imageRowSqueezed[] = "the filter box, two ninths of the control row by the row's stretch factors, "
                                "gets 175 px of the 182 px that \"Наложить фильтр\" needs";

const QSize svga(800, 600);
const QSize laptopAt125(1093, 614); // 1366 x 768 at a desktop scale of 125 %
const QSize laptopAt150(911, 512); // 1366 x 768 at 150 %

// Where each widget of the form lies in logical pixels, and how high its
// font's lines are: one line a widget.
QStringList layoutOf(QWidget *window)
{
    QStringList lines;
    for (const QWidget *w : shownWidgets(window)) {
        const QRect r = inWindow(w, window);
        lines << QStringLiteral("%1 at %2, %3: %4, font %5 px high")
                     .arg(nameOf(w))
                     .arg(r.x())
                     .arg(r.y())
                     .arg(sizeText(r.size()))
                     .arg(w->fontMetrics().height());
    }
    return lines;
}

void compareLayouts(const QStringList &layout, const QString &referenceFile, QStringList &problems)
{
    QFile file(referenceFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problems << QStringLiteral("no layout of the same logical screen unscaled in %1").arg(referenceFile);
        return;
    }
    const QStringList reference = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(layout.size(), reference.size()); ++i) {
        const QString here = layout.value(i, QStringLiteral("nothing"));
        const QString there = reference.value(i, QStringLiteral("nothing"));
        if (here != there)
            problems << QStringLiteral("laid out unlike the same logical screen unscaled: %1, there %2")
                            .arg(here, there);
    }
}

const ForcedCut forcedCuts[] = {
    { svga, nullptr, "pulse", "label_8", pulseColumn },
    { svga, nullptr, "pulse", "label_4", pulseColumn },
    { svga, "ru", "image", "pushButton_5", imageRow },
    { svga, "ru", "image", "checkBox_6", imageRow },
    { laptopAt125, nullptr, "pulse", "label_8", pulseColumnScaled },
    { laptopAt125, nullptr, "pulse", "label_4", pulseColumnScaled },
    { laptopAt150, "en", "start", nullptr, startSqueezed },
    { laptopAt150, nullptr, "pulse", nullptr, pulseSqueezed },
    { laptopAt150, "ru", "image", "checkBox_6", imageRowSqueezed },
};

} // namespace

void TestScreenSizes::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QFile::exists(QString::fromLatin1(picturefiles::tarnLogo))
            && QFile::exists(QString::fromLatin1(picturefiles::defaultPicture)),
        "run from the build folder, which holds bin/ and images/");
    const QString caseName = qEnvironmentVariable("VELLORA_SCREEN_CASE");
    bool known = false;
    const qreal expected = qEnvironmentVariable("VELLORA_SCREEN_RATIO").toDouble(&known);
    QVERIFY2(!caseName.isEmpty() && known, "run by screensizes.sh, which names the case and its ratio");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    qInfo("screen %s logical at ratio %g", qPrintable(sizeText(screen->geometry().size())), ratio);
    // the desktop's scale reaches the whole form, unrounded
    QCOMPARE(ratio, expected);
    shotFolder = QStringLiteral("screenshots/") + caseName;
    QVERIFY(QDir().mkpath(shotFolder));
}

void TestScreenSizes::cleanup()
{
    window.reset();
    QCoreApplication::processEvents();
}

void TestScreenSizes::open(const QString &screen)
{
    window = makeScreen(screen);
    window->setWindowTitle(programTitle());
    showFullScreenNow(window.get());
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), patienceMs));

    // the window manager's answer to the full-screen request comes later;
    // the window must then cover the screen, and keep doing so, which a
    // window whose minimum is larger than the screen never does
    const QRect whole = window->screen()->geometry();
    const QSize least = window->minimumSize();
    QVERIFY2(least.boundedTo(whole.size()) == least,
        qPrintable(QStringLiteral("the window's minimum size %1 is larger than the screen, %2")
                       .arg(sizeText(least), sizeText(whole.size()))));
    QTRY_VERIFY_WITH_TIMEOUT(window->isFullScreen(), patienceMs);
    QTRY_COMPARE_WITH_TIMEOUT(window->geometry(), whole, patienceMs);
    QTest::qWait(300);
    QCOMPARE(window->geometry(), whole);

    if (screen == QLatin1String("authors")) {
        auto *authors = window->findChild<QPushButton *>(QStringLiteral("pushButton_4"));
        QVERIFY(authors);
        authors->click();
    }
    QCoreApplication::processEvents();
    // painted and handed to the X server before the screenshot asks for it
    window->repaint();
}

void TestScreenSizes::screen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("squares");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("plots");

    const QStringList logos { "label_3", "label" };
    const QStringList surfaces { "label", "label_2", "label_3" };
    // clang-format off
    QTest::newRow("start") << "start" << logos << QStringList() << QStringList();
    QTest::newRow("authors") << "authors" << logos << QStringList { "label_9", "label_10" } << QStringList();
    QTest::newRow("pulse") << "pulse" << QStringList() << QStringList() << QStringList { "Plot_1", "Plot_2", "Plot_3" };
    QTest::newRow("beam") << "beam" << surfaces << QStringList() << QStringList();
    QTest::newRow("image") << "image" << surfaces << QStringList() << QStringList();
    // clang-format on
}

void TestScreenSizes::screen()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, squares);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, plots);

    open(screen);
    if (QTest::currentTestFailed())
        return;

    const QLatin1String edition(isRussianEdition ? "ru" : "en");
    const QPixmap grabbed = window->screen()->grabWindow(0);
    const QString file = QStringLiteral("%1/%2_%3.png").arg(shotFolder, edition, screen);
    QVERIFY2(grabbed.save(file), qPrintable(file));
    const QImage shot = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    // the window is the screen's size in logical pixels (rounded, at a ratio
    // such as 1.5) and, as the X server has it, in device pixels
    QCOMPARE(window->size(), (QSizeF(shot.size()) / window->devicePixelRatioF()).toSize());
    QCOMPARE(window->screen()->grabWindow(window->winId()).size(), shot.size());

    const QString layoutName = QStringLiteral("%1_%2.layout").arg(edition, screen);
    const QStringList layout = layoutOf(window.get());
    QFile layoutFile(shotFolder + QLatin1Char('/') + layoutName);
    QVERIFY2(layoutFile.open(QIODevice::WriteOnly | QIODevice::Text), qPrintable(layoutFile.fileName()));
    layoutFile.write(layout.join(QLatin1Char('\n')).toUtf8());
    layoutFile.close();

    QStringList problems;
    checkTexts(window.get(), problems);
    checkControls(window.get(), problems);
    checkPictures(window.get(), shot, squares, boxes, plots, problems);
    const QSize logical = window->screen()->geometry().size();
    for (const ForcedCut &cut : forcedCuts) {
        if (cut.logical != logical || (cut.edition && edition != QLatin1String(cut.edition))
            || screen != QLatin1String(cut.screen))
            continue;
        const QString prefix
            = cut.widget ? QStringLiteral("text cut off: %1 (").arg(QLatin1String(cut.widget)) : QString();
        QStringList found;
        for (const QString &problem : qAsConst(problems))
            if (problem.startsWith(prefix))
                found << problem;
        for (const QString &problem : qAsConst(found)) {
            qInfo("expected at %s: %s", qPrintable(sizeText(logical)), qPrintable(problem));
            problems.removeOne(problem);
        }
        QEXPECT_FAIL("", cut.why, Continue);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // a scaled screen lays the form out as the same logical screen unscaled
    // does, which screensizes.sh ran first; nothing of this is expected
    const QString reference = qEnvironmentVariable("VELLORA_SCREEN_REFERENCE");
    if (!reference.isEmpty())
        compareLayouts(layout, reference + QLatin1Char('/') + layoutName, problems);

    for (const QString &problem : qAsConst(problems))
        qWarning("%s", qPrintable(problem));
    QVERIFY2(
        problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, see %2").arg(problems.size()).arg(file)));
}

// Not QTEST_MAIN: that fixes the fonts at 96 dpi, whatever the desktop says,
// and makes its application object before any set-up of the program's.
int main(int argc, char *argv[])
{
    scaleWithDesktop();
    QApplication app(argc, argv);
    TestScreenSizes test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screensizes.moc"
