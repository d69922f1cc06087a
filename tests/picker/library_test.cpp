// The library as hosts see it: exactly four exports, registration and unregistration through
// zandrel-regsvr leaving the rest of the registry as it was, creation by ProgID in a fresh process
// (zandrel-host --check), and the separation from the paint program.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picker/Guids.h"
#include "platform/com/Registry.h"
#include "platform/com/Server.h"
#include "platform/com/TypeLibrary.h"

namespace {

// Tests the built library mostly from outside: shell commands run the tools, and their exit status
// and text are compared with what is expected. The fixture gives a test its own temporary folder
// and puts the registry path into the environment, which the child processes inherit, so a
// registration touches only that folder. The registry tests typically follow one path: prepare a
// file, register, look at the result, unregister, and compare the bytes with the starting text.
// The remaining tests inspect symbols and dependencies, load the library into this process, or
// read its type description, and need no registry.
struct Outcome {
    int status;
    std::string out;
};

// Runs a shell command (stderr joined to stdout) and returns its exit status and output.
Outcome run(const std::string& command) {
    // -1 cannot be a real exit status (0 to 255), so it marks a command that could not be started
    // or whose shell died from a signal.
    Outcome r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the shell to end and yields its wait status. For a pipeline that is the
    // status of the last command: with "nm | awk | sort" it is sort's, which is why callers also
    // compare the text.
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A file that is missing or unreadable gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An Xvfb of our own, stopped by its pid. The server picks a free display number itself
// (-displayfd), so two servers started at the same moment never take the same one.
class XServer {
  public:
    XServer() { start(); }
    // The pid test matters: after a failed start m_pid is still -1, and kill with -1 would signal
    // every process this user may signal. Waiting afterwards reaps the child, so no zombie stays
    // behind.
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool running() const { return m_pid > 0; }
    const std::string& display() const { return m_display; }

  private:
    // Blocks until Xvfb has written its display number into the pipe or has gone. On a failure
    // m_pid and m_display keep their initial values, and running() answers false.
    void start() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // The write end has no close-on-exec flag, so it stays open across execlp under the
            // same number, which Xvfb receives as text.
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                   "tcp", nullptr);
            // Reached only if Xvfb could not be executed. _exit skips the exit handlers and stdio
            // buffers copied from the test process; ending also closes the write end, so the
            // parent reads end of file and gets an empty number.
            _exit(127);
        }
        // The parent has to give up its own copy of the write end. Otherwise the read below would
        // never see end of file when Xvfb dies without writing, and the test would hang.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        // The number and its newline may come in separate writes: read up to the newline.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        // Set only once a number has arrived, so running() also means that display() is usable. A
        // number of 99 becomes ":99".
        m_pid = pid;
        m_display = ":" + number;
    }
    pid_t m_pid = -1;
    std::string m_display;
};

class Library : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/zandrel-lib-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Only the path is chosen here; the file does not exist until a test or a tool writes it.
        registry = dir + "/registry.reg";
        setenv(com::kRegistryEnv, registry.c_str(), 1);
        // Lets the host run without a display. A test that wants a real one overrides this in
        // front of its own command.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override {
        unsetenv(com::kRegistryEnv);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot break the
        // teardown.
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir, registry;
};

}  // namespace

TEST(LibraryExports, ExactlyTheFourEntryPoints) {
    // The third column of nm's output is the symbol name. Sorting makes the order fixed, so one
    // extra or missing export changes the compared text.
    const Outcome nm =
        run(std::string("nm -D --defined-only ") + ZANDREL_LIBRARY + " | awk '{print $3}' | sort");
    ASSERT_EQ(nm.status, 0) << nm.out;
    EXPECT_EQ(nm.out, "DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer\n");
}

