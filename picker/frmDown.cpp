// frmDown: layout in twips, swatches, and the three ways out of the panel.
#include "picker/frmDown.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/forms/ModalRunner.h"
#include "platform/forms/QtColor.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"

namespace zandrel {

const std::array<std::int32_t, 16> kSwatchColors = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

std::int32_t frmDown::Value = 0;

namespace {

constexpr std::int32_t kButtonFace = static_cast<std::int32_t>(0x8000000Fu);
constexpr std::int32_t kShadow = static_cast<std::int32_t>(0x80000010u);
constexpr std::int32_t kHighlight = static_cast<std::int32_t>(0x80000014u);
constexpr std::int32_t kDarkShadow = static_cast<std::int32_t>(0x80000015u);
constexpr std::int32_t kLight3D = static_cast<std::int32_t>(0x80000016u);
QPointer<frmDown> g_instance;
int g_loads = 0;
int g_alive = 0;
int g_modalDepth = 0;

// A rectangle given in twips, in pixels.
QRect twips(int left, int top, int width, int height) {
    return QRect(forms::TwipsToPixelsX(left), forms::TwipsToPixelsY(top), forms::TwipsToPixelsX(width),
                 forms::TwipsToPixelsY(height));
}

QFont arial() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

void ColorButton::SetBackColor(std::int32_t oleColor) {
    m_backColor = oleColor;
    update();
}

void ColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, forms::OleToQColor(m_backColor));
    if (isFlat()) return;  // the static edge is drawn over the button by its window
    const QColor light = forms::OleToQColor(static_cast<std::int32_t>(0x80000014u));
    const QColor dark = forms::OleToQColor(static_cast<std::int32_t>(0x80000010u));
    const bool sunken = isDown();
    p.fillRect(r.left(), r.top(), r.width(), 1, sunken ? dark : light);
    p.fillRect(r.left(), r.top(), 1, r.height(), sunken ? dark : light);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, sunken ? light : dark);
    p.fillRect(r.right(), r.top(), 1, r.height(), sunken ? light : dark);
}

frmDown* frmDown::Instance(bool load) {
    if (!g_instance && load) {
        g_instance = new frmDown();
        ++g_loads;
        g_instance->Form_Load();
    }
    return g_instance.data();
}

int frmDown::LoadCount() {
    return g_loads;
}
int frmDown::AliveCount() {
    return g_alive;
}

void frmDown::ShowModalPanel() {
    ++g_modalDepth;
    forms::ShowModal(*this, nullptr);
    --g_modalDepth;
}

void frmDown::Unload() {
    frmDown* f = g_instance.data();
    if (!f) return;
    g_instance = nullptr;
    f->hide();
    // Inside the modal loop one of the panel's own handlers is on the stack: free it afterwards.
    if (g_modalDepth > 0)
        f->deleteLater();
    else
        delete f;
}

frmDown::frmDown() : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint), cd1(this) {
    ++g_alive;
    setObjectName(QStringLiteral("frmDown"));
    // The window draws its own thin tool-window frame around the client area that holds the
    // controls (the window system gives a window without a caption no frame).
    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setGeometry(QRect(QPoint(kFrameWidth, kFrameWidth), twips(0, 0, 2175, 1470).size()));
    setFixedSize(client->width() + 2 * kFrameWidth, client->height() + 2 * kFrameWidth);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, forms::OleToQColor(kButtonFace));
    setPalette(pal);
    setAutoFillBackground(true);
    QWidget* const area = client;

    picCurrent = new ColorButton(area);
    picCurrent->setObjectName(QStringLiteral("picCurrent"));
    picCurrent->setGeometry(twips(120, 120, 1905, 225));
    picCurrent->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 16; ++i) {
        auto* b = new ColorButton(area);
        b->setObjectName(QStringLiteral("picColor%1").arg(i));
        b->setGeometry(twips(120 + 240 * (i % 8), 480 + 240 * (i / 8), 225, 225));
        connect(b, &QPushButton::clicked, this, [this, i] { picColor_Click(i); });
        picColor[i] = b;
    }
    cmdCustom = new QPushButton(QStringLiteral("Customs..."), area);
    cmdCustom->setObjectName(QStringLiteral("cmdCustom"));
    cmdCustom->setGeometry(twips(120, 1080, 975, 255));
    cmdCancel = new QPushButton(QStringLiteral("Cancal"), area);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(1200, 1080, 855, 255));
    for (QPushButton* b : {cmdCustom, cmdCancel}) {
        b->setFont(arial());
        b->setAutoDefault(false);
    }
    connect(cmdCustom, &QPushButton::clicked, this, [this] { cmdCustom_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmDown::~frmDown() {
    --g_alive;
}

void frmDown::Form_Load() {
    for (int i = 0; i < 16; ++i) picColor[i]->SetBackColor(kSwatchColors[i]);
}

void frmDown::picColor_Click(int Index) {
    Value = picColor[Index]->BackColor();
    Unload();
}

void frmDown::cmdCancel_Click() {
    Value = -1;
    Unload();
}

void frmDown::cmdCustom_Click() {
    cd1.CancelError = true;
    cd1.Flags = forms::cdlCCFullOpen;
    try {
        cd1.ShowColor();
    } catch (const forms::RuntimeError& e) {
        if (e.number() == forms::kErrCancel) return;  // cancelled: the panel stays open
        throw;
    }
    Value = cd1.Color;
    hide();  // stays loaded: the next opening shows it again
}

void frmDown::reject() {
    cmdCancel->click();
}  // Escape presses "Cancal"

void frmDown::paintEvent(QPaintEvent*) {
    // A raised edge of two rings (3D light and dark shadow outside, highlight and shadow inside)
    // and a ring of button face, as a fixed tool window is framed.
    QPainter p(this);
    const int r = width() - 1, b = height() - 1;
    struct Ring {
        std::int32_t topLeft, bottomRight;
    };
    const Ring rings[kFrameWidth] = {
        {kLight3D, kDarkShadow}, {kHighlight, kShadow}, {kButtonFace, kButtonFace}};
    for (int i = 0; i < kFrameWidth; ++i) {
        const QColor tl = forms::OleToQColor(rings[i].topLeft), br = forms::OleToQColor(rings[i].bottomRight);
        p.fillRect(i, i, r - 2 * i, 1, tl);
        p.fillRect(i, i, 1, b - 2 * i, tl);
        p.fillRect(i, b - i, r - 2 * i + 1, 1, br);
        p.fillRect(r - i, i, 1, b - 2 * i + 1, br);
    }
}

void frmDown::closeEvent(QCloseEvent* event) {
    // The window's close command counts as "Cancal".
    event->accept();
    if (g_instance == this) cmdCancel_Click();
}

}  // namespace zandrel
