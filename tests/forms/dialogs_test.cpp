// The common dialog (filters, file and colour dialogs through the driver, the modal runner and a real
// nested loop), the input box, the message box, and Qt's Chinese texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/InputBox.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/UiSetup.h"

using namespace forms;

namespace {

// The picture filter of the open and save commands, descriptions with their odd punctuation.
const QString kPictureFilter = QStringLiteral(
    "所有支持的格式(*.bmp;*.dib:*.rle;*.jpg)|*.bmp;*.dib;*.rle;*.jpg|位图文件(*.bmp;*.dib:*.rle)|*.bmp;*.dib;"
    "*.rle|"
    "JPEG 图像|*.jpg;*.jpeg|");

// Creates a one-byte file for the dialogs to list. The fatal assertion needs a void function and
// leaves only this helper, so the calling test goes on after a failed open.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

// Sets a driver for one test and removes it afterwards.
struct ScopedFileDriver {
    explicit ScopedFileDriver(FileDialogDriver d) { SetFileDialogDriver(std::move(d)); }
    // An empty driver is installed, not the one that was set before, so unlike ScopedModalRunner
    // these guards do not nest: the end of an inner one would leave an outer one without its
    // driver.
    ~ScopedFileDriver() { SetFileDialogDriver({}); }
};
// The colour counterpart, with the same rule: the destructor clears the driver and does not bring
// back an earlier one.
struct ScopedColorDriver {
    explicit ScopedColorDriver(ColorDialogDriver d) { SetColorDialogDriver(std::move(d)); }
    ~ScopedColorDriver() { SetColorDialogDriver({}); }
};

// Searches the button boxes below the dialog, at any depth, and gives the first button with the
// wanted role. Callers use the result without a check, so they must ask for a button the dialog
// really has.
QPushButton* standardButton(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* b = box->button(which)) return b;
    return nullptr;
}

// Types a name into the file dialog's name field, as the user does.
void typeFileName(QFileDialog& dialog, const QString& name) {
    // The name is the one Qt gives the field inside its own widget dialog. A native system dialog
    // has no such child, so the lookup depends on the DontUseNativeDialog option that the options
    // test checks.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

}  // namespace

