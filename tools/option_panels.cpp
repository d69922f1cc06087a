// frmmain's option panels in the top bar (text style, gradient, clone, brush, eraser, line, fill,
// stacked front to back in that order at one place), their lists and list reactions, and the brush
// and texture lists built from the bitmap folders under DataFolder.
#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "app/Globals.h"
#include "app/ShapeOverlay.h"
#include "app/frmmain.h"
#include "platform/forms/Dir.h"
#include "platform/forms/Picture.h"
#include "platform/forms/RuntimeError.h"

namespace {
constexpr int kPanelLeft = 300;
constexpr int kPanelTop = 6;
constexpr int kPanelHeight = 33;
constexpr int kRowTop = 6;

QWidget* panel(QWidget* parent, const char* name, int width) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(kPanelLeft, kPanelTop, width, kPanelHeight);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

QLabel* label(QWidget* parent, const QString& text, int x) {
    auto* l = new QLabel(text, parent);
    l->move(x, kRowTop + 3);
    return l;
}

QComboBox* list(QWidget* parent, const char* name, int x, int width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);  // drop-down lists: the user picks, never types
    c->setGeometry(x, kRowTop, width, 21);
    return c;
}
}  // namespace

void frmmain::BuildOptionPanels() {
    // Created back to front, so each later panel lies in front of the earlier ones.
    pFillType = panel(pTop, "pFillType", 254);
    label(pFillType, "填充:", 2);
    cboFillType = list(pFillType, "cboFillType", 32, 83);
    label(pFillType, "纹理:", 120);
    cboPatten = list(pFillType, "cboPatten", 152, 97);

    pDrawWidth = panel(pTop, "pDrawWidth", 282);
    label(pDrawWidth, "粗度:", 2);
    cboDW = list(pDrawWidth, "cboDW", 36, 71);
    lblStyle = label(pDrawWidth, "样式:", 124);
    lblStyle->setObjectName("lblStyle");
    cboStyle = list(pDrawWidth, "cboStyle", 156, 71);

    pErase = panel(pTop, "pErase", 240);
    label(pErase, "粗度:", 0);
    cboWidth = list(pErase, "cboWidth", 30, 81);
    label(pErase, "边框样式:", 114);
    cboEraseType = list(pErase, "cboEraseType", 164, 71);

    pBrush = panel(pTop, "pBrush", 164);
    label(pBrush, "画笔:", 2);
    cboBrush = list(pBrush, "cboBrush", 35, 123);

    pClone = panel(pTop, "pClone", 122);
    label(pClone, "克隆范围:", 2);
    cboCloneSize = list(pClone, "cboCloneSize", 57, 58);

    pGrad = panel(pTop, "pGrad", 178);
    label(pGrad, "填充样式:", 2);
    cboGrade = list(pGrad, "cboGrade", 58, 114);

    pTextStyle = panel(pTop, "pTextStyle", 148);
    label(pTextStyle, "文字样式:", 2);
    cboTextStyle = list(pTextStyle, "cboTextStyle", 63, 79);

    for (QComboBox* c : {cboDW, cboStyle, cboBrush, cboPatten, cboCloneSize}) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, c](int) { ApplyListChoice(c); });
    }
}

void frmmain::ApplyListChoice(QComboBox* list) {
    if (list == cboDW) cboDW_Click();
    if (list == cboStyle) cboStyle_Click();
    if (list == cboBrush) cboBrush_Click();
    if (list == cboPatten) cboPatten_Click();
    if (list == cboCloneSize) cboCloneSize_Click();
}

void frmmain::SelectListEntry(QComboBox* list, int index) {
    if (list->currentIndex() == index)
        ApplyListChoice(list);
    else
        list->setCurrentIndex(index);  // the change signal runs the reaction
}

void frmmain::FillOptionLists() {
    // Filling selects nothing by itself: the defaults are chosen afterwards, each with its reaction.
    const QList<QComboBox*> all = {cboFillType,  cboStyle, cboEraseType, cboGrade,
                                   cboTextStyle, cboDW,    cboWidth,     cboCloneSize};
    for (QComboBox* c : all) c->blockSignals(true);
    cboFillType->addItems({"纯色", "纹理"});
    cboStyle->addItems({QStringLiteral("\u2014"), "- -", ".", "- .", "- . ."});
    cboEraseType->addItems({"正方形", "圆形"});
    cboGrade->addItems({"从左到右", "从上到下"});
    cboTextStyle->addItems({"正常", "3D 重影特效"});
    for (int n = 1; n <= 200; ++n) {
        cboDW->addItem(QString::number(n));
        cboWidth->addItem(QString::number(n));
    }
    for (int n = 1; n <= 90; ++n) cboCloneSize->addItem(QString::number(n));
    for (QComboBox* c : all) c->blockSignals(false);
}

void frmmain::SelectOptionDefaults() {
    SelectListEntry(cboFillType, 0);
    SelectListEntry(cboEraseType, 0);
    SelectListEntry(cboDW, 2);
    SelectListEntry(cboStyle, 0);
    SelectListEntry(cboGrade, 0);
    SelectListEntry(cboTextStyle, 0);
    SelectListEntry(cboWidth, 9);
    SelectListEntry(cboCloneSize, 9);
}

void frmmain::cboDW_Click() {
    SrcDc.SetDrawWidth(cboDW->currentText().toInt());
}

void frmmain::cboStyle_Click() {
    SrcDc.SetDrawStyle(cboStyle->currentIndex());
}

namespace {
// Loads a listed bitmap. A file that cannot be read as a picture leaves the box without a picture;
// the list stays as it is and nothing is reported (a bad brush simply paints nothing).
forms::Picture loadListed(const QString& path) {
    try {
        return forms::LoadPicture(path.toStdString());
    } catch (const forms::RuntimeError&) {
        return forms::Picture();
    }
}
}  // namespace

void frmmain::cboBrush_Click() {
    if (cboBrush->currentIndex() < 0) return;
    SrcBrush1.SetPicture(
        loadListed(Globals::DataFolder + QStringLiteral("brushs/") + cboBrush->currentText()));
}

void frmmain::cboPatten_Click() {
    if (cboPatten->currentIndex() < 0) return;
    ImgPatten = loadListed(Globals::DataFolder + QStringLiteral("pattens/") + cboPatten->currentText());
}

void frmmain::cboCloneSize_Click() {
    const int size = cboCloneSize->currentText().toInt();
    shpClone->resize(size, size);
}

namespace {
void fillFromFolder(QComboBox* list, const QString& pattern, frmmain* owner) {
    QString name = forms::Dir(pattern);
    list->blockSignals(true);  // adding the first item must not load it: item 0 is chosen below
    while (!name.isEmpty()) {
        list->addItem(name);
        QApplication::processEvents();  // let pending window events run while the folder is read
        name = forms::Dir();
    }
    list->blockSignals(false);
    if (list->count() > 0) owner->SelectListEntry(list, 0);
}
}  // namespace

void frmmain::LoadBrushList() {
    fillFromFolder(cboBrush, Globals::DataFolder + QStringLiteral("brushs/*.bmp"), this);
}

void frmmain::LoadPatternList() {
    fillFromFolder(cboPatten, Globals::DataFolder + QStringLiteral("pattens/*.bmp"), this);
}
