// Dir listing, beep count, screen factors and fonts, colour conversion, the property store, timers.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/forms/Beep.h"
#include "platform/forms/Dir.h"
#include "platform/forms/PropertyStore.h"
#include "platform/forms/QtColor.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"

using namespace forms;

namespace {

// Checks small runtime services against fixed values or against the answer Qt itself gives, as for
// folder order, DPI and font families. The file helpers work on real files below a QTemporaryDir,
// which removes them when the test ends. errorNumber turns a thrown RuntimeError into a plain
// number, so refusals compare like any other result. Dir and the beep counter keep state between
// calls, so their tests begin with a new pattern or a reset. The ASSERT in writeFile leaves only
// the helper, so the calling test runs on after a failed open.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// A file that cannot be opened reads as empty, so callers must compare with non-empty content to
// tell the two apart.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns 0 when nothing is thrown. Only RuntimeError is caught; another exception type escapes
// and fails the test.
int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

// The pattern must cover the whole name. A star may stand for nothing ("**x" matches "x"), a
// question mark stands for exactly one character, and "*.*" matches even a name without a dot.
// "*ab" against "aab" needs the star to take the first "a" after a match begun there has failed.
TEST(DirTest, WildcardIgnoresLetterCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.bmp", "a.bmp", true},         {"*.bmp", "B.BMP", true}, {"*.BMP", "c.Bmp", true},
        {"*.bmp", "a.bmp.txt", false},    {"*.bmp", "abmp", false}, {"?.bmp", "a.bmp", true},
        {"?.bmp", "ab.bmp", false},       {"*", "anything", true},  {"*.*", "noext", true},
        {"a*b*c", "aXbYc", true},         {"a*b*c", "aXbY", false}, {"", "", true},
        {"笔刷*.bmp", "笔刷1.BMP", true}, {"*ab", "aab", true},     {"**x", "x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.matches)
            << c.pattern << " vs " << c.name;
}

// The listing keeps the folder's own order (what QDir gives unsorted), leaves out folders and
// hidden files, and matches without regard to letter case.
TEST(DirTest, ListsMatchingFilesInTheFolderOrder) {
    QTemporaryDir dir;
    for (const char* name : {"z.bmp", "A.BMP", "m.Bmp", "notes.txt", ".hidden.bmp"})
        writeFile(dir.filePath(name));
    // A folder whose name fits the pattern, to show that the kind of entry is checked and not just
    // the name.
    QDir(dir.path()).mkdir(QStringLiteral("sub.bmp"));

    // The order depends on the file system, so it is asked of QDir instead of being written out.
    QStringList expected;
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files, QDir::Unsorted))
        if (n.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) expected.append(n);
    // Guards against an empty expectation, which an empty listing would satisfy: z.bmp, A.BMP and
    // m.Bmp must remain.
    EXPECT_EQ(expected.size(), 3);
    EXPECT_EQ(DirList(dir.path(), QStringLiteral("*.bmp")), expected);

    // The stateful pair walks the same listing, with either separator, then keeps answering "".
    QString first = Dir(QDir::toNativeSeparators(dir.path()).replace('/', '\\') + QStringLiteral("\\*.bmp"));
    QStringList walked;
    // Dir with a pattern starts a listing and returns its first name; Dir without arguments
    // returns the next, and an empty string marks the end.
    for (QString n = first; !n.isEmpty(); n = Dir()) walked.append(n);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(Dir(), QString());

    // Without a wildcard Dir works as an existence test and returns the bare name, not the path.
    EXPECT_EQ(Dir(dir.filePath("notes.txt")), QStringLiteral("notes.txt"));
    EXPECT_EQ(Dir(dir.filePath("sub.bmp")), QString()) << "a folder is not a file";
    EXPECT_EQ(Dir(dir.path() + QStringLiteral("/")).isEmpty(), false);
    // A missing folder gives an empty result, not an error.
    EXPECT_EQ(Dir(dir.filePath("missing/*.bmp")), QString());
    EXPECT_TRUE(DirList(dir.filePath("missing"), QStringLiteral("*")).isEmpty());
}