// The runner receives the real dialog and its owner; a guard puts the previous runner back, and a
// dialog without a parent becomes a window of its owner.
TEST(ModalRunnerTest, ReplaceableAndRestored) {
    QWidget owner;
    // ShowModal makes the owner the parent of this form, so the form must be declared after the
    // owner. It is then destroyed first and leaves the owner's list of children; in the other
    // order the owner would delete an object on the stack.
    QDialog form;
    std::vector<std::string> calls;
    {
        // The runner stands in for exec(): it settles the dialog itself and returns its result, so
        // no event loop runs and nothing waits for a user.
        ScopedModalRunner outer([&](QDialog& d, QWidget* o) {
            calls.push_back("outer");
            EXPECT_EQ(&d, &form);
            EXPECT_EQ(o, &owner);
            d.accept();
            return d.result();
        });
        {
            ScopedModalRunner inner([&](QDialog& d, QWidget*) {
                calls.push_back("inner");
                d.reject();
                return d.result();
            });
            // With two guards alive the later one answers, so the result is Rejected and "inner"
            // is recorded first.
            EXPECT_EQ(ShowModal(form, &owner), QDialog::Rejected);
        }
        // The inner guard has ended, so the same call now reaches the outer runner. Had the
        // destructor cleared the runner instead of restoring it, a real exec() would block here.
        EXPECT_EQ(ShowModal(form, &owner), QDialog::Accepted);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(form.parentWidget(), &owner);
    EXPECT_TRUE(form.isWindow()) << "the form stays a window of its own";
}

// A filter is a flat list of fields separated by bars, read in pairs: description, then patterns
// separated by semicolons.
TEST(CommonDialogFilter, ParsesDescriptionsAndPatterns) {
    const std::vector<FilterEntry> entries = ParseFilter(kPictureFilter);
    // Six fields make three entries; the bar that ends the string does not start a fourth.
    ASSERT_EQ(entries.size(), 3u);
    // The semicolons and the colon inside a description are plain text; only the pattern field is
    // split.
    EXPECT_EQ(entries[0].description, QStringLiteral("所有支持的格式(*.bmp;*.dib:*.rle;*.jpg)"));
    EXPECT_EQ(entries[0].patterns, (QStringList{"*.bmp", "*.dib", "*.rle", "*.jpg"}));
    EXPECT_EQ(entries[2].description, QStringLiteral("JPEG 图像"));
    EXPECT_EQ(entries[2].patterns, (QStringList{"*.jpg", "*.jpeg"}));

    EXPECT_TRUE(ParseFilter(QString()).empty());
    const auto noClosing = ParseFilter(QStringLiteral("文本|*.txt"));
    ASSERT_EQ(noClosing.size(), 1u);
    EXPECT_EQ(noClosing[0].patterns, QStringList{"*.txt"});
    // Three fields give two entries: the last description has no partner and keeps an empty
    // pattern list, which MatchesFilter treats as matching any name.
    const auto dangling = ParseFilter(QStringLiteral("文本|*.txt|全部"));
    ASSERT_EQ(dangling.size(), 2u);
    EXPECT_TRUE(dangling[1].patterns.isEmpty());
}

// A pattern must cover the whole name: "a.bmpx" fails because of the extra letter and "bmp"
// because the dot is missing.
TEST(CommonDialogFilter, MatchesIgnoringLetterCase) {
    const QStringList bmp{"*.bmp", "*.dib"};
    const struct {
        const char* name;
        bool matches;
    } cases[] = {{"a.bmp", true},   {"A.BMP", true}, {"x.Dib", true},
                 {"a.bmpx", false}, {"bmp", false},  {"a.jpg", false}};
    for (const auto& c : cases) EXPECT_EQ(MatchesFilter(bmp, QString::fromUtf8(c.name)), c.matches) << c.name;
    // No patterns means no restriction, not that nothing matches.
    EXPECT_TRUE(MatchesFilter({}, QStringLiteral("anything")));
}

// A driver replaces the dialog completely: it gets the request built from the properties and its
// answer is written back to them. This checks both directions.
TEST(CommonDialogDriver, ChoosesAFileAndReportsTheRequest) {
    FileDialogRequest seen;
    ScopedFileDriver driver([&](const FileDialogRequest& r) {
        seen = r;
        // The path has a detour through ".." so that the check of FileName below proves it is
        // tidied, and FileTitle is the last part of it.
        return FileDialogAnswer{true, QStringLiteral("/tmp/pelmora/../pelmora/pic.bmp"), 2};
    });
    CommonDialog cd;
    cd.DialogTitle = QStringLiteral("另存为");
    cd.Filter = kPictureFilter;
    cd.InitDir = QStringLiteral("/tmp");
    EXPECT_TRUE(cd.ShowSave());
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.title, QStringLiteral("另存为"));
    EXPECT_EQ(seen.filters.size(), 3u);
    // FilterIndex was not set, so this is its default. It counts from 1, as does the index in the
    // answer.
    EXPECT_EQ(seen.filterIndex, 1);
    EXPECT_EQ(seen.initDir, QStringLiteral("/tmp"));
    EXPECT_EQ(cd.FileName, QStringLiteral("/tmp/pelmora/pic.bmp"));
    EXPECT_EQ(cd.FileTitle, QStringLiteral("pic.bmp"));
    EXPECT_EQ(cd.FilterIndex, 2);
}

