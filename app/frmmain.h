// frmmain: the main window of quillora, the one owner of the canvas, the tool palette, the option
// panels, the colour palette, the menu bar, the status bar and the drawing state.
//
// One class whose handlers live in the file of their concern:
//   app/frmmain.cpp            composition of the window (controls, sizes, hidden buffers)
//   app/frmmain_menus.cpp      the menu bar and the menu handlers of the shell
//   app/frmmain_load.cpp       Form_Load, the closing check, Form_Unload, the caption marker
//   app/frmmain_keys.cpp       Form_KeyPress and the key preview
//   tools/pointer_dispatch.cpp SrcDc_MouseDown / Move / Up, DblClick, KeyUp, status text, hint box
//   tools/freehand.cpp         pencil, star, spray gun, free curve, brush stamp, eraser, pick colour
//   tools/tool_palette.cpp     the 22 cmdtool buttons and cmdtool_Click
//   tools/option_panels.cpp    the option panels, their lists and list handlers, brush/texture lists
//
// Geometry is in pixels of the window's client area (the area below the menu bar), origin top-left.
// Canvas coordinates are pixels of SrcDc's inner area. Controls are public members, as the window's
// other handlers and the dialogs it opens reach them by name; the window owns every one of them.
#pragma once
#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

#include "document/DocumentState.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Picture.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PictureBoxHistory.h"

class QAction;
class QKeyEvent;
class QWheelEvent;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QWidget;
namespace controls {
class dColorPallete;
class dFlatButton;
}  // namespace controls
namespace forms {
class PictureBoxWidget;
class StatusBar;
}  // namespace forms
class ShapeOverlay;
class RecoveryKeeper;
namespace recovery {
struct Description;
}  // namespace recovery

// The fixed texts of the document state (DocumentState shows them in the caption and panel 1).
inline const QString kCaption = QStringLiteral("Pelmora2012");
inline const QString kCaptionModified = QStringLiteral("Pelmora2012*");
inline const QString kUntitledDocument = QStringLiteral("未保存的新文档");

// Tool numbers (CurrentTool); -1 = no tool.
enum ToolIndex : int {
    kToolNone = -1,
    kToolSelect = 0,
    kToolPencil = 1,
    kToolLine = 2,
    kToolStar = 3,
    kToolRectangle = 4,
    kToolFilledRectangle = 5,
    kToolCircle = 6,
    kToolFilledCircle = 7,
    kToolEllipse = 8,
    kToolFilledEllipse = 9,
    kToolRoundRect = 10,
    kToolFilledRoundRect = 11,
    kToolFill = 12,
    kToolSpray = 13,
    kToolFreeCurve = 14,
    kToolPolygon = 15,
    kToolBrush = 16,
    kToolEraser = 17,
    kToolPickColor = 18,
    kToolClone = 19,
    kToolGradient = 20,
    kToolText = 21,
};
constexpr int kToolCount = 22;

class frmmain : public QMainWindow {
  public:
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // ---- Start-up and closing (app/frmmain_load.cpp) --------------------------------------
    void Form_Load();
    // The start-up's new canvas: the new-canvas dialog and its result, the grips, the start-up size
    // text (app/frmmain_load.cpp).
    void StartNewCanvas();
    void Form_QueryUnload(int& Cancel, int UnloadMode);
    void Form_Unload(int& Cancel);
    // The closing check's condition: an untitled document carrying the modified marker.
    bool CloseNeedsConfirmation() const;
    // Caption "Pelmora2012" becomes "Pelmora2012*"; any other caption is left alone.
    void MarkModified();
    // Caption back to "Pelmora2012" and panel 1 to the file's path (after an open or save-as).
    void MarkSaved(const QString& path);
    // Panel 3 in the format written after a new canvas, an open or a grip resize.
    void WriteCanvasSizeText();

