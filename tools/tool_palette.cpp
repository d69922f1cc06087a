// frmmain's tool palette: the 22 flat tool buttons cmdtool(0..21) with their captions, tooltips and
// icons (tool 18, the colour pick, sits on the window beside the palette), and cmdtool_Click, which
// makes a tool current and shows its option panel.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QString>

#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "controls/dFlatButton.h"
#include "platform/forms/Picture.h"

namespace {
constexpr int kButtonWidth = 113;
constexpr int kButtonHeight = 25;
constexpr int kPickSize = 24;

struct ToolButton {
    const char* caption;
    const char* tooltip;
    int top;  // in the strip pTools; -1 for the colour-pick button on the window
};

// By tool number. The strip holds 0..17 at a pitch of 24, then 19, 21 and 20.
const ToolButton kButtons[kToolCount] = {
    {"选择", "选择", 0},
    {"铅笔", "用指定宽度和色彩的像素线宽画任意形状的线条", 24},
    {"直线", "直线", 48},
    {"星形", "星形", 72},
    {"空心矩形", "空心矩形", 96},
    {"实心矩形", "实心矩形", 120},
    {"空心圆", "空心圆", 144},
    {"实心圆", "实心圆", 168},
    {"空心椭圆", "空心椭圆", 192},
    {"实心椭圆", "实心椭圆", 216},
    {"空心圆角矩形", "空心圆角矩形", 240},
    {"实心圆角矩形", "实心圆角矩形", 264},
    {"纹理填充NEW", "纹理填充NEW", 288},
    {"喷枪", "喷枪", 312},
    {"自由曲线", "自由曲线", 336},
    {"多边形", "多边形", 360},
    {"魔术袋", "魔术袋", 384},
    {"橡皮", "橡皮", 408},
    {"", "取色", -1},
    {"克隆", "克隆", 434},
    {"渐变图形", "渐变图形", 484},
    {"文本", "文本", 460},
};

const QString kCloneHint = QStringLiteral("按Alt+鼠标左键,定义新克隆的范围");
const QString kTextHint = QStringLiteral("请先在上方主面板选择文字样式,然后单击需要放置文字的区域开始设置");

// The icon compiled into the program (":/icons/toolNN.bmp", twice as large with suffix "@2x");
// no picture if it cannot be read.
forms::Picture toolIcon(int index, const char* suffix = "") {
    const QString path =
        QStringLiteral(":/icons/tool%1%2.bmp").arg(index, 2, 10, QLatin1Char('0')).arg(suffix);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return forms::Picture();
    const QByteArray bytes = f.readAll();
    return forms::DecodePicture(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()));
}
}  // namespace

void frmmain::BuildToolPalette() {
    for (int i = 0; i < kToolCount; ++i) {
        const ToolButton& b = kButtons[i];
        auto* button = new controls::dFlatButton(b.top < 0 ? client : pTools);
        button->setObjectName(QStringLiteral("cmdtool%1").arg(i));
        button->SetCaption(QString::fromUtf8(b.caption));
        button->SetToolTipText(QString::fromUtf8(b.tooltip));
        button->SetButtonStyle(controls::kStyleNoFrame);
        button->SetPicture(toolIcon(i));
        button->SetDensePicture(toolIcon(i, "@2x"));
        if (b.top < 0) {
            button->setGeometry(260, 7, kPickSize, kPickSize);
            button->raise();  // in front of the top bar
        } else {
            button->setGeometry(0, b.top, kButtonWidth, kButtonHeight);
        }
        button->events.Click = [this, i] { cmdtool_Click(i); };
        cmdtool[static_cast<std::size_t>(i)] = button;
    }
}

void frmmain::cmdtool_Click(int Index) {
    HideHint();
    // Exactly the tool's own panel.
    pFillType->setVisible(Index == kToolFill);
    pBrush->setVisible(Index == kToolBrush);
    pErase->setVisible(Index == kToolEraser);
    pClone->setVisible(Index == kToolClone);
    pGrad->setVisible(Index == kToolGradient);
    pTextStyle->setVisible(Index == kToolText);
    // The line panel, behind the eraser panel for the eraser.
    const bool noLinePanel = Index == kToolSelect || Index == kToolFill || Index == kToolBrush ||
                             Index == kToolPickColor || Index == kToolClone || Index == kToolGradient ||
                             Index == kToolText;
    pDrawWidth->setVisible(!noLinePanel);
    // Pencil and free curve offer the width only.
    const bool widthOnly = Index == kToolPencil || Index == kToolFreeCurve;
    lblStyle->setVisible(!widthOnly);
    cboStyle->setVisible(!widthOnly);
    // The new tool starts with no selection and no pending clone source.
    CurrentTool = Index;
    shpSelect->hide();
    CloneSourcePending = false;
    shpClone->hide();
    // The clone and text tools explain themselves in the hint box.
    if (Index == kToolClone) ShowHint(kCloneHint);
    if (Index == kToolText) ShowHint(kTextHint);
}