TEST_F(Library, RegisterCreateCallUnregisterRoundTrip) {
    // Somebody else's entries, which must come through untouched.
    {
        // The foreign entries sit under the same parents that registration uses: a ProgID at the
        // root, a class under CLSID and an interface under Interface. Unregistration therefore has
        // to remove single keys and not whole parents.
        com::Registry reg(registry);
        reg.setValue("HKEY_CLASSES_ROOT\\other.Thing\\CLSID", "",
                     com::RegValue::String("{00000000-0000-0000-0000-0000000000AB}"));
        reg.setValue("HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-0000000000AB}\\InprocServer32", "",
                     com::RegValue::String("/opt/other.so"));
        reg.setValue("HKEY_CLASSES_ROOT\\Interface\\{00000000-0000-0000-0000-0000000000AC}", "",
                     com::RegValue::String("IOther"));
        reg.save();
    }
    // Taken after save(), so the baseline is the text as the Registry class itself writes it.
    const std::string before = readFile(registry);

    const Outcome reg = run(std::string(ZANDREL_REGSVR) + " " + ZANDREL_LIBRARY);
    ASSERT_EQ(reg.status, 0) << reg.out;
    {
        com::Registry r(registry);
        r.load();
        const auto clsid = r.stringValue("HKEY_CLASSES_ROOT\\zandrel.ColorPick\\CLSID", "");
        ASSERT_TRUE(clsid);
        const std::string key = "HKEY_CLASSES_ROOT\\CLSID\\" + *clsid;
        // The registered path must be absolute and free of links, however ZANDREL_LIBRARY is
        // spelled, because a host may start in any folder.
        EXPECT_EQ(r.stringValue(key + "\\InprocServer32", ""),
                  std::filesystem::canonical(ZANDREL_LIBRARY).string());
        EXPECT_EQ(r.stringValue(key + "\\MiscStatus\\1", ""), "131473");
        EXPECT_TRUE(r.keyExists(key + "\\Control"));
        EXPECT_NE(r.stringValue(key + "\\ToolboxBitmap32", "")->find(", 30000"), std::string::npos);
        const auto libid = r.stringValue(key + "\\TypeLib", "");
        ASSERT_TRUE(libid);
        EXPECT_EQ(r.stringValue("HKEY_CLASSES_ROOT\\TypeLib\\" + *libid + "\\8.0", ""), "zandrel");
        EXPECT_TRUE(r.keyExists("HKEY_CLASSES_ROOT\\TypeLib\\" + *libid + "\\8.0\\0"));
        int interfaces = 0;
        // The foreign IOther is visited too but adds 0; the property and the event interface add 1
        // each, which gives 2.
        for (const auto& iid : r.subKeys("HKEY_CLASSES_ROOT\\Interface")) {
            const auto name = r.stringValue("HKEY_CLASSES_ROOT\\Interface\\" + iid, "");
            interfaces += name == "_ColorPick" || name == "__ColorPick";
        }
        EXPECT_EQ(interfaces, 2);
    }

    // A fresh process that knows only the ProgID.
    const Outcome host = run(std::string(ZANDREL_HOST) + " --check --properties " + dir + "/props.txt");
    ASSERT_EQ(host.status, 0) << host.out;
    const std::string& o = host.out;
    // find gives npos, the largest value, for a missing text, and that would distort the order
    // comparisons. Both event lines are therefore asserted to exist before their positions are
    // compared.
    const auto pos = [&](const char* s) { return o.find(s); };
    EXPECT_NE(pos("Color=&H000000FF& Text=\"hello\" Enabled=True"), std::string::npos) << o;
    ASSERT_NE(pos("event DropDown"), std::string::npos) << o;
    ASSERT_NE(pos("event Click"), std::string::npos) << o;
    EXPECT_LT(pos("event DropDown"), pos("event Click"));
    // The chosen colour is written through Color, which notifies the host, before Click.
    const auto chosen = o.find("property changed: Color", pos("event DropDown"));
    // The search for the notification began at DropDown, so one caused by setting the initial
    // properties is not taken for it. If there is none, npos is not less than Click's position and
    // the check fails.
    EXPECT_LT(chosen, pos("event Click")) << o;
    EXPECT_GT(pos("Color=&H00FF0000& Text=\"hello\""), pos("event Click")) << o;         // swatch 9: blue
    EXPECT_NE(pos("Color=&H00FFFFFF& Text=\"\" Enabled=True"), std::string::npos) << o;  // a new instance
    // If the line appeared only once, the searches from the end and from the start would meet at
    // the same place. Different positions mean it was printed again later.
    EXPECT_NE(o.rfind("Color=&H00FF0000& Text=\"hello\" Enabled=True"),
              pos("Color=&H00FF0000& Text=\"hello\""))
        << "the reloaded instance shows the saved properties\n"
        << o;
    EXPECT_NE(pos("unloaded 1 libraries"), std::string::npos) << o;
    // The colour is stored in decimal: &H00FF0000& is 255 * 65536 = 16711680, the blue chosen in
    // the panel.
    EXPECT_EQ(readFile(dir + "/props.txt"), "Color=I4:16711680\nText=BStr:hello\n");

    const Outcome unreg = run(std::string(ZANDREL_REGSVR) + " /u " + ZANDREL_LIBRARY);
    ASSERT_EQ(unreg.status, 0) << unreg.out;
    EXPECT_EQ(readFile(registry), before);

    // Without registration the host cannot create the control, and says so.
    const Outcome unregistered = run(std::string(ZANDREL_HOST) + " --check --properties " + dir + "/p2.txt");
    EXPECT_EQ(unregistered.status, 1);
    // 0x80040154 is COM's standard code for a class that is not registered.
    EXPECT_NE(unregistered.out.find("cannot create zandrel.ColorPick: 0x80040154"), std::string::npos)
        << unregistered.out;
}

