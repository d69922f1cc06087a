// The new-canvas dialog: layout, colour list, reading the size fields, the Ne1 refusal and the
// banner and promotional links.
#include "document/frmNew.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "app/ErrorReport.h"
#include "app/Fm1.h"
#include "app/Globals.h"
#include "app/WindowPictures.h"
#include "platform/forms/NumericReading.h"
#include "platform/forms/RuntimeError.h"

namespace {
// Builds the dialog in code, with fixed positions, and turns its fields into a canvas request. On
// OK the two texts go through ReadSizeField into Globals, CanvasSizeAllowed judges them, and only
// an accepted size also stores the colour and a DialogResult of 1. A refused size shows the Ne1
// window and leaves the dialog open. The banner and the promotional line instead open a page in
// the Fm1 browser and end the dialog as rejected. The two size checks are free functions because
// the canvas commands outside this dialog use them too.
constexpr int kClientWidth = 564;
constexpr int kClientHeight = 225;

struct ColorEntry {
    const char* text;
    forms::OleColor color;  // unused for the two palette entries
};
// The position in this table is the row in cboColor, and SelectedColor indexes it by that row. Red
// is in the lowest byte and blue in the third: 255 is the red entry, 65280 the green, 16711680 the
// blue, and 65535 is red plus green, the yellow.
const ColorEntry kColors[] = {
    {"白色", 16777215},   {"黑色", 0},       {"中国红", 255},     {"健康绿", 65280},
    {"梦幻蓝", 16711680}, {"靓丽黄", 65535}, {"配色板前景色", 0}, {"配色板背景色", 0},
};
// These two must match the rows of the palette entries in kColors; inserting a colour before them
// means raising both.
constexpr int kPaletteForeground = 6;
constexpr int kPaletteBackground = 7;

// The label takes the size of its text, so only its position is given. The parent owns it.
QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(at);
    l->adjustSize();
    return l;
}
QLineEdit* field(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    e->setToolTip(QStringLiteral("像素"));
    return e;
}
}  // namespace

bool CanvasSizeAllowed(std::int64_t w, std::int64_t h) {
    return w >= 1 && h >= 1 && w <= kMaxCanvasSide && h <= kMaxCanvasSide;
}

bool CanvasPixelsAllowed(std::int64_t w, std::int64_t h) {
    // Multiplied in 64 bits, since the square of the side limit need not fit an int. The product w
    // * h below cannot overflow either: it is reached only once both sides are at most 2^20, so it
    // is at most 2^40.
    constexpr std::int64_t kMaxPixels = std::int64_t{kMaxCanvasSide} * kMaxCanvasSide;
    return w >= 1 && h >= 1 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPixels;
}

// Text after the leading number is ignored and halves go to the even neighbour: "500px" gives 500,
// "499.5" gives 500 and "500.5" also gives 500. A text without a number gives 0, which
// CanvasSizeAllowed refuses.
std::int32_t ReadSizeField(const QString& text) {
    try {
        // Kept in a local because the string_view only points into these bytes.
        const QByteArray utf8 = text.toUtf8();
        return forms::CLng(forms::Val(std::string_view(utf8.constData(), utf8.size())));
    } catch (const forms::RuntimeError&) {
        return 0;  // overflow: no 32-bit number, refused like a text without one
    }
}