    // ---- Recovery copies (app/frmmain_recovery.cpp) ----------------------------------------
    // Switches the recovery copies on (before Form_Load; the program's start does it): copies of
    // changed canvases under Settings::RecoveryFolder, offered back at the next start.
    void EnableRecovery();
    // The start-up offer of drawings kept by ended instances; true when one was recovered onto the
    // canvas (it then takes the place of the new-canvas dialog and of a command-line picture).
    bool OfferRecovery();
    // A recovered drawing onto the canvas, with its name and the modified marker.
    void RestoreRecovered(raster::Surface pixels, const recovery::Description& description);
    // The clean end: this instance's copy is removed and no more are written.
    void EndRecovery();
    std::unique_ptr<RecoveryKeeper> Recovery;  // null until EnableRecovery

    // ---- Keys (app/frmmain_keys.cpp) ------------------------------------------------------
    void Form_KeyPress(int& KeyAscii);
    // The key preview: hands a typed character meant for this window (its focused control, or the
    // window itself) to Form_KeyPress first. The key then goes on to the control as usual.
    void PreviewKeyPress(QObject* receiver, QKeyEvent* event);

    // ---- Menus (app/frmmain_menus.cpp) ----------------------------------------------------
    void mnuExit_Click();
    void MnuDQue_Click();
    // Help-menu links (app/Fm1.cpp).
    void upd_Click();
    void gsf_Click();
    void myemail_Click();

    // ---- Viewport: layout, scroll bars, resize grips, "S" button (app/viewport.cpp) ----------
    // Lays out the panels and scroll bars from the client area's size; each step on its own.
    void Form_Resize();
    // Scroll ranges from the canvas and viewport sizes (plain ints, no 16-bit limit); a bar whose
    // maximum would be zero or less is disabled with an empty range.
    void UpdateScrollBars();
    // Grip and marker positions from the canvas size (viewport pixels, origin = canvas top-left).
    void PlaceGrips();
    void hBar_Change();
    void hBar_Scroll();
    void vBar_Change();
    void vBar_Scroll();
    // X, Y in the grip's own twips; Index is the pGrip index.
    void pGrip_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void pGrip_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void pSpacer_Click();
    // Shows each scroll bar exactly when it is enabled (vBar first).
    void ShowScrollBarsByState();

    // ---- Zoom, wheel and pan (app/viewport_zoom.cpp) ------------------------------------------
    // The View menu, the zoom panel beside the status bar, the zoom of the canvas view (1 = one
    // canvas pixel per screen pixel, as without zoom), the wheel over the viewport and Space+drag.
    // Every scroll goes through hBar and vBar, whose ranges follow the zoomed canvas.
    void BuildViewMenu(QMenuBar* bar);
    void BuildZoomPanel();
    double Zoom() const;
    // The zoom levels of the View menu and the wheel, from 1/16 to 32.
    static const std::array<double, 17>& ZoomLevels();
    // Sets the zoom, keeping the canvas point under `anchor` (pHolder pixels) under it as far as
    // the scroll limits allow; without an anchor, the centre of the viewport.
    void SetZoom(double zoom, QPoint anchor);
    void SetZoom(double zoom);
    // The largest zoom at which the whole canvas fits the viewport without scroll bars, at most 1.
    double FitZoom() const;
    // The zoomed canvas size in screen pixels (the canvas size at zoom 1).
    int ZoomedCanvasWidth() const;
    int ZoomedCanvasHeight() const;
    void mnuZoomIn_Click();
    void mnuZoomOut_Click();
    void mnuActualSize_Click();
    void mnuFitWindow_Click();
    void mnuPixelGrid_Click();
    // The wheel and Space+drag over the viewport; true when the event was used up.
    bool ViewportInputEvent(QObject* watched, QEvent* event);
    QMenu* mnuView = nullptr;
    QAction* mnuZoomIn = nullptr;
    QAction* mnuZoomOut = nullptr;
    QAction* mnuActualSize = nullptr;
    QAction* mnuFitWindow = nullptr;
    QAction* mnuPixelGrid = nullptr;
    forms::StatusBar* sbZoom = nullptr;  // one text panel with the zoom, "100%"

    // ---- Message windows (app/warndywtd.cpp, app/frmAbout.cpp) --------------------------------
    void mnuClear_Click();
    void mnuAbout_Click();