TEST_F(Library, EmptyRegistryComesBackEmpty) {
    ASSERT_EQ(run(std::string(ZANDREL_REGSVR) + " " + ZANDREL_LIBRARY).status, 0);
    ASSERT_EQ(run(std::string(ZANDREL_REGSVR) + " /u " + ZANDREL_LIBRARY).status, 0);
    // The file stays after the last entry is gone, holding only its header line.
    EXPECT_EQ(readFile(registry), "# Pelmora registry\n");
}

TEST_F(Library, MalformedRegistryIsRefusedAndKept) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back and before the tool opens it.
    std::ofstream(registry) << "[HKEY_CLASSES_ROOT]\nnot a value line\n";
    const std::string before = readFile(registry);
    const Outcome reg = run(std::string(ZANDREL_REGSVR) + " " + ZANDREL_LIBRARY);
    EXPECT_EQ(reg.status, 1);
    EXPECT_NE(reg.out.find("DllRegisterServer failed"), std::string::npos) << reg.out;
    EXPECT_EQ(readFile(registry), before);
    // Exit status 2 stands for a call without a path, 1 for a library that could not be loaded or
    // registered.
    EXPECT_EQ(run(std::string(ZANDREL_REGSVR)).status, 2);
    EXPECT_EQ(run(std::string(ZANDREL_REGSVR) + " " + dir + "/missing.so").status, 1);
}

