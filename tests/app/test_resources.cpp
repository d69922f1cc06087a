// The pictures quillora ships: they are exactly what resources/generator draws, the brushes hold
// nothing but black ink and the magenta key (any other colour would be stamped as it is), and every
// tool icon is a 16 x 16 picture on magenta, with a 32 x 32 version beside it.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kResources = QStringLiteral(PELMORA_RESOURCES_DIR);

// Sorted by name so that the lists of two folders can be compared element by element; a folder
// that does not exist gives an empty list.
QStringList Bitmaps(const QString& folder) {
    return QDir(folder).entryList({"*.bmp", "*.png"}, QDir::Files, QDir::Name);
}

TEST(Resources, CommittedPicturesAreTheGeneratorsOutput) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess gen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The generator inherits the test's environment with only the platform plugin replaced, so it
    // can run where there is no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    gen.setProcessEnvironment(env);
    gen.start(QStringLiteral(PELMORA_RESOURCE_GENERATOR), {out.path()});
    // This is false on a timeout and also when the program could not be started, so a missing
    // generator ends the test here.
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    for (const char* sub : {"icons", "Data/brushs", "Data/pattens"}) {
        const QStringList made = Bitmaps(out.path() + "/" + sub);
        // The names are compared first because the loop below runs over the generated names alone
        // and would not notice an extra committed picture.
        EXPECT_EQ(made, Bitmaps(kResources + "/" + sub)) << sub;
        for (const QString& name : made) {
            QFile a(out.path() + "/" + sub + "/" + name), b(kResources + "/" + sub + "/" + name);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
            // Whole files are compared, headers included. The == inside EXPECT_TRUE keeps gtest
            // from printing the bytes of both files on a mismatch.
            EXPECT_TRUE(a.readAll() == b.readAll())
                << sub << "/" << name.toStdString() << " differs: rerun the generator";
        }
    }
}

TEST(Resources, BrushesAreBlackInkOnMagentaAndIconsAre16x16) {
    const QStringList brushes = Bitmaps(kResources + "/Data/brushs");
    // The lower bound also keeps the loop below from passing over an empty folder.
    EXPECT_GE(brushes.size(), 8);
    EXPECT_GE(Bitmaps(kResources + "/Data/pattens").size(), 8);
    for (const QString& name : brushes) {
        const QImage image(kResources + "/Data/brushs/" + name);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The mask drops alpha: opaque magenta, 0xFFFF00FF, becomes 0xFF00FF.
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(p == 0x000000 || p == 0xFF00FF)
                    << name.toStdString() << " pixel (" << x << ", " << y << ") is " << std::hex << p;
                ink += p == 0;
            }
        EXPECT_GT(ink, 0) << name.toStdString();
    }
    for (int i = 0; i < 22; ++i) {
        // The number is padded to two digits: i = 7 gives "/icons/tool07.bmp".
        const QString name = QStringLiteral("/icons/tool%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
        const QImage icon(kResources + name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_EQ(icon.size(), QSize(16, 16)) << name.toStdString();
        EXPECT_EQ(icon.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu) << name.toStdString();
    }
}

TEST(Resources, EveryToolIconHasA32x32VersionOnMagenta) {
    for (int i = 0; i < 22; ++i) {
        const QString name = QStringLiteral("/icons/tool%1@2x.bmp").arg(i, 2, 10, QLatin1Char('0'));
        const QImage icon(kResources + name);
        ASSERT_FALSE(icon.isNull()) << name.toStdString();
        EXPECT_EQ(icon.size(), QSize(32, 32)) << name.toStdString();
        EXPECT_EQ(icon.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu) << name.toStdString();
    }
}

}  // namespace
