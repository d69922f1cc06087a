// frmText: the text settings dialog: its controls and layout, the lists filled at opening, the
// preview of the sample, Enter in the text box, and OK and Cancel handing the values back through
// the program-wide variables.
#include "tools/frmText.h"

#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <functional>

#include "app/Globals.h"
#include "platform/forms/NumericReading.h"
#include "platform/forms/OwnerCentring.h"
#include "platform/forms/PictureBoxWidget.h"
#include "platform/forms/RuntimeError.h"
#include "platform/forms/Screen.h"

const std::array<TextStyleEntry, 8> kTextStyles = {{
    {"无", false, false, false},
    {"粗体", true, false, false},
    {"斜体", false, true, false},
    {"粗体+斜体", true, true, false},
    {"下划线", false, false, true},
    {"下划线+粗体", true, false, true},
    {"下划线+斜体", false, true, true},
    {"下划线+粗体+斜体", true, true, true},
}};

namespace {
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 267;
constexpr int kListHeight = 21;
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 72;
constexpr int kEnterKey = 13;
const QString kCaption = QStringLiteral("文字");
const QString kHint = QStringLiteral("您需要先设置字体颜色和多种效果,它们在主面板上设置");

// The small picture beside the hint line: a letter A over a red colour bar, drawn here so the
// dialog carries no picture file.
QPixmap HintPicture() {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(3, 11, 8, 1);
    p.drawLine(8, 1, 13, 11);
    p.drawLine(5, 7, 11, 7);
    p.fillRect(1, 13, 14, 3, QColor(220, 30, 30));
    return picture;
}

// A preview step that fails (a size or face the box refuses) is skipped; the next still runs.
void Step(const std::function<void()>& step) {
    try {
        step();
    } catch (const forms::RuntimeError&) {
    }
}
}  // namespace

std::int16_t FindListIndex(const QComboBox* list, const QString& text) {
    if (text.isEmpty()) return 0;
    const QString wanted = text.toLower();
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).toLower() == wanted) return static_cast<std::int16_t>(i);
    return 0;
}

frmText::frmText(QWidget* owner) : QDialog(owner), pPreview(91, 156) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kCaption);
    setFixedSize(kClientWidth, kClientHeight);
    forms::CentreOnOwnerWhenShown(*this);
    BuildControls();
    Form_Load();
}

