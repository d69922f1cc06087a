// The command line of quillora, read with QCommandLineParser.
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

#include "app/Settings.h"

#ifndef PELMORA_VERSION
#error "PELMORA_VERSION must be defined by the build"
#endif

namespace CommandLine {
namespace {

// The parser with the program's options; the help and version options are Qt's own, so they read
// as in every other Qt program (-h, --help, -v, --version).
struct Options {
    QCommandLineParser parser;
    Options() {
        // The name and version are set first because the parser's own version output, which
        // process() in ShowAllHelp can reach, reads them from QCoreApplication.
        ApplyVersion();
        parser.setApplicationDescription(QStringLiteral("Pelmora2012 画图程序"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addPositionalArgument(QStringLiteral("文件"),
                                     QStringLiteral("启动时打开的图片(BMP、JPEG、GIF、ICO、CUR、WMF、EMF)"),
                                     QStringLiteral("[文件]"));
    }
};

// Turns a line into either a file or an error, never both: each failing test returns before
// request.file is filled. The parser stays with the caller, so ReadStartUp can still ask it which
// options were set.
Request check(QCommandLineParser& parser, const QStringList& arguments, const QString& currentFolder) {
    Request request;
    // parse() just records a problem, where process() would print and exit; the caller decides
    // what to show.
    if (!parser.parse(arguments)) {
        request.error = parser.errorText();
        return request;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        request.error = QStringLiteral("只能打开一个文件。");
        return request;
    }
    // An empty argument needs its own test, since absoluteFilePath("") gives the folder itself and
    // the folder would then pass for the picture.
    if (files.size() == 1 && files.front().isEmpty()) {
        request.error = QStringLiteral("文件名是空的。");
        return request;
    }
    // With currentFolder /home/u/p, "../a/x.bmp" becomes /home/u/a/x.bmp; an absolute argument
    // ignores the folder.
    if (files.size() == 1)
        request.file = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(files.front()));
    return request;
}

}  // namespace

void ApplyVersion() {
    // Init supplies the application name that VersionText puts before the version. Both setters
    // are static, so no application object is needed yet.
    Settings::Init();
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
}

QString VersionText() {
    ApplyVersion();
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

Request Parse(const QStringList& arguments, const QString& currentFolder) {
    Options options;
    return check(options.parser, arguments, currentFolder);
}

// Filters in one pass, keeping the order: {"quillora", "-platform", "offscreen", "a.bmp"} becomes
// {"quillora", "a.bmp"}. Options it does not know are kept, so that the parser can report them.
QStringList WithoutWindowSystemOptions(const QStringList& arguments) {
    // Qt's options that take the next argument as their value, and those that stand alone.
    static const QStringList withValue = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "geometry",
                                          "qwindowtitle",
                                          "title",
                                          "qwindowicon",
                                          "icon",
                                          "session",
                                          "display",
                                          "name",
                                          "visual",
                                          "style",
                                          "stylesheet"};
    static const QStringList alone = {"reverse",     "sync",   "nograb", "dograb",
                                      "widgetcount", "qdevel", "qdebug", "testability"};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program name at index 0 stays whatever it looks like, because the parser skips the
        // first entry. "--" stays because it tells the parser that options end there.
        if (i == 0 || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--")) {
            kept << argument;
            continue;
        }
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // The "=" forms carry their value in the same argument, so "-style=fusion" drops one entry
        // and the next argument is still examined.
        if (alone.contains(name) || name.startsWith(QLatin1String("style=")) ||
            name.startsWith(QLatin1String("stylesheet=")))
            continue;
        // Stepping i here and again in the loop header passes over option and value. When the
        // option comes last, the extra step just ends the loop.
        if (withValue.contains(name)) {
            ++i;  // its value, when there is one
            continue;
        }
        kept << argument;
    }
    return kept;
}

StartUp ReadBeforeWindowSystem(int& argc, char** argv) {
    // A QCoreApplication leaves the window-system options in its list, unlike a QApplication, so
    // they are filtered out before the parser can reject them as unknown.
    QCoreApplication reader(argc, argv);
    return ReadStartUp(WithoutWindowSystemOptions(reader.arguments()));
}

void ShowAllHelp(const QCoreApplication& app) {
    Options options;
    options.parser.process(app);  // --help-all prints and exits
    // Keeps the [[noreturn]] promise should process() come back, as it does when the line asks for
    // neither help nor version.
    std::exit(0);
}

StartUp ReadStartUp(const QStringList& arguments) {
    Options options;
    // Errors are answered before any option: "--help a.bmp b.bmp" names two files, so it ends with
    // status 1 and not with the plain help.
    const Request request = check(options.parser, arguments, QDir::currentPath());
    if (!request.error.isEmpty()) {
        // A malformed line: the error, then the usage, on standard error.
        std::fprintf(stderr, "%s\n\n%s", qPrintable(request.error), qPrintable(options.parser.helpText()));
        return StartUp{QString(), 1};
    }
    // --help-all also lists Qt's own options, which only Qt's handling prints (it ends the process).
    if (options.parser.isSet(QStringLiteral("help-all"))) return StartUp{QString(), -1, true};
    // Help is tested before version, so a line with both prints the help.
    if (options.parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(options.parser.helpText()), stdout);
        return StartUp{QString(), 0};
    }
    if (options.parser.isSet(QStringLiteral("version"))) {
        std::printf("%s\n", qPrintable(VersionText()));
        return StartUp{QString(), 0};
    }
    // Exit code -1 lets the start-up go on, with an empty file when none was named.
    return StartUp{request.file, -1};
}

}  // namespace CommandLine
