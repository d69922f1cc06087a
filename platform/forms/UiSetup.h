// What every program on this runtime needs once at start-up, before its first window: Qt's own
// Chinese translation (standard buttons and the file and colour dialogs read 确定, 取消, ...) and a
// UI font that covers Chinese.
#pragma once
#include <QString>

class QApplication;

namespace forms {

struct RuntimeUiReport {
    bool translationLoaded = false;  // qtbase_zh_CN was found and installed
    QString uiFont;                  // the family the application font uses afterwards
};

// Installs the qtbase_zh_CN translation from Qt's translations folder (the translator is owned by
// `app`) and, unless the current application font already covers Chinese, sets the UI font to
// "WenQuanYi Micro Hei" when installed (keeping the point size). Safe to call more than once:
// later calls change nothing.
RuntimeUiReport InstallRuntimeUi(QApplication& app);

// Whether `family` has glyphs for the common Chinese characters of the user interface.
bool FontCoversChinese(const QString& family);

}  // namespace forms