TEST_F(Library, HostOnARealXServerPlacesThePanelUnderTheCombo) {
    XServer x;
    if (!x.running()) GTEST_SKIP() << "no Xvfb could be started";
    ASSERT_EQ(run(std::string(ZANDREL_REGSVR) + " " + ZANDREL_LIBRARY).status, 0);
    // The xcb platform brings in the system's D-Bus library, whose own allocations a sanitizer build
    // would report; they are not ours.
    std::ofstream(dir + "/lsan.supp") << "leak:libdbus-1.so\n";
    // Assignments in front of the command hold for this one process and override the offscreen
    // platform set by the fixture.
    const Outcome host =
        run("LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp DISPLAY=" + x.display() +
            " QT_QPA_PLATFORM=xcb " + ZANDREL_HOST + " --check --properties " + dir + "/props.txt");
    ASSERT_EQ(host.status, 0) << host.out;
    const auto at = host.out.find("panel at ");
    ASSERT_NE(at, std::string::npos) << host.out;
    int px = 0, py = 0, w = 0, h = 0, cx = -1, cy = -1;
    // All six numbers must be read before any is compared; the differing start values, 0 for the
    // panel and -1 for the combo, keep unread ones from matching.
    ASSERT_EQ(std::sscanf(host.out.c_str() + at, "panel at %d,%d %dx%d; combo bottom-left at %d,%d", &px, &py,
                          &w, &h, &cx, &cy),
              6)
        << host.out;
    EXPECT_EQ(px, cx);  // aligned with the combo's left edge
    EXPECT_EQ(py, cy);  // touching its lower edge
    EXPECT_EQ(w, 145);
    EXPECT_EQ(h, 98);
    EXPECT_NE(host.out.find("Color=&H00FF0000& Text=\"hello\" Enabled=True"), std::string::npos) << host.out;
    EXPECT_EQ(run(std::string(ZANDREL_REGSVR) + " /u " + ZANDREL_LIBRARY).status, 0);
}

TEST(LibraryLinks, NothingCrossesBetweenTheDeliverables) {
    const Outcome deps = run(std::string("ldd ") + ZANDREL_LIBRARY);
    ASSERT_EQ(deps.status, 0) << deps.out;
    EXPECT_EQ(deps.out.find("quillora"), std::string::npos) << deps.out;
    // The library carries no code of the paint program's layers above platform/.
    const Outcome syms =
        run(std::string("nm -C ") + ZANDREL_LIBRARY + " | grep -cE ' (Bitmap|ImageTools|Tools)::|frmmain'");
    // Only the text is checked, since grep -c prints 0 but exits with status 1 when nothing
    // matches. The space before the class names ties the match to the start of a demangled name,
    // so a nested name such as zandrel::Tools:: would not count.
    EXPECT_EQ(syms.out, "0\n") << "paint-program symbols inside libzandrel.so";
    // The checks on the library have already run by now; only the opposite direction needs the
    // other program.
    if (access(QUILLORA_BINARY, X_OK) != 0) GTEST_SKIP() << "quillora is not built in this tree";
    const Outcome q = run(std::string("ldd ") + QUILLORA_BINARY);
    EXPECT_EQ(q.out.find("zandrel"), std::string::npos) << q.out;
    const Outcome qs = run(std::string("nm -C ") + QUILLORA_BINARY + " | grep -c 'zandrel::'");
    EXPECT_EQ(qs.out, "0\n");
}