TEST(BeepTest, Counts) {
    // The count belongs to the process and not to this test, so it has to start from a known 0.
    ResetBeepCount();
    for (int i = 0; i < 5; ++i) Beep();
    EXPECT_EQ(BeepCount(), 5);
    ResetBeepCount();
    EXPECT_EQ(BeepCount(), 0);
}

// An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel. The DPI depends on the
// platform, which is why the literal 15 is checked only at 96.
TEST(ScreenTest, TwipsFollowTheLogicalDpi) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(TwipsPerPixelX(), static_cast<float>(1440.0 / screen->logicalDotsPerInchX()));
    EXPECT_FLOAT_EQ(TwipsPerPixelY(), static_cast<float>(1440.0 / screen->logicalDotsPerInchY()));
    if (screen->logicalDotsPerInchX() == 96) {
        EXPECT_FLOAT_EQ(TwipsPerPixelX(), 15.0f);
    }
    EXPECT_FLOAT_EQ(ScreenWidthTwips(), screen->size().width() * TwipsPerPixelX());
    const float t = TwipsPerPixelX();
    EXPECT_EQ(TwipsToPixelsX(32 * t), 32);
    // At 15 twips per pixel this is 480 + 14 = 494 twips, or 32.9 pixels, which must give 32 and
    // not 33.
    EXPECT_EQ(TwipsToPixelsX(32 * t + t - 1), 32) << "pixels from twips truncate";
    EXPECT_EQ(TwipsToPixelsY(-600), 0) << "a negative size clamps at 0";
    EXPECT_DOUBLE_EQ(PixelsToTwipsY(2), 2.0 * TwipsPerPixelY());
}

TEST(ScreenTest, FontsInTheSystemOrder) {
    const QStringList fonts = ScreenFonts();
    EXPECT_FALSE(fonts.isEmpty());
    EXPECT_TRUE(fonts.contains(QStringLiteral("WenQuanYi Micro Hei")));
    // Every family the system has, once, by its plain name, in the system's order.
    QStringList expected;
    for (QString family : QFontDatabase::families()) {
        // Qt may append the foundry in brackets: "Name [Foundry]" becomes "Name". Two foundries of
        // one family then share a name, hence the duplicate check that follows.
        family.remove(QRegularExpression(QStringLiteral(" \\[[^\\]]*\\]$")));
        if (!expected.contains(family)) expected.append(family);
    }
    EXPECT_EQ(fonts, expected);
    for (const QString& f : fonts) EXPECT_FALSE(f.endsWith(QLatin1Char(']'))) << f.toStdString();
}

TEST(QtColorTest, ConvertsBothWaysAndResolvesSystemColours) {
    EXPECT_EQ(ToQColor(raster::RGB(255, 0, 128)), QColor(255, 0, 128));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), raster::RGB(1, 2, 3));
    EXPECT_EQ(FromQColor(QColor(10, 20, 30, 40)), raster::RGB(10, 20, 30)) << "alpha is dropped";
    // Hue 0 at full saturation and value is pure red; a colour held as HSV must be converted
    // before its channels are read.
    EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), raster::RGB(255, 0, 0));
    const auto btnFace = raster::SystemColorValue(raster::COLOR_BTNFACE);
    EXPECT_EQ(FromQColor(OleToQColor(btnFace)), raster::GetSysColor(raster::COLOR_BTNFACE));
    // Index 0xFF with the system flag set names no known system colour.
    EXPECT_EQ(OleToQColor(raster::kSystemColorFlag | 0xFF), QColor(0, 0, 0))
        << "an unknown system colour is black";
}

