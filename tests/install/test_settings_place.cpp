// The settings store lands under the XDG config directory as Pelmora/quillora.conf, and a value
// put there wins over the default. Its own binary: the store's folder is read once per process.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Settings.h"

namespace {

TEST(SettingsPlaceTest, StoreUnderTheXdgConfigDirectory) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_STATE_HOME", (config.path() + "/state").toUtf8());
    Settings::Init();
    const QString file = config.path() + "/Pelmora/quillora.conf";
    EXPECT_EQ(QSettings().fileName().toStdString(), file.toStdString());
    EXPECT_EQ(Settings::LinkAddress(Settings::Link::Feedback),
              Settings::DefaultLinkAddress(Settings::Link::Feedback));
    EXPECT_EQ(Settings::DraftFile().toStdString(),
              (config.path() + "/state/Pelmora/quillora/autosave.bmp").toStdString());
    {
        QSettings store;
        store.setValue(Settings::LinkKey(Settings::Link::Feedback), "https://forum.example.net/");
        store.setValue("draft/file", "/srv/drafts/d.bmp");
    }
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Settings::LinkAddress(Settings::Link::Feedback).toStdString(), "https://forum.example.net/");
    EXPECT_EQ(Settings::DraftFile().toStdString(), "/srv/drafts/d.bmp");
}

}  // namespace
