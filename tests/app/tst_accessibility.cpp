#include "common/accessibility.h"
#include "common/edition.h"
#include "image/foto2dim.h"
#include "tests/support/screens.h"
#include "tests/support/screentools.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>
#include <vector>

// What a screen reader or an automation tool reads of every screen, through
// Qt's accessibility interfaces in this process: each visible control's role,
// its name in the edition's language, its value and its state, at start and
// with the noise and the filter switched on; the trees hold no hidden
// trigger; a reader's toggle does what a click does; and naming the
// controls changes nothing on the form.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controls_data();
    void controls();
    void tree_data();
    void tree();
    void readerToggleIsAClick_data();
    void readerToggleIsAClick();
    void namingLeavesTheFormAlone_data();
    void namingLeavesTheFormAlone();

private:
    void open(const QString &screen, bool switchedOn);

    GuardedScreen<QMainWindow> window;
    QString openKey;
    bool changedScreen = false;
};

namespace {

enum When { Always, AtStart, SwitchedOn };

struct Control
{
    const char *object;
    QAccessible::Role role;
    const char *english;
    const char *russian;
    When when = Always;
};

// The screens with their states: the start screen's two pages are shown only
// as they are; the others also with the noise and the filter on.
const QStringList screenNames = { "start", "authors", "pulse", "beam", "image" };

bool hasSwitchedOnState(const QString &screen)
{
    return screen != QLatin1String("start") && screen != QLatin1String("authors");
}

// Every control that a person sees on the screen, as a reader should
// announce it.
std::vector<Control> controlsOf(const QString &screen)
{
    using A = QAccessible;
    const std::vector<Control> logos = {
        { "label_3", A::Graphic, "Faculty of Brenmoor", "Факультет Brenmoor" },
        { "label", A::Graphic, "Facuilty of Tallibrook", "Tallibrook факультет" },
    };
    std::vector<Control> list;
    if (screen == QLatin1String("start")) {
        list = logos;
        list.insert(list.end(),
            {
                { "pushButton", A::PushButton, "Pulse filtering", "Фильтрация импульса" },
                { "pushButton_2", A::PushButton, "Filtering of a Gaussian beam",
                    "Фильтрация гауссова пучка" },
                { "pushButton_3", A::PushButton, "Image filtering", "Фильтрация изображения" },
                { "pushButton_4", A::PushButton, "Authors", "Авторы" },
                { "pushButton_5", A::PushButton, "Exit", "Выход" },
            });
    } else if (screen == QLatin1String("authors")) {
        list = logos;
        list.insert(list.end(),
            {
                { "label_9", A::Graphic, "Pellandre", "Pellandre" },
                { "label_10", A::Graphic, "Orvikson", "Orvikson" },
                { "pushButton_6", A::PushButton, "Back to menu", "Назад в меню" },
            });
    } else if (screen == QLatin1String("pulse")) {
        list = {
            { "pushButton_2", A::PushButton, "Back", "Назад в меню" },
            { "pushButton_3", A::PushButton, "Load defaults", "Сброс параметров" },
            // signal
            { "comboBox_2", A::ComboBox, "Envelope", "Огибающая" },
            { "lineEdit", A::EditableText, "Carrier frequency", "Несущая частота" },
            { "horizontalSlider_3", A::Slider, "Carrier frequency", "Несущая частота" },
            // noise
            { "groupBox_2", A::CheckBox, "Add noise", "Наложение шума" },
            { "radioButton_6", A::RadioButton, "Color", "Цветной" },
            { "horizontalSlider_7", A::Slider, "band", "полоса" },
            { "horizontalSlider_6", A::Slider, "frequency", "частота" },
            { "radioButton_3", A::RadioButton, "White", "Белый" },
            { "horizontalSlider_8", A::Slider, "White", "Белый" },
            { "radioButton_22", A::RadioButton, "Broadband", "Широкополосный" },
            { "horizontalSlider", A::Slider, "Broadband", "Широкополосный" },
            // spectra shown
            { "checkBox_4", A::CheckBox, "Regular component", "Регулярной компоненты" },
            { "checkBox_3", A::CheckBox, "Noise component", "Шумовой компоненты" },
            { "checkBox_5", A::CheckBox, "Total", "Полный" },
            // filter
            { "groupBox_3", A::CheckBox, "Filter", "Фильтр" },
            { "radioButton", A::RadioButton, "Window", "Окно" },
            { "radioButton_2", A::RadioButton, "Supergaussian", "Супергаусс" },
            { "lineEdit_2", A::EditableText, "Band", "Ширина" },
            { "horizontalSlider_4", A::Slider, "Band", "Ширина" },
            { "lineEdit_3", A::EditableText, "Central frequency", "Центральная частота" },
            { "horizontalSlider_5", A::Slider, "Central frequency", "Центральная частота" },
            { "lineEdit_4", A::EditableText, "Order n", "Порядок n" },
            { "horizontalSlider_2", A::Slider, "Order n", "Порядок n" },
            // plots
            { "spinBox", A::SpinBox, "Scale", "Масштаб" },
            { "Plot_1", A::Chart, "Input signal", "Входной сигнал" },
            { "Plot_2", A::Chart, "Spectrum", "Спектр" },
            { "Plot_3", A::Chart, "Output signal", "Выходной сигнал" },
        };
    } else {
        list = {
            { "pushButton_3", A::PushButton, "Back", "Назад в меню" },
            { "pushButton_9", A::PushButton, "Load defaults", "Сброс параметров" },
        };
        if (screen == QLatin1String("image"))
            list.push_back({ "pushButton_5", A::PushButton, "Open file ...", "Открыть файл ..." });
        list.insert(list.end(),
            {
                // noise
                { "checkBox", A::CheckBox, "Broadband", "Широкополосный" },
                { "horizontalSlider", A::Slider, "Intensity", "Интенсивность" },
                { "checkBox_2", A::CheckBox, "Gaussian", "Гауссов" },
                { "horizontalSlider_2", A::Slider, "Frequency", "Частота" },
                { "horizontalSlider_3", A::Slider, "Band", "Полоса" },
                // spectrum display
                { "pushButton_8", A::CheckBox, "Noise only", "Только шум" },
                { "pushButton_7", A::CheckBox, "Color", "Цвет" },
                { "radioButton", A::RadioButton, "x1", "x1" },
                { "radioButton_2", A::RadioButton, "x2", "x2" },
                { "radioButton_3", A::RadioButton, "x4", "x4" },
                // filter
                { "checkBox_6", A::CheckBox, "Add filter", "Наложить фильтр" },
                { "horizontalSlider_4", A::Slider, "Band", "Полоса" },
                // the caption over the input, and the pictures
                { "pushButton_10", A::PushButton, "Input signal", "Исходный сигнал", AtStart },
                { "pushButton_10", A::PushButton, "Signal + noise", "Сигнал + шум", SwitchedOn },
                { "label", A::Graphic, "Input signal", "Входной сигнал" },
                { "label_2", A::Graphic, "Spectrum", "Фурье спектр" },
                { "label_3", A::Graphic, "Output signal", "Выходной сигнал" },
            });
    }
    return list;
}

std::vector<Control> controlsOf(const QString &screen, bool switchedOn)
{
    std::vector<Control> list;
    for (const Control &c : controlsOf(screen))
        if (c.when == Always || (c.when == SwitchedOn) == switchedOn)
            list.push_back(c);
    return list;
}

QString stateName(bool switchedOn)
{
    return switchedOn ? QStringLiteral("noise and filter on") : QStringLiteral("at start");
}

// The roles of things a person reads or works; containers, static texts and
// the parts of the plots are not among them.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::Graphic:
    case QAccessible::Chart:
        return true;
    default:
        return false;
    }
}

