// frmmain's composition: the client area with the top bar, the tool strip, the viewport holding the
// canvas and its overlays, the status bar, the hint box and the hidden buffers, at their design
// sizes. The menu bar, the tool buttons and the option panels are built by their own files.
#include "app/frmmain.h"
#include "document/RecoveryKeeper.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include "app/ShapeOverlay.h"
#include "controls/dColorPallete.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/StatusBar.h"

namespace {
constexpr int kClientWidth = 892;
constexpr int kClientHeight = 582;
constexpr int kTopHeight = 43;
constexpr int kToolsWidth = 112;
// The viewport's own place: one pixel right of the tool strip and over the top panel's last row,
// so that the canvas inside it sits at (116, 44) of the client area.
constexpr int kHolderLeft = 113;
constexpr int kHolderTop = 42;
constexpr int kCanvasWidth = 500;
constexpr int kCanvasHeight = 400;
constexpr int kCanvasLeft = 3;
constexpr int kCanvasTop = 2;
constexpr int kBufferSize = 32;
const QColor kOverlayGrey(64, 64, 64);
}  // namespace

frmmain::frmmain(QWidget* parent) : QMainWindow(parent), SrcDc(kCanvasWidth, kCanvasHeight) {
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillora.png")));
    BuildClientArea();
    BuildViewport();
    BuildHiddenBuffers();
    BuildStatusBar();
    BuildMenuBar();
    BuildOptionPanels();
    BuildToolPalette();
    BuildHintBox();
    WireCanvasEvents();
    ConnectDocumentState();
    LayoutClientArea();
    ConnectHistory();  // last: its commit points run after every other handler

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the screen; a window larger than the screen keeps its top-left (its menu)
        // on it rather than hanging off both sides.
        const QRect area = screen->availableGeometry();
        const QPoint centred = area.center() - rect().center();
        move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
    }
    // The key preview: the window sees typed characters before the focused control does.
    qApp->installEventFilter(this);
    setAcceptDrops(true);  // dropped picture files open (document/drop_open.cpp)
}

frmmain::~frmmain() {
    EndRecovery();
    qApp->removeEventFilter(this);
    // The canvas widget shows SrcDc, a member that is destroyed before the base class deletes the
    // child widgets: delete the widget (and the overlays on it) while the box is still alive.
    delete SrcDcView;
    SrcDcView = nullptr;
    shpSelect = nullptr;
    shpClone = nullptr;
}

void frmmain::BuildClientArea() {
    client = new QWidget(this);
    client->setObjectName("client");
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    client->resize(kClientWidth, kClientHeight);
    client->installEventFilter(this);  // relayout on resize
    setCentralWidget(client);

    pTop = new QWidget(client);
    pTop->setObjectName("pTop");
    pTools = new QWidget(client);
    pTools->setObjectName("pTools");
    pHolder = new QWidget(client);
    pHolder->setObjectName("pHolder");

    SrcDc.SetBorderStyle(forms::kBorderNone);
    // The design canvas is in the system window colour until a new canvas chooses another.
    SrcDc.SetBackColor(raster::SystemColorValue(raster::COLOR_WINDOW));
    SrcDc.SetMousePointer(forms::kPointerCrosshair);
    SrcDcView = new forms::PictureBoxWidget(SrcDc, pHolder);
    SrcDcView->setObjectName("SrcDc");
    SrcDcView->move(kCanvasLeft, kCanvasTop);

    shpSelect = new ShapeOverlay(SrcDcView, kOverlayGrey);
    shpSelect->setObjectName("shpSelect");
    shpClone = new ShapeOverlay(SrcDcView, kOverlayGrey);
    shpClone->setObjectName("shpClone");

    dColorPallete1 = new controls::dColorPallete(pTop);
    dColorPallete1->setObjectName("dColorPallete1");
    dColorPallete1->move(4, 6);

    Label10 = new QLabel(client);
    Label10->setObjectName("Label10");
    Label10->hide();
}

void frmmain::BuildHiddenBuffers() {
    for (forms::PictureBox* box : {&pSrc2, &pSrc21, &SrcBrush1, &SrcBrush2, &pMask}) {
        box->SetSize(kBufferSize, kBufferSize);
        box->SetBackColor(static_cast<forms::OleColor>(raster::kMagenta));
        box->SetAutoSize(true);
        box->SetVisible(false);
    }
}

