// Window services over widgets: handles, type and class names, styles, child lookup, geometry,
// cursor, metrics, line drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/subclass/Dc.h"
#include "platform/subclass/Windows.h"

using namespace subclass;

TEST(SubclassWindows, TypeNamesStylesAndClasses) {
    QWidget form;
    struct Case {
        // Builds the widget only when its case runs. The form owns it and deletes it at the end of
        // the test.
        std::function<QWidget*()> make;
        const char* typeName;
        const char* windowClass;
        // Compared after masking the style with 0xF, so an expected value has to fit in four bits.
        // LBS_NOTIFY | LBS_SORT, for example, is 1 | 2 = 3.
        std::int32_t kindBits;  // the low style bits of the kind
    };
    const Case cases[] = {
        {[&] { return new QLineEdit(&form); }, "TextBox", "Edit", 0},
        {[&] {
             auto* e = new QLineEdit(&form);
             e->setAlignment(Qt::AlignRight);
             return e;
         },
         "TextBox", "Edit", ES_RIGHT},
        {[&] { return new QListWidget(&form); }, "ListBox", "ListBox", LBS_NOTIFY},
        {[&] {
             auto* l = new QListWidget(&form);
             l->setSortingEnabled(true);
             return l;
         },
         "ListBox", "ListBox", LBS_NOTIFY | LBS_SORT},
        {[&] {
             auto* c = new QComboBox(&form);
             c->setEditable(true);
             return c;
         },
         "ComboBox", "ComboBox", CBS_DROPDOWN},
        {[&] { return new QComboBox(&form); }, "ComboBox", "ComboBox", CBS_DROPDOWNLIST},
        {[&] { return new QPushButton("x", &form); }, "CommandButton", "Button", 0},
        {[&] { return new QScrollBar(Qt::Horizontal, &form); }, "HScrollBar", "ScrollBar", 0},
        {[&] { return new QScrollBar(Qt::Vertical, &form); }, "VScrollBar", "ScrollBar", SBS_VERT},
    };
    for (const auto& c : cases) {
        QWidget* w = c.make();
        const HWND h = HwndOf(w);
        EXPECT_EQ(TypeName(w), c.typeName);
        EXPECT_EQ(GetClassNameA(h), c.windowClass) << c.typeName;
        const std::int32_t style = GetWindowLongA(h, GWL_STYLE);
        EXPECT_EQ(style & 0xF, c.kindBits) << c.typeName << " style " << std::hex << style;
        EXPECT_TRUE(style & WS_CHILD) << c.typeName;
        EXPECT_EQ(GetParent(h), HwndOf(&form));
    }
    EXPECT_EQ(TypeName(&form), "Form");
    // Two ways of having no handle: a timer is not a widget at all, and a label is a widget that
    // ReadHwnd still refuses. TypeName works on the timer all the same.
    QTimer timer;
    QLabel label(&form);
    HWND h = 0;
    EXPECT_FALSE(ReadHwnd(&timer, &h));
    EXPECT_FALSE(ReadHwnd(&label, &h));
    EXPECT_EQ(TypeName(&timer), "Timer");
    QPushButton b(&form);
    EXPECT_TRUE(ReadHwnd(&b, &h));
    EXPECT_EQ(h, HwndOf(&b));
    // The handle was read before this change, so the style must be worked out from the widget's
    // present state on each call.
    b.setEnabled(false);
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(h));
}

TEST(SubclassWindows, ExtendedStyleWriteAndFrameChange) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* button = new QPushButton("b", &form);
    EXPECT_EQ(GetWindowLongA(HwndOf(edit), GWL_EXSTYLE), WS_EX_CLIENTEDGE);
    const HWND b = HwndOf(button);
    EXPECT_EQ(GetWindowLongA(b, GWL_EXSTYLE), 0);
    // Returns the previous value, here 0, and not the one just written.
    EXPECT_EQ(SetWindowLongA(b, GWL_EXSTYLE, WS_EX_STATICEDGE), 0);
    EXPECT_EQ(GetWindowLongA(b, GWL_EXSTYLE), WS_EX_STATICEDGE);
    button->setGeometry(10, 10, 40, 20);
    // The zeros passed for position and size must be ignored with these flags, so the geometry set
    // above survives. Afterwards the static edge written earlier shows as a flat button.
    EXPECT_TRUE(SetWindowPos(b, 0, 0, 0, 0, 0, 55));
    EXPECT_EQ(button->geometry(), QRect(10, 10, 40, 20));  // no move, no size
    EXPECT_TRUE(button->isFlat());
    EXPECT_EQ(SetWindowLongA(b, GWL_STYLE, 0), 0);  // styles are derived, not writable
}