bool isHiddenTrigger(const QObject *o)
{
    const auto *button = qobject_cast<const QAbstractButton *>(o);
    return button && button->maximumSize().isNull();
}

// Every interface reachable from the window's, the way a reader walks it.
void walk(QAccessibleInterface *iface, QVector<QAccessibleInterface *> &all)
{
    if (!iface || all.size() > 10000)
        return;
    all.append(iface);
    for (int k = 0; k < iface->childCount(); ++k)
        walk(iface->child(k), all);
}

// A reader speaks words, not the spaces that pad a label in its layout.
QString spoken(const QString &text)
{
    return text.simplified();
}

// The form as the screen's handlers see it: every state a slot could change.
QStringList formState(const QWidget *screen)
{
    QStringList state;
    for (const QWidget *w : screen->findChildren<QWidget *>()) {
        QString s = w->objectName() + (w->isEnabled() ? " enabled" : " disabled")
            + (w->isVisible() ? " shown" : " hidden");
        if (auto *b = qobject_cast<const QAbstractButton *>(w))
            s += " " + b->text() + (b->isChecked() ? " checked" : "");
        if (auto *g = qobject_cast<const QGroupBox *>(w))
            s += g->isChecked() ? " checked" : "";
        if (auto *slider = qobject_cast<const QAbstractSlider *>(w))
            s += " " + QString::number(slider->value());
        if (auto *spin = qobject_cast<const QSpinBox *>(w))
            s += " " + QString::number(spin->value());
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            s += " " + edit->text();
        if (auto *combo = qobject_cast<const QComboBox *>(w))
            s += " " + QString::number(combo->currentIndex());
        state << s;
    }
    return state;
}

void noErrorBox(QWidget *)
{
    QFAIL("the screen showed its error box");
}

} // namespace