// The colour functions are stored here but not called, so a palette change made before OK still
// counts.
frmNew::frmNew(ColorSource paletteColor1, ColorSource paletteColor2, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_color1(std::move(paletteColor1)),
      m_color2(std::move(paletteColor2)) {
    setObjectName(QStringLiteral("frmNew"));
    setWindowTitle(QStringLiteral("欢迎"));
    setFixedSize(kClientWidth, kClientHeight);

    Image1 = new ClickImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 565, 154);
    Image1->setPixmap(WindowPictures::NewCanvasBanner());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->Click = [this] { Image1_Click(); };

    lblWidth = label(this, "lblWidth", QStringLiteral("宽:"), QPoint(8, 166));
    txtWidth = field(this, "txtWidth", QStringLiteral("500"), QRect(32, 164, 81, 21));
    lblHeight = label(this, "lblHeight", QStringLiteral("高:"), QPoint(120, 165));
    txtHeight = field(this, "txtHeight", QStringLiteral("400"), QRect(141, 164, 81, 21));
    lblImagebk = label(this, "lblImagebk", QStringLiteral("画布背景颜色"), QPoint(7, 196));
    cboColor = new QComboBox(this);
    cboColor->setObjectName(QStringLiteral("cboColor"));
    cboColor->setGeometry(96, 193, 126, 22);

    Label1 = new ClickImage(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(226, 162, 215, 57);
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("试试 Pelmora 浏览器:轻快、干净,上网也能画画。点此免费下载!"));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->Click = [this] { Label1_Click(); };

    cmdOK = new QPushButton(QStringLiteral("开始绘画>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(452, 160, 105, 27);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(454, 192, 103, 25);
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    // Tab order: width, height, colour list, OK, cancel (the pictures and labels take no focus).
    setTabOrder(txtWidth, txtHeight);
    setTabOrder(txtHeight, cboColor);
    setTabOrder(cboColor, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtWidth->setFocus();

    // Centres within the area left free by task bars and the like. With a free area of 1920 x 1040
    // at the origin, its centre (959, 519) less the dialog's (281, 112) places it at (678, 407).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes last because it fills cboColor, which must exist by then.
    Form_Load();
}

void frmNew::Form_Load() {
    setWindowIcon(QIcon());
    // Emptied first, so that a repeated call does not list the colours twice.
    cboColor->clear();
    for (const ColorEntry& c : kColors) cboColor->addItem(QString::fromUtf8(c.text));
    cboColor->setCurrentIndex(0);
}

// The palette rows ask their function at this moment; an empty function counts as 0, black.
forms::OleColor frmNew::SelectedColor() const {
    const int index = cboColor->currentIndex();
    if (index == kPaletteForeground) return m_color1 ? m_color1() : 0;
    if (index == kPaletteBackground) return m_color2 ? m_color2() : 0;
    // A combo box with no current row reports -1, which is raised to row 0, white.
    return kColors[std::max(0, index)].color;
}

// After a refusal Globals holds the refused size, but the colour and DialogResult are untouched,
// so openers must test DialogResult before using the size.
void frmNew::cmdOK_Click() {
    // Both are stored before they are tested.
    Globals::CanvasHeight = ReadSizeField(txtHeight->text());
    Globals::CanvasWidth = ReadSizeField(txtWidth->text());
    if (CanvasSizeAllowed(Globals::CanvasWidth, Globals::CanvasHeight)) {
        Globals::CanvasBackColor = SelectedColor();
        Globals::DialogResult = 1;
        accept();
        return;
    }
    // Zero, negative, no number, or beyond the canvas maximum: the dialog stays open as it is.
    ErrorReport::Report(this, kNe1Code, kNe1Reason);
}

void frmNew::CmdCancel_Click() {
    // The same value mnuNew_Click puts back after each use, so closing by the title bar, which
    // sets nothing here, also ends as a cancel there.
    Globals::DialogResult = 2;
    reject();
}

void frmNew::OpenPageAndClose(int link) {
    hide();
    // The browser is given the top-level window above the parent rather than this dialog, which is
    // about to close; without a parent it gets null.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    Fm1& browser = Fm1::Instance(owner);
    browser.show();
    browser.Navigate(Settings::LinkAddress(static_cast<Settings::Link>(link)));
    // DialogResult keeps its resting value: the opener treats this as a cancel.
    reject();
    // Shown again and raised after the dialog has ended, so that the browser comes to the front.
    browser.show();
    browser.raise();
}

void frmNew::Image1_Click() {
    OpenPageAndClose(static_cast<int>(Settings::Link::BannerPost));
}

void frmNew::Label1_Click() {
    OpenPageAndClose(static_cast<int>(Settings::Link::BrowserDownload));
}