void frmText::BuildControls() {
    auto list = [this](const char* name, int x, int width) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        c->setGeometry(x, 16, width, kListHeight);
        return c;
    };
    cboFont = list("cboFont", 8, 196);
    cboSize = list("cboSize", 208, 73);
    cboStyle = list("cboStyle", 288, 111);

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setGeometry(8, 48, 391, 153);
    txtText->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtText->setTabChangesFocus(true);
    // Typed, composed (input method) and pasted text are all taken; only Enter is intercepted.
    txtText->setAttribute(Qt::WA_InputMethodEnabled, true);
    txtText->installEventFilter(this);

    pPreview.SetBorderStyle(forms::kBorderFixedSingle);
    pPreview.SetBackColor(raster::SystemColorValue(raster::COLOR_WINDOW));
    pPreview.SetForeColor(raster::SystemColorValue(raster::COLOR_WINDOWTEXT));
    pPreviewView = new forms::PictureBoxWidget(pPreview, this);
    pPreviewView->setObjectName(QStringLiteral("pPreview"));
    pPreviewView->move(408, 48);
    // The preview only shows: with the focus it would take Enter and Escape from the buttons.
    pPreviewView->setFocusPolicy(Qt::NoFocus);

    picHint = new QLabel(this);
    picHint->setPixmap(HintPicture());
    picHint->setGeometry(8, 212, 16, 16);
    Label1 = new QLabel(kHint, this);
    Label1->move(32, 216);
    Label1->adjustSize();

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(344, 240, 78, 23);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(424, 240, 78, 23);

    QWidget::setTabOrder(cboFont, cboSize);
    QWidget::setTabOrder(cboSize, txtText);
    QWidget::setTabOrder(txtText, cmdCancel);
    QWidget::setTabOrder(cmdCancel, cmdOK);
    QWidget::setTabOrder(cmdOK, cboStyle);

    // The runtime raises Click whenever a list's selection changes, by the user or by code.
    connect(cboFont, &QComboBox::currentIndexChanged, this, [this] { cboFont_Click(); });
    connect(cboSize, &QComboBox::currentIndexChanged, this, [this] { cboSize_Click(); });
    connect(cboStyle, &QComboBox::currentIndexChanged, this, [this] { cboStyle_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

void frmText::Form_Load() {
    // No window icon: a null icon would fall back to the application's, a transparent one
    // shows nothing.
    QPixmap none(16, 16);
    none.fill(Qt::transparent);
    setWindowIcon(QIcon(none));
    FillLists();
    txtText->setPlainText(Globals::TextString);
    // The last choices are selected again; each selection redraws the preview.
    cboFont->setCurrentIndex(FindListIndex(cboFont, Globals::TextFontName));
    cboSize->setCurrentIndex(FindListIndex(cboSize, QString::number(Globals::TextFontSize)));
    cboStyle->setCurrentIndex(Globals::TextFontStyle);
}

void frmText::FillLists() {
    const QSignalBlocker fontSignals(cboFont), sizeSignals(cboSize), styleSignals(cboStyle);
    cboFont->clear();
    cboFont->addItems(forms::ScreenFonts());
    cboSize->clear();
    for (int size = kSmallestSize; size <= kLargestSize; ++size) cboSize->addItem(QString::number(size));
    cboStyle->clear();
    for (const TextStyleEntry& s : kTextStyles) cboStyle->addItem(QString::fromUtf8(s.text));
    // A drop-down list starts with nothing selected until Form_Load selects its entry (Qt would
    // select the first item on its own).
    cboFont->setCurrentIndex(-1);
    cboSize->setCurrentIndex(-1);
    cboStyle->setCurrentIndex(-1);
}

void frmText::Form_Activate() {
    txtText->setFocus(Qt::ActiveWindowFocusReason);
}

void frmText::cboFont_Click() {
    ShowPreview();
}

void frmText::cboSize_Click() {
    ShowPreview();
}

void frmText::cboStyle_Click() {
    ShowPreview();
}

void frmText::ShowPreview() {
    const std::string sample = kSample;
    Step([&] { pPreview.Cls(); });
    // Nothing selected in cboSize (while Form_Load selects the font) reads 0, which the box
    // refuses: that step alone is skipped.
    Step([&] { pPreview.SetFontSize(forms::Val(cboSize->currentText().toStdString())); });
    Step([&] { pPreview.SetFontName(cboFont->currentText().toStdString()); });
    // With no style selected the attributes stay as they were.
    Step([&] {
        const int index = cboStyle->currentIndex();
        if (index < 0 || index >= static_cast<int>(kTextStyles.size())) return;
        const TextStyleEntry& style = kTextStyles[static_cast<std::size_t>(index)];
        pPreview.SetFontBold(style.bold);
        pPreview.SetFontItalic(style.italic);
        pPreview.SetFontUnderline(style.underline);
    });
    // Centred; a sample wider than the box starts left of it (the division truncates).
    Step([&] {
        pPreview.SetCurrentX(static_cast<float>(
            forms::CInt(static_cast<double>(pPreview.ScaleWidth() - pPreview.TextWidth(sample))) / 2));
    });
    Step([&] {
        pPreview.SetCurrentY(static_cast<float>(
            forms::CInt(static_cast<double>(pPreview.ScaleHeight() - pPreview.TextHeight(sample))) / 2));
    });
    Step([&] { pPreview.Print(sample); });
    pPreview.flushScreen();
}

void frmText::txtText_KeyPress(int& KeyAscii) {
    if (KeyAscii == kEnterKey) {
        cmdOK_Click();
        // The dialog is closed: the key goes no further (no new line in the text).
        KeyAscii = 0;
    }
}

QString frmText::TypedText() const {
    // toPlainText would turn no-break spaces into plain ones; the raw text keeps every character.
    QString text = txtText->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void frmText::cmdOK_Click() {
    // The choices become the program-wide text settings.
    Globals::DialogResult = 1;
    Globals::TextFontName = cboFont->currentText();
    Globals::TextFontSize = forms::CInt(forms::Val(cboSize->currentText().toStdString()));
    Globals::TextString = TypedText();
    Globals::TextFontStyle = cboStyle->currentIndex();
    accept();
}

void frmText::CmdCancel_Click() {
    Globals::DialogResult = 2;
    reject();
}

bool frmText::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

bool frmText::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtText && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // Enter on either key, with any modifier, is the character 13 of the runtime's text box.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            int keyAscii = kEnterKey;
            txtText_KeyPress(keyAscii);
            if (keyAscii == 0) return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmText::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