    // ---- New canvas, open and save-as (document/new_canvas.cpp, document/open_save.cpp) --------
    void mnuNew_Click();
    // Shows frmNew modally over this window; the result is in the Globals.
    void ShowNewCanvasDialog();
    // Resizes the canvas (anchored top-left), or, beyond the canvas maximum or when it cannot be
    // allocated, keeps it as it is, shows the Ne1 error window and returns false.
    bool ResizeCanvasOrReport(int width, int height);
    // The open (OpenFlag true) or save dialog of CD1, starting in LastFolder with the first filter
    // entry; the chosen full path (LastFolder moves to its folder), or "" when cancelled or failed.
    QString ShowFileDialog(bool OpenFlag, const QString& Filter, const QString& Title);
    void mnuOpen_Click();
    // The open command's steps after its dialog, for `path` ("" = the dialog was cancelled), inside
    // its error trap: true when the picture was loaded onto the canvas. Also opens the picture named
    // on the command line (document/open_save.cpp).
    bool OpenChosenFile(const QString& path);
    void mnuSave_Click();
    // The canvas image written as PNG, JPEG, WebP, TIFF or bitmap; the document stays what it was
    // (document/export.cpp). ExportFolder: where its dialog starts next ("" = LastFolder).
    void mnuExport_Click();
    QString ExportFolder;

    // ---- Recent files and dropped files (document/recent_files.cpp, document/drop_open.cpp) ----
    // Opens `path` as the open command opens a file chosen in its dialog: the dialogs' folder
    // moves to the file's, then OpenChosenFile. True when the picture was opened.
    bool OpenAsChosen(const QString& path);
    // The submenu "最近的文件(&R)": refilled from the stored list each time it opens.
    void FillRecentMenu();
    // Puts `path` at the top of the stored list (called for every successful open and save-as).
    void AddRecentFile(const QString& path);
    // Opens a file of the list; one that no longer exists gets the open's error window and leaves
    // the list.
    void OpenRecentFile(const QString& path);
    QMenu* mnuRecent = nullptr;

    // ---- Image commands: colour, effects, stretch, flips, border (app/frmmain_image.cpp) ------
    // Each works on SrcDc's image and refreshes it; none touches the caption or the status bar.
    void ConnectImageMenus();  // wires the items of the three menus to the handlers below
    void mnuAdjust_Click();
    void mnuBright_Click();
    void mnuInvert_Click();
    void mnuGray_Click();
    void mnuRed_Click();
    void mnuGreen_Click();
    void mnuBlue_Click();
    void mnuMirror_Click();
    void mnuAddNoise_Click();
    void mnuBlur_Click();
    void mnuBlureMore_Click();
    void mnuSharpen_Click();
    void mnuSharpMore_Click();
    void mnuPixel_Click();
    void mnuDiffuse_Click();
    void mnuScale_Click();  // also run by pSpacer_Click
    void mnuFlipHoz_Click();  // upside down
    void mnuFlipV_Click();    // left-right
    void mnuBoth_Click();
    void mnuStroke_Click();

    // ---- Background from a picture (app/frmmain_mask.cpp) ------------------------------------
    // Opens frmMask modally over this window; when it is confirmed, ApplyPictureLayer with
    // Globals::PictureLayerFile. Puts DialogResult back to 2.
    void mnuMask_Click();
    // Lays the picture in the file FileName over the whole canvas, stretched with HALFTONE to the
    // canvas size, skipping every pixel of exactly magenta; repaints the canvas. "" leaves the canvas
    // unchanged. A file that cannot be loaded gets the error window and leaves the canvas unchanged.
    void ApplyPictureLayer(const QString& FileName);

    // ---- Canvas pointer handlers (tools/pointer_dispatch.cpp) ------------------------------
    void SrcDc_MouseDown(int Button, int Shift, float X, float Y);
    void SrcDc_MouseMove(int Button, int Shift, float X, float Y);
    void SrcDc_MouseUp(int Button, int Shift, float X, float Y);
    void SrcDc_DblClick();
    void SrcDc_KeyUp(int KeyCode, int Shift);