TEST(LibraryCreation, WithoutAnApplicationObjectFailsWithACode) {
    // This process has no QApplication: creating the control must fail cleanly, not abort.
    void* lib = dlopen(ZANDREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto getClassObject = reinterpret_cast<com::DllGetClassObjectFn>(dlsym(lib, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    const com::CLSID clsid = com::GuidFromLiteral("{A7D2E915-3C48-4B0F-8E61-2F9B7C5D0A34}");
    com::ComPtr<com::IClassFactory> factory;
    // Getting the factory succeeds without an application object; the refusal comes only from
    // CreateInstance.
    ASSERT_EQ(getClassObject(&clsid, &com::IID_IClassFactory, factory.put()), com::S_OK);
    com::ComPtr<com::IUnknown> obj;
    const com::HRESULT hr = factory->CreateInstance(nullptr, com::IID_IUnknown, obj.put());
    EXPECT_EQ(hr, com::CO_E_NOTINITIALIZED);
    EXPECT_FALSE(obj);
    EXPECT_NE(com::HResultDescription(hr).find("QApplication"), std::string::npos)
        << com::HResultDescription(hr);
    // The factory reference goes first, because S_OK below means that nothing from the library is
    // in use. It also shows that the failed creation left no object counted.
    factory.reset();
    EXPECT_EQ(reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(lib, "DllCanUnloadNow"))(), com::S_OK);
}

namespace {
// Deliberately not in the form a plain rewrite would give: zz stands before aa, comments lie
// between keys, and CLSID and Interface are empty. Registration fills those two parents, yet they
// must remain, empty again, after the removal.
const char kHandWrittenRegistry[] =
    "# kept by hand\n"
    "[HKEY_CLASSES_ROOT\\zz.Other]\n"
    "@=\"other\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\CLSID]\n"
    "[HKEY_CLASSES_ROOT\\Interface]\n"
    "# empty keys above, and this comment, stay\n"
    "[HKEY_CLASSES_ROOT\\aa.Thing\\CLSID]\n"
    "@=\"{00000000-0000-0000-0000-0000000000AB}\"\n";
}  // namespace

TEST_F(Library, HandWrittenRegistryComesBackByteForByte) {
    // Written through a symbolic link to a file of mode 600.
    const std::string target = dir + "/real.reg";
    std::ofstream(target) << kHandWrittenRegistry;
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), registry.c_str()), 0);
    const Outcome reg = run(std::string(ZANDREL_REGSVR) + " " + ZANDREL_LIBRARY);
    ASSERT_EQ(reg.status, 0) << reg.out;
    EXPECT_NE(readFile(target).find("zandrel.ColorPick"), std::string::npos)
        << "the link's target was not written";
    struct stat st;
    // lstat looks at the link itself, while stat further down follows it to the target. Saving by
    // renaming a new file over the registry path would turn the link into a regular file and fail
    // here.
    ASSERT_EQ(lstat(registry.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions to
    // compare with 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const Outcome unreg = run(std::string(ZANDREL_REGSVR) + " /u " + ZANDREL_LIBRARY);
    ASSERT_EQ(unreg.status, 0) << unreg.out;
    EXPECT_EQ(readFile(target), kHandWrittenRegistry);
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Unregistering again finds nothing, says so, and writes nothing.
    ASSERT_EQ(chmod(target.c_str(), 0400), 0);
    // The target is read-only now, so for an ordinary user an attempt to write it would be
    // refused.
    const Outcome again = run(std::string(ZANDREL_REGSVR) + " /u " + ZANDREL_LIBRARY);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("nothing to remove"), std::string::npos) << again.out;
}

TEST_F(Library, UnregisteringWithoutARegistryCreatesNothing) {
    registry = dir + "/missing/registry.reg";
    // The variable still holds the path from SetUp; changing the member alone would not reach the
    // child process.
    setenv(com::kRegistryEnv, registry.c_str(), 1);
    const Outcome unreg = run(std::string(ZANDREL_REGSVR) + " /u " + ZANDREL_LIBRARY);
    EXPECT_EQ(unreg.status, 0) << unreg.out;
    EXPECT_NE(unreg.out.find("nothing to remove"), std::string::npos) << unreg.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing")) << "unregistering created the registry's folder";
}

TEST_F(Library, UnregisteringALibraryThatIsGoneRemovesItsEntries) {
    std::ofstream(registry) << kHandWrittenRegistry;
    std::filesystem::create_directory(dir + "/copy");
    const std::string copy = dir + "/copy/libzandrel.so";
    std::filesystem::copy_file(ZANDREL_LIBRARY, copy);
    ASSERT_EQ(run(std::string(ZANDREL_REGSVR) + " " + copy).status, 0);
    std::filesystem::remove(copy);
    // The library is registered by its absolute path but named here relative to another folder,
    // and the file no longer exists. The entries must be found from the path alone, without
    // loading the library.
    const Outcome unreg = run("cd " + dir + " && " + ZANDREL_REGSVR + " /u copy/libzandrel.so");
    EXPECT_EQ(unreg.status, 0) << unreg.out;
    EXPECT_EQ(readFile(registry), kHandWrittenRegistry) << unreg.out;
    const Outcome again = run(std::string(ZANDREL_REGSVR) + " /u " + copy);
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("nothing to remove"), std::string::npos) << again.out;
}