// Cancelling has two forms, chosen by CancelError: a false return or a runtime error. In both, the
// properties keep what they held before the call.
TEST(CommonDialogDriver, CancelReturnsFalseOrRaises32755) {
    // A default-made answer counts as cancelled.
    ScopedFileDriver driver([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    for (bool cancelError : {false, true}) {
        // A new object for each round, so that nothing from the first can influence the second.
        CommonDialog cd;
        cd.CancelError = cancelError;
        cd.FileName = QStringLiteral("kept.bmp");
        if (!cancelError) {
            EXPECT_FALSE(cd.ShowOpen());
        } else {
            try {
                cd.ShowOpen();
                ADD_FAILURE() << "cancel raised nothing";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), kErrCancel);
            }
        }
        EXPECT_EQ(cd.FileName, QStringLiteral("kept.bmp")) << "cancel must not change FileName";
    }
}

// The colour driver works as the file driver does, with one addition: the sixteen custom colours
// travel to the dialog and back.
TEST(CommonDialogDriver, ColourDialogInitialColourAndCustomColours) {
    ColorDialogRequest seen;
    ScopedColorDriver driver([&](const ColorDialogRequest& r) {
        seen = r;
        // The answer starts from the colours in the request and changes just the last one, because
        // the whole set is copied back to the control.
        ColorDialogAnswer a{true, raster::RGB(1, 2, 3), r.customColors};
        a.customColors[15] = raster::RGB(9, 9, 9);
        return a;
    });
    CommonDialog cd;
    cd.Flags = cdlCCRGBInit | cdlCCFullOpen;
    // A system colour is an index marked with a flag, not an RGB value. The request must carry the
    // real colour, so the check below compares it with GetSysColor. Color is signed, hence the
    // cast.
    cd.Color = static_cast<std::int32_t>(raster::kSystemColorFlag | raster::COLOR_BTNFACE);
    cd.CustomColors[0] = raster::RGB(10, 20, 30);
    EXPECT_TRUE(cd.ShowColor());
    EXPECT_EQ(seen.initial, raster::GetSysColor(raster::COLOR_BTNFACE));
    EXPECT_EQ(seen.customColors[0], raster::RGB(10, 20, 30));
    EXPECT_EQ(seen.flags, cdlCCRGBInit | cdlCCFullOpen);
    EXPECT_EQ(cd.Color, static_cast<std::int32_t>(raster::RGB(1, 2, 3)));
    EXPECT_EQ(cd.CustomColors[15], raster::RGB(9, 9, 9));

    cd.Flags = 0;  // without the init flag the dialog starts at black
    cd.ShowColor();
    // Color still holds RGB(1, 2, 3) from the first call, so black here shows that the flag
    // decides, not the lack of a colour.
    EXPECT_EQ(seen.initial, 0u);
}