    // ---- Tool palette and option lists (tools/tool_palette.cpp, tools/option_panels.cpp) ----
    void cmdtool_Click(int Index);
    void cboDW_Click();
    void cboStyle_Click();
    void cboBrush_Click();
    void cboPatten_Click();
    void cboCloneSize_Click();
    // Selects entry `index` of an option list and runs the list's reaction, as a user's choice
    // does (also when the entry was already the current one).
    void SelectListEntry(QComboBox* list, int index);

    // ---- Shape tools and the polygon (tools/shapes.cpp) -------------------------------------
    // Rubber band of tools 2, 4..11 and 15 from the press point (LastX, LastY) to (X, Y): a refresh,
    // then the shape drawn transiently. ShapeRelease draws the final shape of 2, 4..11 into the
    // image (the canvas is persistent then). The polygon's press and release draw into the image.
    void ShapeRubberBand(float X, float Y);
    void ShapeRelease(float X, float Y);
    void PolygonPress(float X, float Y);
    void PolygonRelease(float X, float Y);

    // ---- Flood fill and gradient (tools/fill_gradient.cpp) ----------------------------------
    // The flood fill of tool 12 at the press point, into the image (solid colour or the texture
    // ImgPatten tiled from the canvas origin); the gradient's black preview outline (transient) and
    // its fill at the release (into the image).
    void FloodFillAtPress();
    void GradientPreview(float X, float Y);
    void GradientRelease(float X, float Y);

    // ---- Selection, clipboard picture and paste (tools/selection_clipboard.cpp) ---------------
    // The selection is shpSelect while it is visible: its geometry is Left, Top, Width, Height in
    // canvas pixels. The clipboard picture is pSrc21 (the built-in picture until the first copy).
    void ConnectEditCommands();  // wires Cut, Copy, Paste; puts the built-in picture into pSrc21
    void mnuCopy_Click();
    void mnuCut_Click();
    void mnuPaste_Click();
    // Paste's source: the picture another program put on the desktop clipboard since this
    // program's last copy goes into pDesktopPaste (PasteFromDesktop); otherwise pSrc21 is pasted.
    // One that cannot be read or is larger than a canvas may be gets the error window: false.
    bool TakeDesktopPicture();
    void CopySelection(bool DoCopy, bool ClearAfter);
    bool SelectionVisible() const;
    void SelectionRubberBand(float X, float Y);
    // Puts the clipboard picture centred on (X, Y) on the canvas's current target: the screen
    // during a gesture (the preview, after a refresh), the image at the release (the placement).
    void PastePreview(float X, float Y);
    void PastePlace(float X, float Y);

    // ---- Clone stamp (tools/clone.cpp) -----------------------------------------------------
    // The Alt press marks the source (MarkX, MarkY) and shows shpClone around it; every later move
    // with a button held takes the offset (first move) or copies one patch into the image.
    void CloneMarkSource(float X, float Y);
    void CloneMove(float X, float Y);

    // ---- Text placement (tools/text_placement.cpp) -------------------------------------------
    // The release of tool 21: opens frmText modally over this window; when it is confirmed, draws
    // Globals::TextString into the image with its top-left at (X, Y) rounded, in the drawing colour,
    // and with cboTextStyle at "3D 重影特效" a second pass in Color2 2 pixels right and down.
    // Clears IsMouseDown and puts DialogResult back to 2. The caller refreshes the canvas.
    void TextRelease(float X, float Y);

    // ---- Controls ---------------------------------------------------------------------------
    QWidget* client = nullptr;  // the client area, 892 x 582 at design size, white
    QWidget* pTop = nullptr;
    QWidget* pTools = nullptr;
    QWidget* pHolder = nullptr;
    forms::PictureBox SrcDc;
    forms::PictureBoxWidget* SrcDcView = nullptr;
    ShapeOverlay* shpSelect = nullptr;
    ShapeOverlay* shpClone = nullptr;
    forms::StatusBar* sbar1 = nullptr;
    forms::CommonDialog CD1{this};  // the file dialogs of open and save-as
    QWidget* Picture1 = nullptr;
    QLabel* Label7 = nullptr;
    // Hidden off-screen buffers (magenta background).
    forms::PictureBox pSrc2;
    forms::PictureBox pSrc21;
    forms::PictureBox pDesktopPaste;  // the picture pasted from another program
    bool PasteFromDesktop = false;
    forms::PictureBox SrcBrush1;
    forms::PictureBox SrcBrush2;
    forms::PictureBox pMask;
    forms::Picture ImgPatten;  // the texture chosen in cboPatten
    QLabel* Label10 = nullptr;
    controls::dColorPallete* dColorPallete1 = nullptr;
    std::array<controls::dFlatButton*, kToolCount> cmdtool{};

