// Arbitrary text typed into the pulse screen's four number fields, then
// Return: the field's number times its entry factor, truncated, moves the
// slider beside it. The real screen is driven, as a user would, with the
// filter on and the super-Gaussian filter chosen so that every field is
// enabled. Each input is read once as UTF-8 and once as UTF-16, and goes into
// every field. Besides the sanitizers (a number outside the int range must
// never reach a conversion to int), the slider must end up
// - within its range, always;
// - at its minimum for text that is no number (with a decimal point, or with
//   one decimal comma and no point), for a product that is not
//   finite and for one of 2^31 or more;
// - otherwise at the truncated product, clamped to its range.

#include "pulse/mainwindow.h"
#include "tests/fuzz/fuzzapp.h"
#include "tests/support/patience.h"
#include "tests/support/screentools.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QString>
#include <QtTest>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Field
{
    const char *edit;
    const char *slider;
    double factor;
};

// carrier, band width, band centre, filter order
const Field fields[] = {
    { "lineEdit", "horizontalSlider_3", 10 },
    { "lineEdit_2", "horizontalSlider_4", 100 },
    { "lineEdit_3", "horizontalSlider_5", 100 },
    { "lineEdit_4", "horizontalSlider_2", 1 },
};

MainWindow *screen = nullptr;

// None of Qt's number parsing is instrumented, so libFuzzer learns nothing
// from it by itself. These counters describe each product (no number, not
// finite, its binary order of magnitude up to and beyond 2^31, its place
// against the slider's range), per field and encoding; libFuzzer treats them
// as coverage and keeps the inputs that reach a new kind of number, which
// leads it towards the edges of the int range.
constexpr int kindsPerEntry = 80;
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t kinds[8 * kindsPerEntry];

void noteKind(int entry, int kind)
{
    std::uint8_t &c = kinds[entry * kindsPerEntry + kind];
    if (c < 255)
        ++c;
}

// The number the text stands for: with a point, or else with its one comma
// read as the point.
double typedNumber(const QString &text, bool *isNumber)
{
    const double withPoint = text.toDouble(isNumber);
    if (*isNumber || text.contains(QLatin1Char('.')))
        return withPoint;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return withPoint;
    return (parts[0] + QLatin1Char('.') + parts[1]).toDouble(isNumber);
}

void describe(int entry, const QString &text, double factor, int minimum, int maximum)
{
    bool isNumber = false;
    const double product = typedNumber(text, &isNumber) * factor;
    if (!isNumber) {
        noteKind(entry, 0);
        return;
    }
    if (std::isnan(product)) {
        noteKind(entry, 1);
        return;
    }
    if (std::isinf(product)) {
        noteKind(entry, product > 0 ? 2 : 3);
        return;
    }
    noteKind(entry, product < minimum ? 4 : product > maximum ? 5 : 6);
    noteKind(entry, product < 0 ? 7 : 8);
    // 0 and the orders 2^-8 ... 2^40; the last one below 2^31 in eighths,
    // and the last step below it on its own
    const int order = product == 0 ? -9 : qBound(-8, std::ilogb(product), 40);
    noteKind(entry, 18 + 9 + order);
    const double size = std::fabs(product);
    if (order == 30)
        noteKind(entry, 9 + int((size - 1073741824.0) / 134217728.0));
    if (size >= 2147483647.0 && size < 2147483648.0)
        noteKind(entry, 17);
}

int expectedPosition(const QString &text, double factor, int minimum, int maximum)
{
    bool isNumber = false;
    const double product = typedNumber(text, &isNumber) * factor;
    if (!isNumber || !(product < 2147483648.0)) // NaN fails the comparison too
        return minimum;
    if (product <= minimum)
        return minimum;
    if (product >= maximum)
        return maximum;
    return int(std::trunc(product));
}

void enter(int entry, const Field &field, const QString &text, const char *encoding)
{
    auto *edit = child<QLineEdit>(screen, field.edit);
    auto *slider = child<QSlider>(screen, field.slider);
    if (!edit->isEnabled()) {
        std::fprintf(stderr, "fuzz_lineentry: %s is disabled\n", field.edit);
        std::abort();
    }
    edit->setText(text);
    // a field holds at most maxLength characters; what it holds is what counts
    const QString held = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
    describe(entry, held, field.factor, slider->minimum(), slider->maximum());

    const int position = slider->value();
    const int expected = expectedPosition(held, field.factor, slider->minimum(), slider->maximum());
    if (position < slider->minimum() || position > slider->maximum() || position != expected) {
        std::fprintf(stderr,
            "fuzz_lineentry: %s (%s, %d characters) moved %s to %d, expected %d in %d ... %d\n"
            "  text: %s\n",
            field.edit, encoding, int(held.size()), field.slider, position, expected, slider->minimum(),
            slider->maximum(), held.left(200).toUtf8().constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startQt<QApplication>(*argv);
    // kept until the process ends, like the application
    screen = new MainWindow(nullptr);
    screen->resize(1920, 1080);
    screen->show();
    if (!QTest::qWaitForWindowExposed(screen, patienceMs))
        qFatal("the pulse screen was never exposed");
    userClick(child<QGroupBox>(screen, "groupBox_3"));
    userClick(child<QRadioButton>(screen, "radioButton_2"));
    for (const Field &field : fields)
        if (!child<QLineEdit>(screen, field.edit)->isEnabled())
            qFatal("%s stays disabled with the super-Gaussian filter on", field.edit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const QString utf16 = QString::fromUtf16(units.data(), int(units.size()));

    for (int f = 0; f < 4; ++f) {
        enter(2 * f, fields[f], utf8, "UTF-8");
        enter(2 * f + 1, fields[f], utf16, "UTF-16");
    }
    // the recomputes only schedule repaints; deliver them now and then
    static unsigned inputs = 0;
    if (++inputs % 64 == 0)
        deliverPaints();
    return 0;
}