void frmmain::BuildStatusBar() {
    using forms::PanelAutoSize;
    using forms::PanelStyle;
    sbar1 = new forms::StatusBar(client);
    sbar1->setObjectName("sbar1");
    sbar1->addPanel(PanelStyle::Text, PanelAutoSize::Spring, 200);
    sbar1->addPanel(PanelStyle::Text, PanelAutoSize::None, 90);
    sbar1->addPanel(PanelStyle::Text, PanelAutoSize::Contents, 60);
    sbar1->addPanel(PanelStyle::Caps, PanelAutoSize::None, 48);
    sbar1->addPanel(PanelStyle::Num, PanelAutoSize::None, 48);
    sbar1->addPanel(PanelStyle::Ins, PanelAutoSize::None, 48);
    sbar1->addPanel(PanelStyle::Scroll, PanelAutoSize::None, 48);
    sbar1->addPanel(PanelStyle::Date, PanelAutoSize::Contents, 80);
    sbar1->addPanel(PanelStyle::Time, PanelAutoSize::Contents, 50);
    BuildZoomPanel();  // app/viewport_zoom.cpp
}

void frmmain::BuildHintBox() {
    Picture1 = new QWidget(client);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    QPalette tip = Picture1->palette();
    tip.setColor(QPalette::Window, QColor(255, 255, 225));
    Picture1->setPalette(tip);
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label7 = new QLabel(Picture1);
    Label7->setObjectName("Label7");
    Label7->move(4, 2);
    Picture1->hide();
}

// The runtime's alignment of the docked panels: pTop along the top, the status bar along the
// bottom, pTools on the left between them; pHolder takes the rest from its own place (its content is
// laid out by the viewport code).
void frmmain::LayoutClientArea() {
    const int w = client->width(), h = client->height();
    const int barHeight = sbar1->sizeHint().height();
    pTop->setGeometry(0, 0, w, kTopHeight);
    // The zoom panel stands at the right end of the status bar's strip.
    const int zoomWidth = sbZoom->width();
    sbar1->setGeometry(0, h - barHeight, std::max(0, w - zoomWidth), barHeight);
    sbZoom->setGeometry(std::max(0, w - zoomWidth), h - barHeight, zoomWidth, barHeight);
    const int middle = std::max(0, h - kTopHeight - barHeight);
    pTools->setGeometry(0, kTopHeight, kToolsWidth, middle);
    pHolder->setGeometry(kHolderLeft, kHolderTop, std::max(0, w - kHolderLeft),
                         std::max(0, h - kHolderTop - barHeight));
}

void frmmain::WireCanvasEvents() {
    SrcDc.events.MouseDown = [this](int b, int s, float x, float y) { SrcDc_MouseDown(b, s, x, y); };
    SrcDc.events.MouseMove = [this](int b, int s, float x, float y) { SrcDc_MouseMove(b, s, x, y); };
    SrcDc.events.MouseUp = [this](int b, int s, float x, float y) { SrcDc_MouseUp(b, s, x, y); };
    SrcDc.events.DblClick = [this] { SrcDc_DblClick(); };
    SrcDc.events.KeyUp = [this](int k, int s) { SrcDc_KeyUp(k, s); };
}

forms::OleColor frmmain::PaletteColor1() const {
    return dColorPallete1->Color1();
}
forms::OleColor frmmain::PaletteColor2() const {
    return dColorPallete1->Color2();
}
void frmmain::SetPaletteColor1(forms::OleColor c) {
    dColorPallete1->SetColor1(c);
}
void frmmain::SetPaletteColor2(forms::OleColor c) {
    dColorPallete1->SetColor2(c);
}
void frmmain::SwapPaletteColors() {
    dColorPallete1->SwapColors();
}

QString frmmain::PanelText(int index) const {
    return sbar1->text(index);
}
void frmmain::SetPanelText(int index, const QString& text) {
    // Panel 1 shows the document's name: a text written there names the document.
    if (index == 1)
        Document.AdoptNameText(text);
    else
        sbar1->setText(index, text);
}

void frmmain::ShowHint(const QString& text) {
    Label7->setText(text);
    Label7->adjustSize();
    Picture1->resize(Label7->width() + 8, Label7->height() + 4);
    Picture1->raise();
    Picture1->show();
}
void frmmain::HideHint() {
    Picture1->hide();
}
bool frmmain::HintVisible() const {
    return !Picture1->isHidden();
}

bool frmmain::eventFilter(QObject* watched, QEvent* event) {
    if (ViewportInputEvent(watched, event)) return true;  // the wheel and Space+drag over the canvas
    if (watched == client && event->type() == QEvent::Resize) {
        LayoutClientArea();
        Form_Resize();
    }
    if (event->type() == QEvent::KeyPress) PreviewKeyPress(watched, static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}
