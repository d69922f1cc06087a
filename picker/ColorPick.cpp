// ColorPick: colour and inverse colour, the drop-down, text protection, resizing, focus loss,
// MakeMeFlat and the persisted properties.
#include "picker/ColorPick.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "picker/FlatEdge.h"
#include "picker/frmDown.h"
#include "platform/forms/QtColor.h"
#include "platform/forms/Screen.h"

namespace zandrel {

using namespace subclass;

namespace {
const char* const kFlattenable[] = {"CommandButton", "TextBox",    "ComboBox",
                                    "ImageCombo",    "HScrollBar", "ListBox"};
constexpr std::int32_t kWhite = 0xFFFFFF;
int g_alive = 0;
}  // namespace

CoBCombo::CoBCombo(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("CoB"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    applyPalette();
}

void CoBCombo::SetBackColor(std::int32_t oleColor) {
    m_backColor = oleColor;
    applyPalette();
}

void CoBCombo::SetForeColor(std::int32_t oleColor) {
    m_foreColor = oleColor;
    applyPalette();
}

void CoBCombo::applyPalette() {
    QPalette pal = palette();
    const QColor back = forms::OleToQColor(m_backColor), fore = forms::OleToQColor(m_foreColor);
    for (auto role : {QPalette::Base, QPalette::Button}) pal.setColor(role, back);
    for (auto role : {QPalette::Text, QPalette::ButtonText}) pal.setColor(role, fore);
    setPalette(pal);
    if (lineEdit()) lineEdit()->setPalette(pal);
}

void CoBCombo::showPopup() {
    emit DropDownRequested();
}

QPoint PanelTopLeft(const RECT& combo, float twipsPerPixelX, float twipsPerPixelY) {
    // Left and top in screen twips, touching the combo's lower edge; no adjustment at screen edges,
    // so a combo at negative coordinates gets its panel there too. Back in pixels the twips round
    // to the nearest pixel: truncating 14.4 twips a pixel (100 dpi) would leave a one-pixel gap.
    const double top = combo.bottom * static_cast<double>(twipsPerPixelY);
    const double left = combo.left * static_cast<double>(twipsPerPixelX);
    return QPoint(static_cast<int>(std::lround(left / twipsPerPixelX)),
                  static_cast<int>(std::lround(top / twipsPerPixelY)));
}

ColorPick::ColorPick(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ColorPick"));
    setProperty("typeName", QStringLiteral("ColorPick"));
    CoB = new CoBCombo(this);
    CoB->lineEdit()->installEventFilter(this);
    setFocusProxy(CoB);
    connect(CoB, &CoBCombo::DropDownRequested, this, [this] { CoB_DropDown(); });
    connect(CoB, &QComboBox::editTextChanged, this, [this] { CoB_Change(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && isAncestorOf(old) && now && !isAncestorOf(now) && now != this) UserControl_ExitFocus(now);
    });
    resize(120, CoB->sizeHint().height());
    ++g_alive;
}

ColorPick::~ColorPick() {
    Flaters.clear();  // detach before the combo goes
    --g_alive;
}

int ColorPick::AliveCount() {
    return g_alive;
}

ColorPick::Busy::~Busy() {
    if (--m_pick->m_busy == 0 && m_pick->m_disposed) m_pick->deleteLater();
}

void ColorPick::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    hide();
    // Its drop-down ends without a choice; the waiting handler sees the control disposed.
    if (m_panelOpen) frmDown::Unload();
    if (m_busy == 0) deleteLater();
}

std::int32_t ColorPick::Color() const {
    return CoB->BackColor();
}

void ColorPick::SetColor(std::int32_t c) {
    setInverseColor(c);
    emit PropertyChanged(QStringLiteral("Color"));
}

void ColorPick::setInverseColor(std::int32_t c) {
    CoB->SetBackColor(c);
    const RgbParts p = SplitRGB(c);
    const int r = std::min(255 - p.red, 255), g = std::min(255 - p.green, 255),
              b = std::min(255 - p.blue, 255);
    // A part above 255 (a value with bits above the colour's 24) leaves a negative component, which
    // is no colour: this step fails and the text colour stays. A system colour's negative parts
    // cap at 255: white text.
    if (r < 0 || g < 0 || b < 0) return;
    CoB->SetForeColor(r | (g << 8) | (b << 16));
}

QString ColorPick::Text() const {
    return CoB->currentText();
}

void ColorPick::SetText(const QString& str) {
    StoredText = str;
    CoB->setEditText(str);
    emit PropertyChanged(QStringLiteral("Text"));
}

bool ColorPick::Enabled() const {
    // The combo's own flag: a host that disables its form leaves the control's Enabled as it was set.
    return !CoB->testAttribute(Qt::WA_ForceDisabled);
}
void ColorPick::SetEnabled(bool ena) {
    CoB->setEnabled(ena);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void ColorPick::MakeMeFlat() {
    const QList<QWidget*> constituents = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const std::size_t n = static_cast<std::size_t>(constituents.size());
    if (Flaters.size() < n + 1) Flaters.resize(n + 1);
    for (QWidget* control : constituents) {
        const std::string type = TypeName(control);
        if (std::find(std::begin(kFlattenable), std::end(kFlattenable), type) == std::end(kFlattenable))
            continue;
        // No entry left: attach nothing more rather than write past the array.
        if (static_cast<std::size_t>(FlaterCount) >= Flaters.size()) return;
        auto& slot = Flaters[static_cast<std::size_t>(FlaterCount)];
        slot = com::ComPtr<cControlFlater>::Attach(cControlFlater::Create());
        slot->Attach(control);
        ++FlaterCount;
    }
}

void ColorPick::CoB_DropDown() {
    // The host may let go of the control inside any of its events or during the modal loop: after
    // each of them the control checks that it is still wanted before it goes on.
    if (m_disposed) return;
    Busy busy(this);
    emit DropDown();
    if (m_disposed) return;
    RECT r;
    GetWindowRect(HwndOf(CoB), &r);
    frmDown* f = frmDown::Instance(/*load=*/true);
    f->move(PanelTopLeft(r, forms::TwipsPerPixelX(), forms::TwipsPerPixelY()));
    f->picCurrent->SetBackColor(CoB->BackColor());
    FlattenButtons(f);
    m_panelOpen = true;
    f->ShowModalPanel();
    m_panelOpen = false;
    if (m_disposed || frmDown::Value == -1) return;
    SetColor(frmDown::Value);
    if (!m_disposed) emit Click();
}

void ColorPick::CoB_Change() {
    if (CoB->currentText() != StoredText) CoB->setEditText(StoredText);
}

bool ColorPick::eventFilter(QObject* watched, QEvent* event) {
    // Every character typed into the combo is swallowed before the edit sees it.
    if (watched == CoB->lineEdit() && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        return true;
    return QWidget::eventFilter(watched, event);
}

void ColorPick::UserControl_ExitFocus(QWidget* now) {
    // Only a move to another control of the host form counts (not into the panel itself).
    if (now->window() == window()) frmDown::Unload();
}

void ColorPick::resizeEvent(QResizeEvent*) {
    UserControl_Resize();
}

void ColorPick::UserControl_Resize() {
    const int h = CoB->sizeHint().height();
    if (height() != h) resize(width(), h);  // a combo box has a fixed height
    CoB->setGeometry(0, 0, width(), h);
}

void ColorPick::ReadProperties(com::IPropertyBag* bag) {
    SetColor(com::ReadProperty(bag, "Color", com::Variant::I4(kWhite)).lVal);
    SetText(QString::fromStdString(com::ReadProperty(bag, "Text", com::Variant::Str("")).bstrVal));
    SetEnabled(com::ReadProperty(bag, "Enabled", com::Variant::Bool(true)).boolVal);
}

void ColorPick::WriteProperties(com::IPropertyBag* bag) const {
    com::WriteProperty(bag, "Color", com::Variant::I4(Color()), com::Variant::I4(kWhite));
    com::WriteProperty(bag, "Text", com::Variant::Str(Text().toStdString()), com::Variant::Str(""));
    com::WriteProperty(bag, "Enabled", com::Variant::Bool(Enabled()), com::Variant::Bool(true));
}

}  // namespace zandrel