// The real QFileDialog, driven through the modal runner: the descriptions show exactly as written,
// the patterns list files whatever their letter case, and choosing a file fills FileName.
TEST(CommonDialogReal, FileDialogShowsDescriptionsAndMatchesCaseless) {
    QTemporaryDir dir;
    // Three names match the first filter entry in differing letter case; notes.txt is the one that
    // must stay hidden.
    for (const char* name : {"a.bmp", "PIC.BMP", "photo.JpG", "notes.txt"}) touch(dir.filePath(name));
    CommonDialog cd;
    cd.Filter = kPictureFilter;
    cd.InitDir = dir.path();
    cd.DialogTitle = QStringLiteral("Open");

    QStringList shownFilters, listed;
    QString title;
    ScopedModalRunner runner([&](QDialog& form, QWidget*) {
        auto* fd = qobject_cast<QFileDialog*>(&form);
        // Returning 0 equals Rejected, so a dialog of the wrong type ends as a cancel and fails
        // the checks below instead of dereferencing null.
        if (!fd) return 0;
        title = fd->windowTitle();
        auto* combo = fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; combo && i < combo->count(); ++i) shownFilters.append(combo->itemText(i));
        auto* model = fd->findChild<QFileSystemModel*>();
        if (model) {
            // The model lists the folder from a thread of its own; on a loaded machine its first
            // signals may concern other folders, so wait for this folder's rows themselves (and a
            // little longer, so that a file the filter should hide would have arrived too).
            fd->show();
            const auto rows = [&] { return model->rowCount(model->index(dir.path())); };
            QElapsedTimer clock;
            clock.start();
            // Three rows are the expected matches. The time limit turns a listing that does not
            // arrive into a failed comparison rather than an endless loop.
            while (rows() < 3 && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            for (clock.restart(); clock.elapsed() < 200;)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The index is fetched again after the events have run, since a model index may become
            // invalid when the model changes.
            const QModelIndex root = model->index(dir.path());
            for (int r = 0; r < model->rowCount(root); ++r)
                listed.append(model->index(r, 0, root).data().toString());
        }
        typeFileName(*fd, QStringLiteral("PIC.BMP"));
        // The click is handled at once, without an event loop, so the result can be read in the
        // next statement.
        standardButton(*fd, QDialogButtonBox::Open)->click();
        return fd->result();
    });
    EXPECT_TRUE(cd.ShowOpen());
    EXPECT_EQ(title, QStringLiteral("Open"));
    EXPECT_EQ(shownFilters,
              (QStringList{QStringLiteral("所有支持的格式(*.bmp;*.dib:*.rle;*.jpg)"),
                           QStringLiteral("位图文件(*.bmp;*.dib:*.rle)"), QStringLiteral("JPEG 图像")}));
    // The model's order is not what is tested. The default sort compares letter case too, so the
    // capital P comes before the small a.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"PIC.BMP", "a.bmp", "photo.JpG"}));
    EXPECT_EQ(cd.FileName, dir.filePath("PIC.BMP"));
    EXPECT_EQ(cd.FilterIndex, 1);
}

// Inspects the dialog as createFileDialog builds it, without running it; the flags must have taken
// effect by then.
TEST(CommonDialogReal, FileDialogOptionsFollowTheFlags) {
    const struct {
        bool save;
        int flags;
        QFileDialog::FileMode mode;
        bool confirmOverwrite;
    } cases[] = {{false, 0, QFileDialog::ExistingFile, false},
                 {true, 0, QFileDialog::AnyFile, false},
                 {true, cdlOFNOverwritePrompt, QFileDialog::AnyFile, true}};
    for (const auto& c : cases) {
        CommonDialog cd;
        cd.Flags = c.flags;
        cd.Filter = kPictureFilter;
        cd.FilterIndex = 9;  // out of range: the first entry
        QTemporaryDir dir;
        // Backslashes and a closing separator, the form a Windows path has; the dialog must still
        // open in the same folder.
        cd.InitDir = QString(dir.path()).replace('/', '\\') + QStringLiteral("\\");
        // The dialog comes back as a plain pointer that the caller must delete, so it is held in a
        // unique_ptr.
        std::unique_ptr<QFileDialog> fd(cd.createFileDialog(c.save));
        EXPECT_EQ(fd->directory().absolutePath(), dir.path()) << "InitDir with backslashes";
        EXPECT_EQ(fd->fileMode(), c.mode);
        // Qt's option is phrased as a negative, so it is inverted here. Without the overwrite flag
        // even the save dialog replaces a file without asking.
        EXPECT_EQ(!fd->testOption(QFileDialog::DontConfirmOverwrite), c.confirmOverwrite);
        EXPECT_TRUE(fd->testOption(QFileDialog::DontUseNativeDialog));
        // AddFilterExtension is off by default, so no suffix may be set that Qt would append to a
        // typed name.
        EXPECT_TRUE(fd->defaultSuffix().isEmpty());
        auto* combo = fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentIndex(), 0);
    }
}

TEST(CommonDialogReal, CancelledFileDialogRaisesWhenAsked) {
    ScopedModalRunner runner([](QDialog& form, QWidget*) {
        form.reject();
        return form.result();
    });
    CommonDialog cd;
    cd.CancelError = true;
    try {
        cd.ShowSave();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        // The number is written out here, while the driver's test uses kErrCancel, so together
        // they pin the constant to its value.
        EXPECT_EQ(e.number(), 32755);
    }
}