TEST(PropertyBagTest, ValueEqualToItsDefaultIsNotStored) {
    PropertyBag bag;
    // Writing compares the value with the default passed alongside it, and only a difference
    // creates an entry.
    bag.WriteProperty(QStringLiteral("Color1"), std::int32_t{0}, std::int32_t{0});
    EXPECT_FALSE(bag.contains(QStringLiteral("Color1")));
    bag.WriteProperty(QStringLiteral("Color1"), std::int32_t{0xFF}, std::int32_t{0});
    EXPECT_TRUE(bag.contains(QStringLiteral("color1"))) << "names compare without letter case";
    EXPECT_EQ(bag.ReadInt(QStringLiteral("COLOR1"), 0), 0xFF);
    // Writing the default again must delete the earlier 0xFF, or a later read would bring the old
    // value back. The double 0.0 counts as equal to the integer 0.
    bag.WriteProperty(QStringLiteral("Color1"), 0.0, std::int32_t{0});  // equal by value: removes the entry
    EXPECT_FALSE(bag.contains(QStringLiteral("Color1")));
    EXPECT_EQ(bag.ReadInt(QStringLiteral("Color1"), 42), 42) << "nothing stored reads the default";

    // False is stored here because the default is True; what matters is the difference, not
    // whether the value is zero or empty.
    bag.WriteProperty(QStringLiteral("OpenFullColorDLG"), false, true);
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("确定"), QString());
    bag.WriteProperty(QStringLiteral("Enabled"), true, true);
    // Names come back in the order and spelling they were written; Enabled equals its default and
    // is absent.
    EXPECT_EQ(bag.names(), (QStringList{"OpenFullColorDLG", "Caption"}));
    EXPECT_FALSE(bag.ReadBool(QStringLiteral("OpenFullColorDLG"), true));
}

// The kind asked for decides the conversion, whatever kind was stored.
TEST(PropertyBagTest, ReadingConvertsToTheDefaultsKind) {
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("n"), QStringLiteral("12"), QString());
    bag.WriteProperty(QStringLiteral("b"), true, false);
    bag.WriteProperty(QStringLiteral("d"), 2.5, 0.0);
    bag.WriteProperty(QStringLiteral("s"), QStringLiteral("abc"), QString());
    EXPECT_EQ(bag.ReadInt(QStringLiteral("n"), 0), 12);
    EXPECT_EQ(bag.ReadInt(QStringLiteral("b"), 0), -1) << "True reads -1";
    // 2.5 lies midway between 2 and 3 and goes to the even neighbour, 2.
    EXPECT_EQ(bag.ReadInt(QStringLiteral("d"), 0), 2) << "rounded half to even";
    EXPECT_EQ(bag.ReadString(QStringLiteral("b"), QString()), QStringLiteral("True"));
    EXPECT_TRUE(bag.ReadBool(QStringLiteral("d"), false));
    // Text that is not a number raises an error; it does not fall back to the default.
    EXPECT_EQ(errorNumber([&] { bag.ReadInt(QStringLiteral("s"), 0); }), kErrTypeMismatch);
}

TEST(PropertyBagTest, PropertyChangedReachesTheHost) {
    PropertyBag bag;
    QStringList changes;
    bag.PropertyChanged(QStringLiteral("Color1"));  // no host yet: nothing to notify, no failure
    // The notification sent before the handler was set is not replayed, so the list starts with
    // the next one.
    bag.setPropertyChangedHandler([&](const QString& name) { changes.append(name); });
    bag.PropertyChanged(QStringLiteral("Color1"));
    bag.PropertyChanged(QStringLiteral("Color2"));
    EXPECT_EQ(changes, (QStringList{"Color1", "Color2"}));
}

TEST(PropertyBagTest, SavesAndLoadsEveryKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath("form.props");
    PropertyBag bag;
    // As an unsigned value this is 0x8000000F, so the sign has to survive the trip through the
    // text file.
    bag.WriteProperty(QStringLiteral("Color1"), std::int32_t{-2147483633},
                      std::int32_t{0});  // a system colour
    bag.WriteProperty(QStringLiteral("Flat"), true, false);
    // Tabs separate the fields of the file and line ends its entries, so both, and the backslash,
    // must be escaped on saving and restored on loading.
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("a\tb\nc\\d 确定"), QString());
    // 0.1 has no exact binary form; the exact comparison below holds only if enough digits are
    // written.
    bag.WriteProperty(QStringLiteral("Ratio"), 0.1, 0.0);
    bag.save(path);

    PropertyBag loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.names(), bag.names());
    for (const QString& name : bag.names()) {
        // Reading with a string default turns each kind into text, so one comparison serves
        // integers, booleans, doubles and strings.
        const PropertyValue a = bag.ReadProperty(name, QString()), b = loaded.ReadProperty(name, QString());
        EXPECT_EQ(std::get<QString>(a), std::get<QString>(b)) << name.toStdString();
    }
    EXPECT_EQ(loaded.ReadInt(QStringLiteral("Color1"), 0), -2147483633);
    EXPECT_EQ(loaded.ReadDouble(QStringLiteral("Ratio"), 0), 0.1);
    EXPECT_EQ(loaded.ReadString(QStringLiteral("Caption"), QString()), QStringLiteral("a\tb\nc\\d 确定"));

    // Line ends written as CRLF and a name given twice (last value wins) still load.
    writeFile(path, "pelmora-properties 1\r\nWidth\ti\t5\r\nwidth\ti\t6\r\n");
    loaded.load(path);
    // Loading replaces the earlier contents instead of adding to them. The repeated name keeps its
    // first spelling, "Width", but takes the last value, 6.
    EXPECT_EQ(loaded.names(), QStringList{"Width"});
    EXPECT_EQ(loaded.ReadInt(QStringLiteral("Width"), 0), 6);
}

