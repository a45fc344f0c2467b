/*
 * Finds Qt's Chinese translation and installs it on the application, with a matching Chinese
 * default locale.
 */
#include "desktop/chinese_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace desktop {

bool installQtChineseTranslation(QCoreApplication &application)
{
    // Qt's own translations folder is tried first; the folder beside the program is the fallback.
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
    };
    auto translator = std::make_unique<QTranslator>();
    for (const QString &folder : folders) {
        if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder))
            continue;
        // Dates and sizes in the file dialog follow the same language as its words.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // The application becomes the owner, so the translator lives as long as it does; if no
        // folder loads, the unique_ptr deletes it.
        translator->setParent(&application);
        return QCoreApplication::installTranslator(translator.release());
    }
    return false;
}

} // namespace desktop