// The default runner: exec() runs a real nested loop; a timer inside it types a name and confirms.
// The save dialog adds no extension to the typed name.
TEST(CommonDialogReal, SaveDialogInANestedLoop) {
    QTemporaryDir dir;
    CommonDialog cd;
    cd.Filter = kPictureFilter;
    cd.FilterIndex = 2;
    cd.InitDir = dir.path();
    bool seenModal = false;
    int openedWith = -1;
    // ShowSave blocks, so the driving step is queued beforehand. A zero timer fires once the
    // nested loop handles events, and by then the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fd) return;
        seenModal = true;
        typeFileName(*fd, QStringLiteral("drawing"));
        if (auto* combo = fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            // Read before the entry is changed. FilterIndex counts from 1 and the combo box from
            // 0, so 2 opens at index 1, and picking index 2 reports 3.
            openedWith = combo->currentIndex();
            combo->setCurrentIndex(2);  // the user picks the JPEG entry
        }
        standardButton(*fd, QDialogButtonBox::Save)->click();
    });
    QTimer safety;  // never leave a dialog hanging if the driving step did not find it
    QObject::connect(&safety, &QTimer::timeout, [] {
        // Rejecting makes ShowSave return false, so the assertion below fails with a message and
        // the run continues.
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
    });
    safety.start(10000);
    ASSERT_TRUE(cd.ShowSave());
    EXPECT_TRUE(seenModal);
    // The JPEG entry was chosen, yet the name stays bare because AddFilterExtension was not set.
    EXPECT_EQ(cd.FileName, dir.filePath("drawing"));
    EXPECT_EQ(openedWith, 1) << "the dialog opens at FilterIndex";
    EXPECT_EQ(cd.FilterIndex, 3) << "FilterIndex reports the entry chosen";
}

// With AddFilterExtension the save dialog adds the extension of the entry the user picks to a bare
// name, before its question about replacing a file; an entry of every file adds none.
TEST(CommonDialogReal, SaveDialogAddsTheChosenEntrysExtension) {
    QTemporaryDir dir;
    CommonDialog cd;
    cd.Filter = QStringLiteral("PNG图像(*.png)|*.png|JPEG图像(*.jpg;*.jpeg)|*.jpg;*.jpeg|全部|*.*|");
    cd.InitDir = dir.path();
    cd.AddFilterExtension = true;
    // Collects the suffix after each pick, to show that it follows the entry and is cleared again
    // by the entry for all files.
    QStringList suffixes;
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* combo = fd ? fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
        if (!combo) return;
        typeFileName(*fd, QStringLiteral("drawing"));
        // Entry 1 comes last on purpose, since the last pick decides the outcome: its patterns are
        // *.jpg and *.jpeg, the first gives "jpg", and the file becomes drawing.jpg with
        // FilterIndex 2.
        for (int entry : {0, 2, 1}) {  // picked as a user picks: the combo box's activation
            combo->setCurrentIndex(entry);
            // Setting the index from code does not emit the activated signals, which Qt keeps for
            // a user's choice, so both are sent by hand.
            emit combo->activated(entry);
            emit combo->textActivated(combo->currentText());
            suffixes.append(fd->defaultSuffix());
        }
        standardButton(*fd, QDialogButtonBox::Save)->click();
    });
    QTimer safety;
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
    });
    safety.start(10000);
    ASSERT_TRUE(cd.ShowSave());
    EXPECT_EQ(suffixes, (QStringList{"png", "", "jpg"}));
    EXPECT_EQ(cd.FileName, dir.filePath("drawing.jpg"));
    EXPECT_EQ(cd.FilterIndex, 2);
    // A driver's bare answer gets the extension the same way; a name with one keeps its own.
    for (const auto& [answer, expected] :
         {std::pair{"/tmp/a", "/tmp/a.png"}, std::pair{"/tmp/b.gif", "/tmp/b.gif"}}) {
        // The answer names entry 1, the PNG one, so "/tmp/a" becomes "/tmp/a.png", while
        // "/tmp/b.gif" already has an extension and is left alone.
        ScopedFileDriver driver([&](const FileDialogRequest&) { return FileDialogAnswer{true, answer, 1}; });
        ASSERT_TRUE(cd.ShowSave());
        EXPECT_EQ(cd.FileName, expected);
    }
}