TEST(PropertyBagTest, BadFilesGiveErrorsAndLoseNothing) {
    QTemporaryDir dir;
    PropertyBag bag;
    // A marker entry: it must still be there after the three failed loads.
    bag.WriteProperty(QStringLiteral("Kept"), std::int32_t{7}, std::int32_t{0});

    const QString garbage = dir.filePath("garbage.props");
    writeFile(garbage, "not a store\n");
    const QString broken = dir.filePath("broken.props");
    // The header is valid and the entry is not, so the failure comes only after reading has begun;
    // load must not touch the store before the whole file has parsed.
    writeFile(broken, "pelmora-properties 1\nKept\ti\tnot-a-number\n");
    EXPECT_EQ(errorNumber([&] { bag.load(garbage); }), kErrTypeMismatch);
    EXPECT_EQ(errorNumber([&] { bag.load(broken); }), kErrTypeMismatch);
    EXPECT_EQ(errorNumber([&] { bag.load(dir.filePath("missing.props")); }), kErrFileNotFound);
    EXPECT_EQ(bag.ReadInt(QStringLiteral("Kept"), 0), 7) << "a failed load leaves the store as it was";

    // A missing folder on saving has its own error number, distinct from the missing file on
    // loading.
    EXPECT_EQ(errorNumber([&] { bag.save(dir.filePath("no/such/folder/f.props")); }), kErrPathNotFound);
    // A save that cannot replace the target leaves what is there untouched (here a folder by that name).
    const QString occupied = dir.filePath("occupied");
    QDir(dir.path()).mkdir(QStringLiteral("occupied"));
    // The file inside keeps the folder from being empty and lets the test see whether its contents
    // survived.
    writeFile(occupied + QStringLiteral("/inside"), "old");
    // Any error will do here; the number is left open.
    EXPECT_NE(errorNumber([&] { bag.save(occupied); }), 0);
    EXPECT_EQ(readFile(occupied + QStringLiteral("/inside")), QByteArray("old"));
}

TEST(TimerTest, RunsOnlyWhenEnabledWithAnInterval) {
    Timer timer;
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.isRunning()) << "Interval 0 does not run";
    // Enabled is already true, so a non-zero interval alone starts the timer.
    timer.setInterval(500);
    EXPECT_TRUE(timer.isRunning());
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    // A direct fire() calls the handler even while the timer is disabled. The event loop does not
    // run in this test, so the count of 1 comes from this call alone.
    timer.fire();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(errorNumber([&] { timer.setInterval(-1); }), 380);
    // 65536 is one more than 16 unsigned bits can hold.
    EXPECT_EQ(errorNumber([&] { timer.setInterval(65536); }), 380);
    EXPECT_EQ(timer.Interval(), 500) << "a refused interval changes nothing";
}

TEST(TimerTest, FiresFromTheEventLoop) {
    Timer timer;
    QEventLoop loop;
    int fired = 0;
    timer.OnTimer = [&] {
        // Quits on exactly the third tick, which shows that the timer repeats and is not a single
        // shot.
        if (++fired == 3) loop.quit();
    };
    timer.setInterval(1);
    // If the timer never ticks, this ends the loop after ten seconds and the count below fails the
    // test.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // never wait forever
    loop.exec();
    EXPECT_EQ(fired, 3);
}
