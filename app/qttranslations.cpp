#include "app/qttranslations.h"

#include "common/edition.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Answers only for Qt's own classes, whose contexts all begin with "Q"
// (QFileDialog, QPlatformTheme, QWidgetTextControl, ...): the screens'
// texts (contexts MainWindow, foto2dim, Figure, ...) are never looked up,
// so a word that Qt's catalogue happens to hold cannot change them.
class QtTextsTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(
        const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (!context || context[0] != 'Q')
            return QString();
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

} // namespace

void translateQtTexts()
{
    if (!isRussianEdition)
        return;
    auto *translator = new QtTextsTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