TEST(CommonDialogReal, ColourDialogStartsAtColourAndReturnsChoiceAndCustomColours) {
    CommonDialog cd;
    cd.Flags = cdlCCRGBInit;
    cd.Color = static_cast<std::int32_t>(raster::RGB(200, 100, 50));
    // Each slot gets its own red value, 15 times its index, so a shifted slot would show: slot 3
    // holds 45 and slot 5 holds 75.
    for (size_t k = 0; k < 16; ++k) cd.CustomColors[k] = raster::RGB(static_cast<int>(k) * 15, 0, 0);
    QColor initial, custom3;
    ScopedModalRunner runner([&](QDialog& form, QWidget*) {
        auto* dialog = qobject_cast<QColorDialog*>(&form);
        if (!dialog) return 0;
        initial = dialog->currentColor();
        // Qt keeps custom colours in static storage shared by all colour dialogs, not in the
        // dialog object. The control must therefore copy its own set in before the dialog runs and
        // read it back afterwards.
        custom3 = QColorDialog::customColor(3);
        dialog->setCurrentColor(QColor(1, 2, 3));
        QColorDialog::setCustomColor(4, QColor(7, 8, 9));
        standardButton(*dialog, QDialogButtonBox::Ok)->click();
        return dialog->result();
    });
    ASSERT_TRUE(cd.ShowColor());
    EXPECT_EQ(initial, QColor(200, 100, 50));
    EXPECT_EQ(custom3, QColor(45, 0, 0));
    EXPECT_EQ(cd.Color, static_cast<std::int32_t>(raster::RGB(1, 2, 3)));
    EXPECT_EQ(cd.CustomColors[4], raster::RGB(7, 8, 9));
    // A slot the user did not touch must survive the round trip unchanged.
    EXPECT_EQ(cd.CustomColors[5], raster::RGB(75, 0, 0));
}

// Without the full-open flag only the basic and custom colours show, with a button that opens the
// colour-definition part (disabled by the prevent flag).
TEST(CommonDialogReal, ColourDialogOpensCompactWithoutFullOpen) {
    const struct {
        int flags;
        bool compact;
        bool canExpand;
    } cases[] = {{0, true, true},
                 {cdlCCFullOpen, false, false},
                 {cdlCCPreventFullOpen, true, false},
                 {cdlCCFullOpen | cdlCCRGBInit, false, false}};
    for (const auto& c : cases) {
        CommonDialog cd;
        cd.Flags = c.flags;
        std::unique_ptr<QColorDialog> dialog(cd.createColorDialog());
        QWidget* picker = nullptr;
        // The picker is an internal Qt class without a public header, so it is found by its class
        // name. Comparing the end of the name also accepts one with a namespace in front.
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (QString::fromLatin1(w->metaObject()->className()).endsWith(QLatin1String("QColorPicker")))
                picker = w;
        ASSERT_NE(picker, nullptr);
        auto* expand = dialog->findChild<QPushButton*>(QStringLiteral("defineCustomColors"));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false in
        // every case, because the dialog is not shown here.
        EXPECT_EQ(picker->isHidden(), c.compact) << "flags " << c.flags;
        // The button exists just in the compact form; with the full dialog open there is nothing
        // left to expand.
        ASSERT_EQ(expand != nullptr, c.compact) << "flags " << c.flags;
        if (!expand) continue;
        EXPECT_EQ(expand->isEnabled(), c.canExpand) << "flags " << c.flags;
        if (c.canExpand) {
            expand->click();
            EXPECT_FALSE(picker->isHidden());
            // Expanding works in one direction: once the picker shows, the button is disabled.
            EXPECT_FALSE(expand->isEnabled());
        }
    }
}