void TestAccessibility::initTestCase()
{
    // on before any window is built: the early interfaces that Qt caches
    // while a form is being built are the fault this test is after
    QAccessible::setActive(true);
    foto2dim::errorBox = noErrorBox;
}

void TestAccessibility::cleanup()
{
    // rows that only read a screen share its window
    if (QTest::currentTestFailed() || changedScreen) {
        window.reset();
        openKey.clear();
    }
    changedScreen = false;
}

// The rows of one screen and state share a window.
void TestAccessibility::open(const QString &screen, bool switchedOn)
{
    const QString key = screen + '/' + stateName(switchedOn);
    if (window && key == openKey)
        return;
    window.reset();
    openKey.clear();
    window.buildNamed(screen);
    window.stopListening();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(window.showExposed(QSize(1920, 1080)));
    if (screen == QLatin1String("authors"))
        userClick(child<QPushButton>(window.get(), "pushButton_4"));
    if (switchedOn && screen == QLatin1String("pulse")) {
        userClick(child<QGroupBox>(window.get(), "groupBox_2"));
        userClick(child<QGroupBox>(window.get(), "groupBox_3"));
        QVERIFY(child<QGroupBox>(window.get(), "groupBox_2")->isChecked());
        QVERIFY(child<QGroupBox>(window.get(), "groupBox_3")->isChecked());
    } else if (switchedOn) {
        for (const char *box : { "checkBox", "checkBox_2", "checkBox_6" }) {
            userClick(child<QCheckBox>(window.get(), box));
            QVERIFY(child<QCheckBox>(window.get(), box)->isChecked());
        }
    }
    openKey = key;
}

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    for (const QString &screen : screenNames)
        for (bool on : { false, true }) {
            if (on && !hasSwitchedOnState(screen))
                continue;
            for (const Control &c : controlsOf(screen, on)) {
                const QString row = QStringLiteral("%1, %2: %3").arg(screen, stateName(on), c.object);
                const QString name = QString::fromUtf8(isRussianEdition ? c.russian : c.english);
                QTest::newRow(qPrintable(row)) << screen << on << c.object << int(c.role) << name;
            }
        }
}

// Role, name, value, state and action of one control, each against what the
// widget itself shows.
void TestAccessibility::controls()
{
    QFETCH(QString, screen);
    QFETCH(bool, switchedOn);
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(QString, name);

    open(screen, switchedOn);
    if (QTest::currentTestFailed())
        return;
    auto *w = window->findChild<QWidget *>(object);
    QVERIFY2(w, qPrintable(object));
    QVERIFY(w->isVisible());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface && iface->isValid());

    QCOMPARE(int(iface->role()), role);

    // on Linux a combo box's name is its current item; what it is, a reader
    // takes from the label that labels it
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // (its label first, then the group box it sits in)
        const auto labels = iface->relations(QAccessible::Label);
        QVERIFY(!labels.isEmpty());
        QCOMPARE(spoken(labels.first().first->text(QAccessible::Name)), name);
        QCOMPARE(iface->text(QAccessible::Value), combo->currentText());
    } else {
        QCOMPARE(spoken(iface->text(QAccessible::Name)), name);
    }

    if (auto *slider = qobject_cast<QAbstractSlider *>(w)) {
        QAccessibleValueInterface *value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), slider->value());
        QCOMPARE(value->minimumValue().toInt(), slider->minimum());
        QCOMPARE(value->maximumValue().toInt(), slider->maximum());
    }
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        QAccessibleValueInterface *value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), spin->value());
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        QCOMPARE(iface->text(QAccessible::Value), edit->text());

    const QAccessible::State state = iface->state();
    QVERIFY(!state.invisible);
    QCOMPARE(bool(state.disabled), !w->isEnabled());
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        QCOMPARE(bool(state.checkable), button->isCheckable());
        QCOMPARE(bool(state.checked), button->isChecked());
    }
    if (auto *box = qobject_cast<QGroupBox *>(w)) {
        QVERIFY(box->isCheckable());
        QCOMPARE(bool(state.checked), box->isChecked());
    }

    // what a reader can do with a button that works
    if (w->isEnabled() && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w))) {
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        const QStringList names = actions->actionNames();
        QVERIFY2(names.contains(QAccessibleActionInterface::pressAction())
                || names.contains(QAccessibleActionInterface::toggleAction()),
            qPrintable(names.join(',')));
    }
}

void TestAccessibility::readerToggleIsAClick_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<QString>("object");
    for (const QString &screen : screenNames)
        for (bool on : { false, true }) {
            if (on && !hasSwitchedOnState(screen))
                continue;
            for (const Control &c : controlsOf(screen, on)) {
                if (c.role != QAccessible::CheckBox && c.role != QAccessible::RadioButton)
                    continue;
                const QString row = QStringLiteral("%1, %2: %3").arg(screen, stateName(on), c.object);
                QTest::newRow(qPrintable(row)) << screen << on << c.object;
            }
        }
}