TEST(SubclassWindows, ChildLookupAndGeometry) {
    QWidget form;
    // Placed away from the screen's origin, so that mixing up screen and client coordinates would
    // give wrong numbers below.
    form.setGeometry(100, 50, 300, 200);
    auto* host = new QWidget(&form);  // stands for a control that wraps a combo box
    host->setGeometry(20, 30, 120, 40);
    // Created before the combo box, which makes it the host's first child and the answer to
    // GW_CHILD.
    auto* first = new QLineEdit(host);
    auto* combo = new QComboBox(host);
    // Making the combo box editable creates its inner line edit, the child window looked up
    // further down.
    combo->setEditable(true);
    combo->setGeometry(5, 6, 100, 22);
    form.show();
    const HWND h = HwndOf(host);
    EXPECT_EQ(GetWindow(h, GW_CHILD), HwndOf(first));
    // The class name matches whatever its case, and a start of 0 searches from the first child.
    // Starting after the combo box itself leaves nothing to find, so the next call gives 0.
    EXPECT_EQ(FindWindowExA(h, 0, "combobox", nullptr), HwndOf(combo));
    EXPECT_EQ(FindWindowExA(h, HwndOf(combo), "ComboBox", nullptr), 0);
    const HWND edit = GetWindow(HwndOf(combo), GW_CHILD);
    EXPECT_EQ(WidgetOf(edit), combo->lineEdit());

    RECT r;
    ASSERT_TRUE(GetWindowRect(HwndOf(combo), &r));
    const QPoint tl = combo->mapToGlobal(QPoint(0, 0));
    // Right and bottom are exclusive: the left edge plus the width of 100, the top edge plus the
    // height of 22.
    EXPECT_EQ(r, (RECT{tl.x(), tl.y(), tl.x() + 100, tl.y() + 22}));
    POINT p{r.left, r.top};
    // Converting the combo box's screen corner to the host's coordinates gives back (5,6), its
    // position within the host, because the offsets of form and host cancel out.
    ASSERT_TRUE(ScreenToClient(h, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    ASSERT_TRUE(GetClientRect(HwndOf(combo), &r));
    EXPECT_EQ(r, (RECT{0, 0, 100, 22}));

    // The middle of the 100x22 combo box, where its line edit may lie on top. Either handle is
    // therefore accepted below.
    QCursor::setPos(tl + QPoint(50, 11));
    POINT c;
    ASSERT_TRUE(GetCursorPos(&c));
    EXPECT_EQ(c.x, tl.x() + 50);
    const HWND under = WindowFromPoint(c);
    EXPECT_TRUE(under == HwndOf(combo) || under == edit);
    // The drop-down button of a combo box is as wide as the style draws it; scroll bars as theirs.
    QStyleOptionComboBox opt;
    // initFrom fills in only the general widget state. The fields specific to combo boxes are set
    // by hand, so that the style measures the arrow of an editable one.
    opt.initFrom(combo);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    EXPECT_EQ(
        GetSystemMetrics(SM_CXHTHUMB),
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo).width());
    EXPECT_EQ(GetSystemMetrics(SM_CXHSCROLL), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

TEST(SubclassWindows, DestroyedWidgetsHaveNoHandle) {
    auto* w = new QPushButton("x");
    // Taken while the widget lives and used afterwards as a stale number. Each call must then
    // report failure with its own value: false, 0 or a null device context.
    const HWND h = HwndOf(w);
    EXPECT_TRUE(IsWindow(h));
    delete w;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), 0);
    EXPECT_FALSE(SetTimer(h, 1, 10));
    EXPECT_EQ(GetDC(h), nullptr);
    // The new button may get the memory of the deleted one, so a handle made from the address
    // alone could repeat.
    auto* again = new QPushButton("y");
    EXPECT_NE(HwndOf(again), h);  // handles are not reused
    delete again;
}