TEST(CommonDialogReal, CancelledColourDialogKeepsTheColour) {
    ScopedModalRunner runner([](QDialog& form, QWidget*) {
        standardButton(form, QDialogButtonBox::Cancel)->click();
        return form.result();
    });
    CommonDialog cd;
    // Set without cdlCCRGBInit, so the dialog does not start from this value; it must still be
    // there after the cancel.
    cd.Color = 0x123456;
    EXPECT_FALSE(cd.ShowColor());
    EXPECT_EQ(cd.Color, 0x123456);
    cd.CancelError = true;
    EXPECT_THROW(cd.ShowColor(), RuntimeError);
}

// Runs the box once with OK and once with Cancel, typing the same text both times, so the button
// alone makes the difference.
TEST(InputBoxTest, OkGivesTheTextCancelGivesEmpty) {
    for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        QString prompt, title, shownDefault, selected;
        ScopedModalRunner runner([&](QDialog& form, QWidget*) {
            auto* box = qobject_cast<QInputDialog*>(&form);
            if (!box) return 0;
            prompt = box->labelText();
            title = box->windowTitle();
            shownDefault = box->textValue();
            // QInputDialog creates its line edit and selects the text when it becomes visible, so
            // the selection can be read only after this.
            box->show();
            if (auto* edit = box->findChild<QLineEdit*>()) selected = edit->selectedText();
            // The spaces around and inside the text must come back as typed: InputBox does not
            // trim, and reading a number from it is left to the caller.
            box->setTextValue(QStringLiteral(" 2 5 "));
            standardButton(*box, which)->click();
            return box->result();
        });
        const QString answer =
            InputBox(QStringLiteral("输入噪点值"), QStringLiteral("噪点"), QStringLiteral("16"));
        EXPECT_EQ(prompt, QStringLiteral("输入噪点值"));
        EXPECT_EQ(title, QStringLiteral("噪点"));
        EXPECT_EQ(shownDefault, QStringLiteral("16"));
        EXPECT_EQ(selected, QStringLiteral("16")) << "the default is selected, so typing replaces it";
        // Cancel discards the typed text. The comparison treats a null and an empty string as
        // equal, so callers cannot rely on a difference between them here.
        EXPECT_EQ(answer, which == QDialogButtonBox::Ok ? QStringLiteral(" 2 5 ") : QString());
    }
}

TEST(MessageBoxTest, ButtonsIconAndAnswers) {
    // The style adds up a button set and an icon. Escape gives Cancel where there is such a
    // button, and in a box with just OK it gives vbOK, since the single button also serves as the
    // escape button.
    const struct {
        int style;
        QMessageBox::StandardButton click;  // NoButton: close with Escape
        int expected;
        QMessageBox::Icon icon;
    } cases[] = {
        {vbInformation, QMessageBox::Ok, vbOK, QMessageBox::Information},
        {vbInformation, QMessageBox::NoButton, vbOK, QMessageBox::Information},
        {vbOKCancel | vbQuestion, QMessageBox::Cancel, vbCancel, QMessageBox::Question},
        {vbOKCancel, QMessageBox::NoButton, vbCancel, QMessageBox::NoIcon},
        {vbYesNoCancel | vbExclamation, QMessageBox::No, vbNo, QMessageBox::Warning},
        {vbYesNo | vbCritical, QMessageBox::Yes, vbYes, QMessageBox::Critical},
        {vbAbortRetryIgnore, QMessageBox::Ignore, vbIgnore, QMessageBox::NoIcon},
        {vbRetryCancel, QMessageBox::Retry, vbRetry, QMessageBox::NoIcon},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a value left from the case before cannot pass for this one.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text, title;
        ScopedModalRunner runner([&](QDialog& form, QWidget*) {
            auto* box = qobject_cast<QMessageBox*>(&form);
            if (!box) return 0;
            icon = box->icon();
            text = box->text();
            title = box->windowTitle();
            if (c.click != QMessageBox::NoButton) {
                box->button(c.click)->click();
            } else {
                box->show();  // the escape button is settled when the box is shown
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &esc);
            }
            // The runner returns Qt's own code for the button; MsgBox must turn it into the vb
            // constant that the table expects.
            return box->result();
        });
        EXPECT_EQ(MsgBox(QStringLiteral("无效图片"), c.style, QStringLiteral("锐化")), c.expected)
            << "style " << c.style;
        EXPECT_EQ(icon, c.icon) << "style " << c.style;
        EXPECT_EQ(text, QStringLiteral("无效图片"));
        EXPECT_EQ(title, QStringLiteral("锐化"));
    }
}

