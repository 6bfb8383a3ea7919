#include "app/qttranslations.h"
#include "common/edition.h"
#include "tests/support/screens.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Qt's own texts in the edition's language: Russian in the Russian edition
// (from the system's translations of Qt), English in the English one, while
// every text of the program's own screens stays as it was written.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtTexts();
    void ownTextsUntouched();

private:
    QMap<QString, QStringList> textsBefore;
};

namespace {

const QStringList screens { "start", "pulse", "beam", "image" };

// Every word a screen shows or gives a screen reader, in a fixed order.
QStringList textsOf(QWidget *window)
{
    QStringList texts { window->windowTitle() };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const QString name = w->objectName() + QLatin1String(": ");
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << name + label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << name + button->text();
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            texts << name + box->title();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << name + combo->itemText(i);
        texts << name + w->accessibleName() + QLatin1Char('|') + w->toolTip();
        for (QAction *action : w->actions())
            texts << name + action->text();
    }
    return texts;
}

QStringList dialogButtons(QFileDialog::AcceptMode mode)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    QStringList texts;
    for (QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        texts << button->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

} // namespace

void TestQtTranslations::initTestCase()
{
    for (const QString &name : screens) {
        const std::unique_ptr<QMainWindow> window = makeScreen(name);
        textsBefore[name] = textsOf(window.get());
    }
    translateQtTexts();
}

void TestQtTranslations::qtTexts()
{
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString undo = menu->actions().first()->text().remove(QLatin1Char('&'));
    if (isRussianEdition) {
        QCOMPARE(dialogButtons(QFileDialog::AcceptOpen), (QStringList { "Открыть", "Отмена" }));
        QCOMPARE(dialogButtons(QFileDialog::AcceptSave), (QStringList { "Отмена", "Сохранить" }));
        QVERIFY2(undo.startsWith(QStringLiteral("Отменить")), qPrintable(undo));
    } else {
        QCOMPARE(dialogButtons(QFileDialog::AcceptOpen), (QStringList { "Cancel", "Open" }));
        QCOMPARE(dialogButtons(QFileDialog::AcceptSave), (QStringList { "Cancel", "Save" }));
        QVERIFY2(undo.startsWith(QStringLiteral("Undo")), qPrintable(undo));
    }
}

void TestQtTranslations::ownTextsUntouched()
{
    for (const QString &name : screens) {
        const std::unique_ptr<QMainWindow> window = makeScreen(name);
        QCOMPARE(textsOf(window.get()), textsBefore[name]);
    }
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
