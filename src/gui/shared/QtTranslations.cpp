/*
 * Makes the program's locale the default and installs Qt's own translation catalogue for it. When
 * loading or installing fails, it warns and returns null.
 */
#include "gui/shared/QtTranslations.h"

#include "core/app/ProgramLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brevanto {

QTranslator* InstallQtTranslations(QCoreApplication& app)
{
    QLocale::setDefault(ProgramLocale());
    auto* translator = new QTranslator(&app);
    if (!translator->load(ProgramLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Deleting also removes it from app's children, which would otherwise keep an unused
        // translator.
        delete translator;
        qWarning("Qt's Russian texts (qtbase_ru) were not found; its own texts stay in English");
        return nullptr;
    }
    return translator;
}

} // namespace brevanto