TEST_F(Library, MalformedRegistryIsReportedWithLineAndReason) {
    std::ofstream(registry) << "# fine\n[HKEY_CLASSES_ROOT]\n\"x\"=dword:12\n";
    const Outcome reg = run(std::string(ZANDREL_REGSVR) + " " + ZANDREL_LIBRARY);
    EXPECT_EQ(reg.status, 1);
    EXPECT_NE(reg.out.find(registry + ":3: a dword needs exactly 8 hexadecimal digits"), std::string::npos)
        << reg.out;
}

TEST(LibraryTools, ToolsAnswerHelp) {
    struct Case {
        const char* tool;
        const char* usage;
    } cases[] = {{ZANDREL_REGSVR, "usage: zandrel-regsvr [/u] PATH\n"},
                 {ZANDREL_HOST, "usage: zandrel-host [--progid ID] [--properties FILE] [--check]\n"}};
    for (const auto& c : cases) {
        for (const char* option : {" --help", " -h"}) {
            // No display at all: the usage needs none.
            const Outcome help =
                run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + std::string(c.tool) + option);
            EXPECT_EQ(help.status, 0) << c.tool << option;
            // rfind with start position 0 can match only at the beginning, so this asks whether
            // the output starts with the usage line and allows more text after it.
            EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << help.out;
        }
    }
}

TEST(LibraryTypeDescription, TheRegisteredFileDescribesTheControl) {
    com::TypeLibrary lib;
    std::string error;
    ASSERT_TRUE(com::LoadTypeLibrary(ZANDREL_LIBRARY, &lib, &error)) << error;
    EXPECT_EQ(lib.name, "zandrel");
    EXPECT_EQ(lib.libid, zandrel::LIBID_zandrel);
    EXPECT_EQ(lib.version, "8.0");
    EXPECT_EQ(lib.helpString, "zandrel");
    ASSERT_EQ(lib.classes.size(), 1u);
    EXPECT_EQ(lib.classes[0].clsid, zandrel::CLSID_ColorPick);
    EXPECT_EQ(lib.classes[0].progId, "zandrel.ColorPick");
    const com::TypeInterface* props = lib.findInterface(lib.classes[0].defaultInterface);
    const com::TypeInterface* events = lib.findInterface(lib.classes[0].sourceInterface);
    // Both pointers are used without a further test in the table below, so the test stops here if
    // either lookup failed.
    ASSERT_TRUE(props && events);
    EXPECT_EQ(props->iid, zandrel::IID__ColorPick);
    EXPECT_EQ(events->iid, zandrel::DIID___ColorPick);
    // One row for each expected member. The method and the events carry no type, so theirs is an
    // empty string.
    struct Case {
        const com::TypeInterface* in;
        const char* name;
        com::DISPID id;
        const char* type;
    } cases[] = {
        {props, "Enabled", zandrel::DISPID_Enabled, "Boolean"},
        {props, "Text", zandrel::DISPID_Text, "String"},
        {props, "Color", zandrel::DISPID_Color, "OLE_COLOR"},
        {props, "MakeMeFlat", zandrel::DISPID_MakeMeFlat, ""},
        {events, "DropDown", zandrel::DISPID_DropDown, ""},
        {events, "Click", zandrel::DISPID_Click, ""},
    };
    for (const auto& c : cases) {
        const com::TypeMember* m = c.in->find(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->id, c.id) << c.name;
        EXPECT_EQ(m->type, c.type) << c.name;
    }
    // Members in the interfaces' order.
    EXPECT_EQ(props->members[0].name, "Enabled");
    EXPECT_EQ(props->members[3].name, "MakeMeFlat");
    // Done last because it reuses lib: props and events point into it, and parsing again may
    // change what they point to.
    EXPECT_FALSE(com::ParseTypeLibrary("#typelib 1\nlibrary x\n#end\n", &lib, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}