    // Option panels (front to back: text style, gradient, clone, brush, eraser, line, fill).
    QWidget* pTextStyle = nullptr;
    QWidget* pGrad = nullptr;
    QWidget* pClone = nullptr;
    QWidget* pBrush = nullptr;
    QWidget* pErase = nullptr;
    QWidget* pDrawWidth = nullptr;
    QWidget* pFillType = nullptr;
    QComboBox* cboTextStyle = nullptr;
    QComboBox* cboGrade = nullptr;
    QComboBox* cboCloneSize = nullptr;
    QComboBox* cboBrush = nullptr;
    QComboBox* cboWidth = nullptr;
    QComboBox* cboEraseType = nullptr;
    QComboBox* cboDW = nullptr;
    QLabel* lblStyle = nullptr;
    QComboBox* cboStyle = nullptr;
    QComboBox* cboFillType = nullptr;
    QComboBox* cboPatten = nullptr;

    // Menu bar: top-level menus and items, by their control names.
    QMenu* mnuFile = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* MnuDQue = nullptr;
    QAction* mnuClear = nullptr;
    QMenu* mnuImage = nullptr;
    QAction* mnuScale = nullptr;
    QMenu* mnuFlip = nullptr;
    QAction* mnuFlipHoz = nullptr;
    QAction* mnuFlipV = nullptr;
    QAction* mnuBoth = nullptr;
    QAction* mnuStroke = nullptr;
    QMenu* backcolor = nullptr;
    QAction* mnuMask = nullptr;
    QMenu* mnuFilter = nullptr;
    QAction* mnuMirror = nullptr;
    QAction* mnuAddNoise = nullptr;
    QMenu* mnuSoft = nullptr;
    QAction* mnuBlur = nullptr;
    QAction* mnuBlureMore = nullptr;
    QMenu* mnuSharp = nullptr;
    QAction* mnuSharpen = nullptr;
    QAction* mnuSharpMore = nullptr;
    QAction* mnuPixel = nullptr;
    QAction* mnuDiffuse = nullptr;
    QMenu* mnuColor = nullptr;
    QAction* mnuAdjust = nullptr;
    QAction* mnuBright = nullptr;
    QAction* mnuInvert = nullptr;
    QAction* mnuGray = nullptr;
    QMenu* mnuRemove = nullptr;
    QAction* mnuRed = nullptr;
    QAction* mnuGreen = nullptr;
    QAction* mnuBlue = nullptr;
    QMenu* bz2 = nullptr;
    QAction* upd = nullptr;
    QAction* gsf = nullptr;
    QAction* myemail = nullptr;
    QAction* mnuAbout = nullptr;

    // Viewport controls (app/viewport.cpp). pGrip is a control array with gaps: indices 0, 1, 2
    // (the resize grips on the right edge, the corner and the bottom edge) and the marker squares 3,
    // 5, 6, 8; itouch has index 3 only. Each square is a 6 x 6 picture box shown by its view.
    static constexpr int kGripSlots = 9;
    QScrollBar* vBar = nullptr;
    QScrollBar* hBar = nullptr;
    QPushButton* pSpacer = nullptr;
    std::array<std::unique_ptr<forms::PictureBox>, kGripSlots> pGrip;
    std::array<forms::PictureBoxWidget*, kGripSlots> pGripView{};
    std::array<std::unique_ptr<forms::PictureBox>, 4> itouch;
    std::array<forms::PictureBoxWidget*, 4> itouchView{};
    // The grip press record: set by a left press on any grip (GripDragging is never set back).
    bool GripDragging = false;
    float GripDownX = 0.0f, GripDownY = 0.0f;

