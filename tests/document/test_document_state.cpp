// The document's state on the real main window: which commands set and clear the modified marker,
// the name and the pixel state, and that the caption, panel 1 and the close check show the record.
#include <QAction>

#include "platform/forms/Picture.h"
#include "tests/document/DocumentFixture.h"

namespace {

using testing_document::DocumentTest;

class DocumentStateTest : public DocumentTest {
  protected:
    void ExpectShown(const char* what) {
        EXPECT_EQ(window->windowTitle(), window->Document.CaptionText()) << what;
        EXPECT_EQ(window->PanelText(1), window->Document.NameText()) << what;
    }
    QString WritePicture(const char* name) {
        const QString path = m_dir.path() + "/" + name;
        forms::SavePicture(raster::Surface(40, 30, raster::RGB(1, 2, 3)), path.toStdString());
        return path;
    }
};

TEST_F(DocumentStateTest, DrawingMarksBothFiltersOnlyThePixels) {
    Start();
    const DocumentState& doc = window->Document;
    EXPECT_TRUE(doc.Untitled());
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.PixelsChanged()) << "the start-up canvas is where the document starts";

    // A filter changes the pixels but, as the design has it, not the marker.
    window->mnuInvert->trigger();
    EXPECT_TRUE(doc.PixelsChanged());
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(window->CloseNeedsConfirmation());
    ExpectShown("after a filter");

    Gesture(forms::kLeftButton, {{5, 5}, {20, 5}});
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(window->CloseNeedsConfirmation());
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    ExpectShown("after drawing");
}

TEST_F(DocumentStateTest, SaveOpenAndNewCanvasSetTheRecordAsTheDesignDoes) {
    Start();
    DocumentState& doc = window->Document;
    Gesture(forms::kLeftButton, {{5, 5}, {20, 5}});

    // Save-as: named, unmodified, pixels as in the file; undo then differs from the file again.
    const QString saved = m_dir.path() + "/saved.bmp";
    answers = {saved};
    window->mnuSave->trigger();
    EXPECT_EQ(doc.Path(), saved);
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.PixelsChanged());
    ExpectShown("after save-as");
    window->mnuUndo->trigger();
    EXPECT_TRUE(doc.PixelsChanged());
    EXPECT_TRUE(doc.Modified()) << "undo marks the document modified";

    // A new canvas keeps the name and the marker; its fresh pixels are what the document holds.
    onNew = Confirm("64", "48");
    window->mnuNew->trigger();
    EXPECT_EQ(doc.Path(), saved);
    EXPECT_TRUE(doc.Modified());
    EXPECT_FALSE(doc.PixelsChanged());
    // A cancelled new canvas changes nothing.
    window->mnuInvert->trigger();
    onNew = nullptr;
    window->mnuNew->trigger();
    EXPECT_TRUE(doc.PixelsChanged());

    // Open: the file's name, unmodified, pixels as in the file; a cancelled open keeps everything.
    const QString opened = WritePicture("opened.bmp");
    answers = {opened};
    window->mnuOpen->trigger();
    EXPECT_EQ(doc.Path(), opened);
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.PixelsChanged());
    answers = {QString()};
    window->mnuInvert->trigger();
    window->mnuOpen->trigger();
    EXPECT_EQ(doc.Path(), opened);
    EXPECT_TRUE(doc.PixelsChanged());
    ExpectShown("after open");
    EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentStateTest, TextsWrittenIntoTheViewsAreTakenBack) {
    Start();
    DocumentState& doc = window->Document;
    window->SetPanelText(1, "/home/u/a.bmp");
    EXPECT_EQ(doc.Path(), "/home/u/a.bmp");
    window->setWindowTitle(kCaptionModified);
    EXPECT_TRUE(doc.Modified());
    window->SetPanelText(1, kUntitledDocument);
    EXPECT_TRUE(doc.Untitled());
    EXPECT_TRUE(window->CloseNeedsConfirmation());

    // A caption of another text stays as it is and carries no marker, drawing or not.
    window->setWindowTitle("Pelmora2012 - x");
    EXPECT_FALSE(doc.Modified());
    Gesture(forms::kLeftButton, {{5, 5}});
    EXPECT_EQ(window->windowTitle(), "Pelmora2012 - x");
    EXPECT_FALSE(window->CloseNeedsConfirmation());
    // A recovered drawing has its name and the marker.
    doc.MarkRecovered(QString());
    EXPECT_EQ(window->windowTitle(), kCaptionModified);
    EXPECT_TRUE(window->CloseNeedsConfirmation());
    ExpectShown("after recovery");
}

}  // namespace