TEST(MessageBoxTest, DefaultButtonFollowsTheStyle) {
    const struct {
        int style;
        QMessageBox::StandardButton expected;
    } cases[] = {{vbYesNo, QMessageBox::Yes},
                 {vbYesNo | vbDefaultButton2, QMessageBox::No},
                 {vbYesNoCancel | vbDefaultButton3, QMessageBox::Cancel},
                 {vbOKOnly | vbDefaultButton3, QMessageBox::Ok}};  // beyond the set: the first button
    for (const auto& c : cases) {
        // NoButton is not an expected value in the table, so a runner that did not get its message
        // box fails the comparison.
        QMessageBox::StandardButton seen = QMessageBox::NoButton;
        ScopedModalRunner runner([&](QDialog& form, QWidget*) {
            auto* box = qobject_cast<QMessageBox*>(&form);
            if (!box) return 0;
            // The default button is a plain QPushButton pointer, so it is translated back to its
            // standard role for the comparison.
            seen = box->standardButton(box->defaultButton());
            box->defaultButton()->click();  // Enter presses the default button
            return box->result();
        });
        MsgBox(QStringLiteral("?"), c.style);
        EXPECT_EQ(seen, c.expected) << "style " << c.style;
    }
}

TEST(RuntimeUi, QtStandardTextsReadChinese) {
    // Installs the translation and font on the application object itself, so they remain in effect
    // after this test ends.
    const RuntimeUiReport report = InstallRuntimeUi(*qApp);
    ASSERT_TRUE(report.translationLoaded);
    // Made after the install, so that its button texts are looked up with the translator in place.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The runtime's own file and colour dialogs, as the common dialog builds them.
    CommonDialog cd;
    std::unique_ptr<QFileDialog> open(cd.createFileDialog(/*save=*/false));
    EXPECT_EQ(open->windowTitle(), QStringLiteral("打开")) << "an empty DialogTitle keeps Qt's title";
    // Qt's own text includes the ampersand that marks the shortcut key, so the comparison needs it
    // too.
    EXPECT_EQ(standardButton(*open, QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
    EXPECT_EQ(standardButton(*open, QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    std::unique_ptr<QFileDialog> save(cd.createFileDialog(/*save=*/true));
    EXPECT_EQ(save->windowTitle(), QStringLiteral("另存为"));
    std::unique_ptr<QColorDialog> colour(cd.createColorDialog());
    EXPECT_EQ(colour->windowTitle(), QStringLiteral("选择颜色"));
    EXPECT_EQ(standardButton(*colour, QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_TRUE(FontCoversChinese(report.uiFont)) << report.uiFont.toStdString();
    EXPECT_TRUE(InstallRuntimeUi(*qApp).translationLoaded);  // a second call changes nothing
    // The translator is a child of the application. One child after two calls shows that the
    // second did not stack another on top.
    EXPECT_EQ(qApp->findChildren<QTranslator*>().size(), 1);
}