// The screens act on clicked(); a reader's toggle has to click as a mouse
// does, and, like a mouse, does nothing to a control that is disabled.
void TestAccessibility::readerToggleIsAClick()
{
    QFETCH(QString, screen);
    QFETCH(bool, switchedOn);
    QFETCH(QString, object);

    open(screen, switchedOn);
    if (QTest::currentTestFailed())
        return;
    auto *w = window->findChild<QWidget *>(object);
    QVERIFY(w);
    auto *button = qobject_cast<QAbstractButton *>(w);
    auto *box = qobject_cast<QGroupBox *>(w);
    QVERIFY(button || box);
    const auto checked = [&] { return button ? button->isChecked() : box->isChecked(); };
    const bool enabled = w->isEnabled();
    const bool before = checked();
    const bool radio = qobject_cast<QRadioButton *>(w) != nullptr;
    const bool after = !enabled ? before : radio ? true : !before;

    changedScreen = enabled;
    QSignalSpy clicks(w, SIGNAL(clicked(bool)));
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(w)->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()), enabled);
    actions->doAction(QAccessibleActionInterface::toggleAction());

    QCOMPARE(clicks.count(), enabled ? 1 : 0);
    QCOMPARE(checked(), after);
}

void TestAccessibility::tree_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("switchedOn");
    for (const QString &screen : screenNames)
        for (bool on : { false, true })
            if (!on || hasSwitchedOnState(screen))
                QTest::newRow(qPrintable(screen + ", " + stateName(on))) << screen << on;
}

// The window's tree as a reader walks it: it reaches every listed control
// through the same interface that the control answers with, it holds no
// hidden trigger, and it shows no control that the list does not name.
void TestAccessibility::tree()
{
    QFETCH(QString, screen);
    QFETCH(bool, switchedOn);

    open(screen, switchedOn);
    if (QTest::currentTestFailed())
        return;
    QVector<QAccessibleInterface *> all;
    walk(QAccessible::queryAccessibleInterface(window.get()), all);

    QStringList listed;
    for (const Control &c : controlsOf(screen, switchedOn)) {
        listed << c.object;
        QAccessibleInterface *iface
            = QAccessible::queryAccessibleInterface(window->findChild<QWidget *>(c.object));
        QVERIFY2(all.contains(iface), c.object);
    }

    for (QAccessibleInterface *iface : all) {
        QObject *o = iface->object();
        const QString where = o ? o->objectName() : QStringLiteral("(no object)");
        QVERIFY2(!isHiddenTrigger(o), qPrintable(where + " is a hidden trigger in the tree"));
        if (!isControlRole(iface->role()) || iface->state().invisible)
            continue;
        QVERIFY2(
            listed.contains(where), qPrintable(where + " is a visible control that the list does not name"));
    }
}

void TestAccessibility::namingLeavesTheFormAlone_data()
{
    QTest::addColumn<QString>("screen");
    for (const QString &screen : screenNames)
        QTest::newRow(qPrintable(screen)) << screen;
}

// Naming the controls once more, the way each screen does after its form is
// built: no signal of any widget fires, so no handler runs, and no state of
// the form changes.
void TestAccessibility::namingLeavesTheFormAlone()
{
    QFETCH(QString, screen);
    open(screen, false);
    if (QTest::currentTestFailed())
        return;

    // Qwt's signals that carry its own types cannot be spied; no handler
    // listens to them
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QObject *o : window->findChildren<QObject *>()) {
        const QMetaObject *mo = o->metaObject();
        for (int m = 0; m < mo->methodCount(); ++m) {
            const QMetaMethod method = mo->method(m);
            bool spyable = method.methodType() == QMetaMethod::Signal;
            for (int p = 0; spyable && p < method.parameterCount(); ++p)
                spyable = method.parameterType(p) != QMetaType::UnknownType;
            if (spyable)
                spies.push_back(std::make_unique<QSignalSpy>(o, method));
        }
    }
    const QStringList before = formState(window.get());
    changedScreen = true;

    // every listed control by its name; a combo box by the label it has
    std::vector<AccessibleName> names;
    for (const Control &c : controlsOf(screen, false)) {
        auto *w = window->findChild<QWidget *>(c.object);
        const auto labels = QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label);
        if (qobject_cast<QComboBox *>(w) && !labels.isEmpty())
            names.emplace_back(w, qobject_cast<QWidget *>(labels.first().first->object()));
        else
            names.emplace_back(w, QString::fromUtf8(isRussianEdition ? c.russian : c.english));
    }
    exposeToScreenReaders(window.get(), names);

    for (const auto &spy : spies)
        QVERIFY2(spy->isEmpty(), spy->signal().constData());
    QCOMPARE(formState(window.get()), before);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
