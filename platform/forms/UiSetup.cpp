// Start-up set-up of every program on this runtime: Qt's Chinese translation and a Chinese UI font.
#include "platform/forms/UiSetup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {
namespace {

const char kInstalledProperty[] = "pelmoraRuntimeUi";
const char kChineseFont[] = "WenQuanYi Micro Hei";

}  // namespace

bool FontCoversChinese(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

RuntimeUiReport InstallRuntimeUi(QApplication& app) {
    RuntimeUiReport report;
    const QVariant done = app.property(kInstalledProperty);
    if (!done.isValid()) {
        // The whole user interface is Chinese: Qt's standard texts and its locale-dependent widgets too.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        auto* translator = new QTranslator(&app);
        const bool loaded = translator->load(QStringLiteral("qtbase_zh_CN"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (loaded)
            app.installTranslator(translator);
        else
            delete translator;
        const QString current = QFontInfo(app.font()).family();
        if (!FontCoversChinese(current) && QFontDatabase::families().contains(QLatin1String(kChineseFont))) {
            QFont font = app.font();
            font.setFamilies({QString::fromLatin1(kChineseFont)});
            app.setFont(font);
        }
        app.setProperty(kInstalledProperty, loaded);
    }
    report.translationLoaded = app.property(kInstalledProperty).toBool();
    report.uiFont = QFontInfo(app.font()).family();
    return report;
}

}  // namespace forms