    // ---- Undo and redo (app/frmmain_history.cpp) ------------------------------------------
    // ConnectHistory puts "撤销(&U)" and "重做(&R)" at the top of the Edit menu and wires the commit
    // points: the end of every canvas gesture (the release) and of a grip drag, the Delete key, and
    // the end of every menu command (its dialog included). Called once the window is composed,
    // after every other handler is connected, so that its commits run after them.
    void ConnectHistory();
    void mnuUndo_Click();
    void mnuRedo_Click();
    // Records what changed on the canvas since the last step as one step (nothing if nothing
    // changed) and enables the two items by what there is to undo and redo.
    void CommitCanvasStep();
    // Forgets every step: the canvas as it is now is where undo stops.
    void ResetHistory();
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    // The canvas's history (after SrcDc, which it refers to). Its cap is Settings::HistoryCapBytes.
    forms::PictureBoxHistory SrcDcHistory{SrcDc};

    // ---- Drawing state ----------------------------------------------------------------------
    int CurrentTool = 0;
    bool IsMouseDown = false;
    float LastX = 0.0f, LastY = 0.0f;
    float CurveStartX = 0.0f, CurveStartY = 0.0f;
    float MarkX = 0.0f, MarkY = 0.0f;
    bool PolygonOpen = false;
    bool PasteMode = false;
    float CloneOffsetX = 0.0f, CloneOffsetY = 0.0f;
    bool CloneSourcePending = false;

    // ---- Document state ---------------------------------------------------------------------
    // The document's name, modified marker and pixel state; the caption and panel 1 show it.
    DocumentState Document;
    QString LastFolder;
    // The folder of the program (where Data/ lies); set by main, the build's bin/ by default.
    QString ProgramFolder;
    // The picture named on the command line (an absolute path), opened by Form_Load in place of the
    // new-canvas dialog; "" for none. Set by main before Form_Load.
    QString StartupFile;

    // Palette colours (0x00BBGGRR) read and written as plain values.
    forms::OleColor PaletteColor1() const;
    forms::OleColor PaletteColor2() const;
    void SetPaletteColor1(forms::OleColor c);
    void SetPaletteColor2(forms::OleColor c);
    void SwapPaletteColors();
    // Text of status-bar panel `index` (1-based).
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    // Shows the hint box with `text` at its last place.
    void ShowHint(const QString& text);
    void HideHint();
    bool HintVisible() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A local picture file dropped anywhere on the window opens (document/drop_open.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Composition (app/frmmain.cpp and the files of each part).
    void BuildClientArea();
    void BuildHiddenBuffers();
    void BuildStatusBar();
    void BuildHintBox();
    void BuildMenuBar();
    void BuildToolPalette();
    void BuildOptionPanels();
    void LayoutClientArea();
    void WireCanvasEvents();
    // Shows Document in the caption and panel 1, and takes back texts written into them.
    void ConnectDocumentState();  // app/frmmain_load.cpp
    void BuildViewport();                        // app/viewport.cpp
    void ResizeCanvasByGrip(int width, int height);  // app/viewport.cpp

    // Start-up option set-up (tools/option_panels.cpp).
    void FillOptionLists();
    void SelectOptionDefaults();
    void LoadBrushList();
    void LoadPatternList();
    void ApplyListChoice(QComboBox* list);

    // Freehand tools (tools/freehand.cpp).
    void PencilMove(float X, float Y);
    void StarMove(float X, float Y);
    void SprayMove(float X, float Y);
    void FreeCurveRelease(float X, float Y);
    void BrushStamp(float X, float Y);
    void TintBrush();
    void EraserDab(float X, float Y);
    void PickColor(int Button, float X, float Y);
    void MoveHintBox(float X, float Y);

    // Zoom state (app/viewport_zoom.cpp).
    void ApplyZoomToViewport();
    void ScrollViewportBy(int dx, int dy);
    bool WheelOverViewport(QWheelEvent* event);
    bool PanOverCanvas(QEvent* event);
    void NoteSpaceKey(QObject* watched, QEvent* event);
    int m_wheelZoomTurn = 0;  // angle of wheel turned with Ctrl towards the next level
    bool m_spaceHeld = false;
    bool m_panning = false;
    QPointF m_panLast;

    bool m_unloaded = false;
};
