// PictureBox model: the two layers and the modes, hDC following the mode, the BackColor / Cls /
// picture / resize rules, rounding of coordinates, dirty rectangles, property errors and events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/forms/PictureBox.h"
#include "platform/forms/RuntimeError.h"

namespace {

using forms::PictureBox;
using raster::COLORREF;
using raster::RGB;

// These are COLORREF values: surfaces and the hDC calls take them as they are, the box's colour
// properties take them cast to OleColor, and a colour stored through at() goes through
// raster::ToPixel first.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Converts the stored pixel back to a COLORREF, so that it can be compared with the constants
// above; comparing the raw value of at() would mix two colour formats.
COLORREF At(const raster::Surface& s, int x, int y) {
    return raster::FromPixel(s.at(x, y));
}

// A white box in pixels with a red pen of width 1.
void Prepare(PictureBox& box) {
    // Setting the back colour clears the drawing, so a test calls Prepare before it makes any mark
    // it wants to keep.
    box.SetBackColor(static_cast<forms::OleColor>(kWhite));
    box.SetForeColor(static_cast<forms::OleColor>(kRed));
}

// Records what the box asks its view to repaint.
struct RecordingView : forms::PictureBoxView {
    // Rectangles pile up over the view's life; a test that measures a single action has to clear
    // them just before it.
    std::vector<raster::RECT> rects;
    int states = 0;
    bool destroyed = false;
    void screenChanged(const raster::RECT& r) override { rects.push_back(r); }
    void stateChanged() override { ++states; }
    void boxDestroyed() override { destroyed = true; }
    // The bounding rectangle of what was reported. It starts from an empty rectangle that Union
    // must ignore: were it counted as a point at the origin, a dot at (500, 500) would give an
    // area of about 501 by 501 and fail the size checks below. With no reports the result stays
    // empty.
    raster::RECT united() const {
        raster::RECT u;
        for (const auto& r : rects) u = raster::Union(u, r);
        return u;
    }
};

// One way of drawing, so that the drawing methods and the hDC calls go through the same layer
// checks.
struct DrawCase {
    const char* name;
    std::function<void(PictureBox&)> draw;  // leaves a red mark at (10, 10)
};

// The table is built at the first call and shared after that. Each shape is placed so that its
// outline or start covers (10, 10): the circle has its centre at x = 14 and radius 4, so its
// leftmost point is x = 10, and LineTo paints its start point though it leaves out its end.
// SetPixel takes no pen, hence the explicit red. A new case must hit the same pixel in red.
const std::vector<DrawCase>& DrawCases() {
    static const std::vector<DrawCase> cases = {
        {"PSet", [](PictureBox& b) { b.PSet(10, 10); }},
        {"Line", [](PictureBox& b) { b.Line(10, 10, 14, 10); }},
        {"Box", [](PictureBox& b) { b.Box(10, 10, 15, 15); }},
        {"FilledBox", [](PictureBox& b) { b.FilledBox(10, 10, 12, 12); }},
        {"Circle", [](PictureBox& b) { b.Circle(14, 10, 4); }},
        {"hDC SetPixel", [](PictureBox& b) { raster::SetPixel(b.hDC(), 10, 10, kRed); }},
        {"hDC LineTo",
         [](PictureBox& b) {
             raster::MoveToEx(b.hDC(), 10, 10, nullptr);
             raster::LineTo(b.hDC(), 13, 10);
         }},
    };
    return cases;
}

// Runs each case in both modes. A mark shows on the screen at once in either mode; what differs is
// whether the image has it too, and so whether it survives Refresh.
TEST(PictureBoxLayers, PersistentMarksStayTransientMarksGoAtRefresh) {
    for (const DrawCase& c : DrawCases()) {
        for (bool persistent : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (persistent ? " persistent" : " transient"));
            PictureBox box(30, 30);
            Prepare(box);
            // The mode is chosen before drawing because it decides which layer receives the mark;
            // hDC is fetched inside the case, after this switch, for the same reason.
            box.SetAutoRedraw(persistent);
            c.draw(box);
            EXPECT_EQ(At(box.Screen(), 10, 10), kRed) << "screen at (10, 10) right after drawing";
            EXPECT_EQ(At(box.Image(), 10, 10), persistent ? kRed : kWhite) << "image at (10, 10)";
            box.Refresh();
            EXPECT_EQ(At(box.Screen(), 10, 10), persistent ? kRed : kWhite)
                << "screen at (10, 10) after Refresh";
            EXPECT_EQ(At(box.Screen(), 0, 0), kWhite);
            EXPECT_TRUE(box.transientRect().empty());
        }
    }
}

// The screen has pixels of its own only while transient marks are on it: before the first mark,
// and again once the marks are wiped in persistent mode, it is the image itself.
TEST(PictureBoxLayers, ScreenSharesTheImageWhileItHasNoMarks) {
    PictureBox box(200, 150);
    Prepare(box);
    // Compares buffer addresses, not colours: two buffers with equal pixels do not count as
    // shared.
    auto shared = [&box] { return box.screenPixels().data() == box.Image().data(); };
    box.Line(0, 0, 199, 149);
    EXPECT_TRUE(shared()) << "persistent drawing";
    box.SetAutoRedraw(false);
    EXPECT_TRUE(shared()) << "transient mode before a mark";
    box.PSet(50, 5, static_cast<forms::OleColor>(kBlue));
    ASSERT_FALSE(shared()) << "a transient mark";
    EXPECT_EQ(At(box.Screen(), 50, 5), kBlue);
    EXPECT_EQ(At(box.Image(), 50, 5), kWhite);
    // Refresh restores the pixels from the image but leaves the screen its own buffer, so equal
    // content and sharing are checked separately here.
    box.Refresh();
    EXPECT_EQ(At(box.Screen(), 50, 5), kWhite);
    EXPECT_FALSE(shared()) << "in transient mode the next mark follows at once";
    box.PSet(60, 5, static_cast<forms::OleColor>(kBlue));
    // Switching the mode does not wipe existing marks, so the screen can't go back to sharing
    // until the next Refresh.
    box.SetAutoRedraw(true);
    EXPECT_FALSE(shared()) << "a mark still shows";
    EXPECT_EQ(At(box.Screen(), 60, 5), kBlue);
    box.Refresh();
    EXPECT_TRUE(shared()) << "marks wiped in persistent mode";
    EXPECT_EQ(At(box.Screen(), 60, 5), kWhite);
    // A new size shows the image afresh, marks and all gone.
    box.SetAutoRedraw(false);
    // The mark gives the screen its own pixels again; without it the sharing check after SetSize
    // would prove nothing.
    box.PSet(70, 5);
    box.SetSize(120, 100);
    EXPECT_TRUE(shared());
    EXPECT_EQ(box.Screen(), box.Image());
}

// OpenImage takes the image (no copy) and leaves the box as the steps it stands for would.
TEST(PictureBoxLayers, OpenImageEqualsResizeClearAndWrite) {
    // Two colours, with the blue block off centre, so that a shifted or cleared image can't
    // compare equal to the right one.
    raster::Surface picture(90, 40, kGreen);
    picture.fillRect(raster::RECT{10, 10, 30, 20}, kBlue);
    // Kept aside because the test gives one copy to ReplaceImage and moves another into OpenImage,
    // once for each border style.
    const raster::Surface kept = picture;
    for (const int border : {forms::kBorderNone, forms::kBorderFixedSingle}) {
        SCOPED_TRACE(border);
        PictureBox stepwise(30, 30), opened(30, 30);
        int resized = 0;
        opened.events.Resize = [&resized] { ++resized; };
        // Both boxes start with a picture, a line and a border, so the test also shows that
        // opening an image gets rid of the old picture and drawing.
        for (PictureBox* b : {&stepwise, &opened}) {
            Prepare(*b);
            b->SetBorderStyle(border);
            b->SetPicture(forms::Picture(raster::Surface(5, 5, kRed)));
            b->Line(0, 0, 20, 20);
        }
        // SetSize takes the outer size, so the border on both sides is added to get an inner area
        // of exactly 90 by 40.
        const int edge = border == forms::kBorderFixedSingle ? 2 * forms::kBorderThickness : 0;
        // The order matters: removing the picture and setting the back colour both redraw the
        // image, so the new pixels have to be written last.
        stepwise.SetSize(90 + edge, 40 + edge);
        stepwise.SetPicture(forms::Picture());
        stepwise.SetBackColor(static_cast<forms::OleColor>(RGB(1, 2, 3)));
        stepwise.ReplaceImage(kept);

        raster::Surface taken = kept;
        // The address is noted before the move, since the moved-from surface can no longer be
        // asked for it.
        const std::uint32_t* pixels = taken.data();
        // Drops whatever resize events the set-up raised, so that the count below belongs to
        // OpenImage alone.
        resized = 0;
        opened.OpenImage(std::move(taken), static_cast<forms::OleColor>(RGB(1, 2, 3)));
        EXPECT_EQ(opened.Image().data(), pixels) << "taken, not copied";
        EXPECT_EQ(opened.Image(), stepwise.Image());
        EXPECT_EQ(opened.Screen(), stepwise.Screen());
        EXPECT_EQ(opened.Width(), stepwise.Width());
        EXPECT_EQ(opened.Height(), stepwise.Height());
        EXPECT_EQ(opened.BackColor(), stepwise.BackColor());
        EXPECT_TRUE(opened.GetPicture().empty());
        EXPECT_EQ(resized, 1);
        // Later clears and growth behave alike.
        for (PictureBox* b : {&stepwise, &opened}) {
            // The point (95, 45) lies outside the old 90 by 40 area, so it lands in the newly
            // filled strip. That strip compares equal only if both boxes kept the same back
            // colour.
            b->SetSize(100 + edge, 50 + edge);
            b->PSet(95, 45);
        }
        EXPECT_EQ(opened.Image(), stepwise.Image());
        // Cls redraws from the back colour and picture, so a picture left behind in the opened box
        // would show up here.
        opened.Cls();
        stepwise.Cls();
        EXPECT_EQ(opened.Image(), stepwise.Image());
    }
}

// A picture's pixels move to a new owner when nothing else shares them, and are copied otherwise.
TEST(PictureBoxLayers, PictureTakeSurfaceMovesOnlyUnsharedPixels) {
    // TakeSurface is called on an rvalue and leaves the picture empty. The unchanged address shows
    // that the sole holder's pixels were handed over without a copy.
    forms::Picture sole(raster::Surface(8, 8, kBlue));
    const std::uint32_t* pixels = sole.surface().data();
    const raster::Surface moved = std::move(sole).TakeSurface();
    EXPECT_EQ(moved.data(), pixels);
    EXPECT_TRUE(sole.empty());  // NOLINT(bugprone-use-after-move): emptied on purpose

    forms::Picture first(raster::Surface(8, 8, kRed));
    // Copying a picture shares its pixels, so taking them from one holder must not pull them away
    // from the other.
    forms::Picture second = first;
    const raster::Surface copied = std::move(first).TakeSurface();
    EXPECT_NE(copied.data(), second.surface().data());
    EXPECT_EQ(copied, second.surface());
    EXPECT_EQ(At(second.surface(), 3, 3), kRed) << "the other holder keeps its pixels";
    EXPECT_TRUE(forms::Picture().TakeSurface().empty());
}

// The context is fetched anew after each switch, and its target is compared by address: the image
// in persistent mode, the screen's pixels in transient mode.
TEST(PictureBoxLayers, HdcFollowsTheMode) {
    PictureBox box(20, 20);
    EXPECT_EQ(box.hDC()->target(), &box.Image());
    box.SetAutoRedraw(false);
    EXPECT_NE(box.hDC()->target(), &box.Image());
    EXPECT_EQ(box.hDC()->target(), &box.screenPixels());
    box.SetAutoRedraw(true);
    EXPECT_EQ(box.hDC()->target(), &box.Image());
}

TEST(PictureBoxLayers, HdcCarriesTheAttributes) {
    PictureBox box(20, 20);
    box.SetForeColor(static_cast<forms::OleColor>(kBlue));
    box.SetDrawWidth(5);
    // Draw style 2 must arrive as PS_DOT, and fill style 0 as a solid brush; the pen keeps its
    // width of 5 beside the dotted style.
    box.SetDrawStyle(2);
    box.SetFillStyle(0);
    box.SetFillColor(static_cast<forms::OleColor>(kGreen));
    // The attributes were set once, in persistent mode, yet the context of either mode must carry
    // them.
    for (bool persistent : {true, false}) {
        box.SetAutoRedraw(persistent);
        raster::HDC dc = box.hDC();
        EXPECT_EQ(dc->pen.color, kBlue);
        EXPECT_EQ(dc->pen.width, 5);
        EXPECT_EQ(dc->pen.style, raster::PS_DOT);
        EXPECT_EQ(dc->brush.kind, raster::BrushKind::Solid);
        EXPECT_EQ(dc->brush.color, kGreen);
        EXPECT_EQ(dc->textColor, kBlue);
    }
    // The loop ended in transient mode, so this change is checked on the screen's context.
    box.SetFillStyle(1);
    EXPECT_EQ(box.hDC()->brush.kind, raster::BrushKind::Null);
}

TEST(PictureBoxLayers, PersistentDrawingIsNotLostUnderALaterTransientMark) {
    // Direct writes into the image reach the screen before transient marks are drawn over it.
    PictureBox box(20, 20);
    Prepare(box);
    // The rectangle's right and bottom are exclusive, so it names one pixel, while at() still
    // takes image coordinates. The temporary handle ends with this statement, before the mode
    // changes.
    box.WriteImage(raster::RECT{3, 3, 4, 4})->at(3, 3) = raster::ToPixel(kBlue);
    box.SetAutoRedraw(false);
    box.PSet(5, 5);
    box.Refresh();
    EXPECT_EQ(At(box.Screen(), 3, 3), kBlue);
    EXPECT_EQ(At(box.Screen(), 5, 5), kWhite);
}

TEST(PictureBoxCoordinates, RoundHalfToEven) {
    struct Case {
        float x, y;
        int px, py;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and 0.5 gives 0 but 1.5 gives 2.
    // The pair 4.49 and 4.51 shows that values off the tie round to the nearest, and -0.5 rounds
    // to 0, so that dot still lands inside the box.
    const Case cases[] = {{2.5f, 0.5f, 2, 0}, {3.5f, 1.5f, 4, 2}, {4.49f, 4.51f, 4, 5}, {-0.5f, 6.5f, 0, 6}};
    for (const Case& c : cases) {
        PictureBox box(10, 10);
        Prepare(box);
        box.PSet(c.x, c.y);
        // Scans the whole image, so a dot that also marks a neighbour fails as surely as one in
        // the wrong place.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(At(box.Image(), x, y), (x == c.px && y == c.py) ? kRed : kWhite)
                    << "PSet(" << c.x << ", " << c.y << ") at (" << x << ", " << y << ")";
        // Point must round the way PSet does, or reading back at the same coordinates would miss
        // the dot.
        EXPECT_EQ(box.Point(c.x, c.y), kRed);
    }
}

TEST(PictureBoxCoordinates, AbsurdCoordinatesDrawNothingAndDoNotFail) {
    PictureBox box(10, 10);
    Prepare(box);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite, huge and NaN coordinates can't be converted to int directly, which is undefined in
    // C++; these calls have to come through without an error and without marking the box.
    box.Line(-inf, -inf, inf, -inf);
    box.Line(1e30f, 1e30f, 2e30f, 2e30f);
    box.Circle(1e20f, 1e20f, 1e20f);
    box.PSet(nan, 1e30f);  // NaN counts as 0, the other is far outside
    EXPECT_EQ(box.Point(-1, 0), raster::CLR_INVALID);
    // NaN reads as 0 here too, so this looks at (0, 0); white also shows that none of the calls
    // above left a mark there.
    EXPECT_EQ(box.Point(nan, nan), kWhite);
}

// Line leaves the position at its end point, Circle at its centre, and Cls takes it back to the
// origin.
TEST(PictureBoxCoordinates, DrawingMethodsMoveTheCurrentPosition) {
    PictureBox box(10, 10);
    box.Line(1, 2, 7, 8);
    EXPECT_EQ(box.CurrentX(), 7.0f);
    EXPECT_EQ(box.CurrentY(), 8.0f);
    box.Circle(3, 4, 1);
    EXPECT_EQ(box.CurrentX(), 3.0f);
    box.Cls();
    EXPECT_EQ(box.CurrentX(), 0.0f);
    EXPECT_EQ(box.CurrentY(), 0.0f);
}

// A blue picture with one green pixel at the top left, so a test can tell that the picture starts
// at the box's origin and not just that it is blue. Both sides must be at least 1.
forms::Picture Checker(int w, int h) {
    raster::Surface s(w, h, kBlue);
    s.at(0, 0) = raster::ToPixel(kGreen);
    return forms::Picture(std::move(s));
}

TEST(PictureBoxRules, BackColorClearsTheDrawingAndShowsThePictureAgain) {
    PictureBox box(8, 8);
    Prepare(box);
    box.SetPicture(Checker(4, 4));
    // One dot lies outside the 4 by 4 picture and one on top of it, to cover both the plain back
    // colour and the restored picture.
    box.PSet(6, 6);
    box.PSet(1, 1);
    // The colour is the one already set: assigning it clears the drawing even though the value
    // does not change.
    box.SetBackColor(static_cast<forms::OleColor>(kWhite));
    EXPECT_EQ(At(box.Image(), 6, 6), kWhite);
    EXPECT_EQ(At(box.Image(), 1, 1), kBlue) << "picture restored under the drawing";
    EXPECT_EQ(At(box.Image(), 0, 0), kGreen);
    EXPECT_EQ(At(box.Screen(), 6, 6), kWhite);
}

// Transient Cls must leave the persistent red dot at (6, 6) alone; only the later persistent Cls
// removes it and redraws the picture.
TEST(PictureBoxRules, ClsInEachMode) {
    PictureBox box(8, 8);
    Prepare(box);
    box.SetPicture(Checker(4, 4));
    box.PSet(6, 6);  // persistent
    box.SetAutoRedraw(false);
    box.PSet(7, 7);  // transient
    box.Cls();       // transient Cls: only the marks go
    EXPECT_EQ(At(box.Screen(), 7, 7), kWhite);
    EXPECT_EQ(At(box.Screen(), 6, 6), kRed);
    box.SetAutoRedraw(true);
    box.Cls();  // persistent Cls: back colour and picture
    EXPECT_EQ(At(box.Image(), 6, 6), kWhite);
    EXPECT_EQ(At(box.Image(), 1, 1), kBlue);
    EXPECT_EQ(At(box.Screen(), 6, 6), kWhite);
}

TEST(PictureBoxRules, PictureAssignmentAndRemoval) {
    struct Case {
        bool autoSize;
        int expectW, expectH;
    };
    // The 5 by 3 picture leaves an 8 by 8 box as it is, or with AutoSize shrinks it to its own
    // size.
    for (const Case c : {Case{false, 8, 8}, Case{true, 5, 3}}) {
        SCOPED_TRACE(c.autoSize ? "AutoSize" : "fixed size");
        PictureBox box(8, 8);
        Prepare(box);
        box.SetAutoSize(c.autoSize);
        // Column 7 is outside the picture, so this dot can go only if the assignment clears the
        // whole drawing, not just the area the picture covers.
        box.PSet(7, 0);
        box.SetPicture(Checker(5, 3));
        EXPECT_EQ(box.ScaleWidth(), c.expectW);
        EXPECT_EQ(box.ScaleHeight(), c.expectH);
        EXPECT_EQ(At(box.Image(), 0, 0), kGreen);
        EXPECT_EQ(At(box.Image(), 4, 2), kBlue);
        // With AutoSize the image is only 5 wide, so column 7 no longer exists to be read.
        if (!c.autoSize) {
            EXPECT_EQ(At(box.Image(), 7, 0), kWhite) << "the picture replaces the drawing";
        }
        box.SetPicture(forms::Picture());
        for (int y = 0; y < box.ScaleHeight(); ++y)
            for (int x = 0; x < box.ScaleWidth(); ++x)
                ASSERT_EQ(At(box.Image(), x, y), kWhite)
                    << "after removing the picture, at (" << x << ", " << y << ")";
        EXPECT_TRUE(box.GetPicture().empty());
    }
}

// A picture's transparent parts show the box's back colour, whatever it is and whenever it changes;
// a partly transparent pixel is composed over it. Pixels: opaque red, transparent green, blue at
// opacity 128 (half of 255 is 127.5: the picture's share rounds to 128, the backdrop's to 127).
TEST(PictureBoxRules, TransparentPartsOfThePictureShowTheBackColour) {
    // These values are ARGB with the opacity in the top byte, unlike the COLORREF constants, so
    // they are stored without ToPixel.
    raster::Surface argb(3, 1);
    argb.at(0, 0) = 0xFFFF0000u;
    argb.at(1, 0) = 0x0000FF00u;
    argb.at(2, 0) = 0x800000FFu;
    const forms::Picture picture = forms::Picture::FromArgb(argb);
    ASSERT_TRUE(picture.transparent());
    struct Case {
        const char* name;
        COLORREF back;
        COLORREF half;  // what the half-transparent blue becomes
    };
    PictureBox box(3, 1);
    // The picture is assigned once and only the back colour changes afterwards, so each case
    // passes only if the picture is composed anew over the new colour.
    box.SetPicture(picture);
    // Over magenta the backdrop gives 127 to red and blue and the picture adds 128 to blue: (127,
    // 0, 255). Over black only the picture's 128 is left, and over white each channel gets 127
    // before blue gains its 128. Magenta is included to show that a back colour equal to the key
    // colour gets no special treatment.
    for (const Case& c :
         {Case{"magenta key", raster::kMagenta, RGB(127, 0, 255)},
          Case{"black", RGB(0, 0, 0), RGB(0, 0, 128)}, Case{"white", kWhite, RGB(127, 127, 255)}}) {
        SCOPED_TRACE(c.name);
        box.SetBackColor(static_cast<forms::OleColor>(c.back));
        EXPECT_EQ(At(box.Image(), 0, 0), kRed);
        EXPECT_EQ(At(box.Image(), 1, 0), c.back);
        EXPECT_EQ(At(box.Image(), 2, 0), c.half);
        EXPECT_EQ(At(box.Screen(), 1, 0), c.back);
    }
    EXPECT_EQ(raster::FromPixel(picture.surface().at(2, 0)), RGB(127, 127, 255)) << "surface(): over white";
    argb.at(1, 0) = 0xFF00FF00u;
    argb.at(2, 0) = 0xFF0000FFu;
    EXPECT_FALSE(forms::Picture::FromArgb(argb).transparent()) << "all opaque: a plain picture";
}

// AutoSize fits the inner area to the picture, so the outer width comes out larger by the border
// on both sides.
TEST(PictureBoxRules, AutoSizeCountsTheBorder) {
    PictureBox box(10, 10);
    box.SetBorderStyle(forms::kBorderFixedSingle);
    box.SetAutoSize(true);
    box.SetPicture(Checker(6, 5));
    EXPECT_EQ(box.Width(), 6 + 2 * forms::kBorderThickness);
    EXPECT_EQ(box.ScaleWidth(), 6);
    EXPECT_EQ(box.ScaleHeight(), 5);
}

TEST(PictureBoxRules, ResizeKeepsTopLeftFillsBackColourDiscardsOutside) {
    PictureBox box(4, 4);
    Prepare(box);
    box.PSet(1, 1);
    box.PSet(3, 3);
    // Width 3 keeps columns 0 to 2. The pixel (2, 5) is in a kept column but a new row, so it must
    // have the back colour.
    box.SetSize(3, 6);  // narrower and taller: (3, 3) falls outside
    EXPECT_EQ(box.ScaleWidth(), 3);
    EXPECT_EQ(box.ScaleHeight(), 6);
    EXPECT_EQ(At(box.Image(), 1, 1), kRed);
    EXPECT_EQ(At(box.Image(), 2, 5), kWhite);
    // Column 3 comes back as new area; a red pixel at (3, 3) would mean that the old contents had
    // been kept somewhere.
    box.SetSize(6, 6);  // wider again: the discarded column does not come back
    EXPECT_EQ(At(box.Image(), 3, 3), kWhite);
    EXPECT_EQ(At(box.Screen(), 3, 3), kWhite);
    EXPECT_EQ(At(box.Screen(), 1, 1), kRed);
}

TEST(PictureBoxRules, BorderMakesTheInnerAreaSmaller) {
    PictureBox box(50, 40);
    EXPECT_EQ(box.ScaleWidth(), 50);
    box.SetBorderStyle(forms::kBorderFixedSingle);
    EXPECT_EQ(box.Width(), 50);
    EXPECT_EQ(box.ScaleWidth(), 50 - 2 * forms::kBorderThickness);
    EXPECT_EQ(box.ScaleHeight(), 40 - 2 * forms::kBorderThickness);
    // The border takes up the whole outer width here, and the inner size stops at 0 instead of
    // going negative. The outer size is remembered, so removing the border gives all 3 pixels
    // back.
    box.SetSize(3, 3);
    EXPECT_EQ(box.ScaleWidth(), 0);
    box.SetBorderStyle(forms::kBorderNone);
    EXPECT_EQ(box.ScaleWidth(), 3);
}

// The box is far larger than the marks, so repainting all of it, a million pixels, would break the
// area limits.
TEST(PictureBoxDirty, RepaintsFollowThePixelsTouched) {
    PictureBox box(1000, 1000);
    RecordingView view;
    box.attachView(&view);
    box.PSet(500, 500);
    const raster::RECT one = view.united();
    EXPECT_TRUE(one.contains(500, 500));
    EXPECT_LE(one.width() * one.height(), 64) << "a dot repaints a small rectangle";

    view.rects.clear();
    box.Refresh();
    EXPECT_TRUE(view.rects.empty()) << "nothing to refresh in persistent mode";

    box.SetAutoRedraw(false);
    box.Line(100, 100, 120, 110);
    // Forgets the repaint caused by drawing the line, leaving only what Refresh reports.
    view.rects.clear();
    box.Refresh();
    const raster::RECT wipe = view.united();
    EXPECT_TRUE(wipe.contains(100, 100) && wipe.contains(120, 110));
    // The line spans 21 by 11 pixels; the limit leaves some margin around it.
    EXPECT_LE(wipe.width() * wipe.height(), 40 * 30) << "Refresh copies back only the marked area";
    // The view is declared after the box and so is destroyed first; left attached, it would be
    // called by the box's destructor when it no longer exists.
    box.attachView(nullptr);
}

TEST(PictureBoxErrors, InvalidPropertyValuesRaise380AndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(PictureBox&)> set;
    };
    const Case cases[] = {
        {"DrawWidth 0", [](PictureBox& b) { b.SetDrawWidth(0); }},
        {"DrawStyle 7", [](PictureBox& b) { b.SetDrawStyle(7); }},
        {"FillStyle 2", [](PictureBox& b) { b.SetFillStyle(2); }},
        {"negative width", [](PictureBox& b) { b.SetSize(-1, 5); }},
        {"font size 0", [](PictureBox& b) { b.SetFontSize(0); }},
        {"MousePointer 16", [](PictureBox& b) { b.SetMousePointer(16); }},
        {"BorderStyle 2", [](PictureBox& b) { b.SetBorderStyle(2); }},
    };
    // Each case gets a fresh box, so the checks after the error compare against default values and
    // a rejected value can't carry over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureBox box(10, 10);
        try {
            c.set(box);
            ADD_FAILURE() << "no error raised";
        } catch (const forms::RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
        EXPECT_EQ(box.DrawWidth(), 1);
        EXPECT_EQ(box.ScaleWidth(), 10);
        EXPECT_EQ(box.MousePointer(), forms::kPointerDefault);
    }
}

TEST(PictureBoxErrors, TooLargeSizeRaisesOutOfMemoryBeforeAllocating) {
    PictureBox box(10, 10);
    box.PSet(1, 1);
    try {
        // Each side fits in an int but the product does not: in 32 bits 65536 * 65536 wraps to 0,
        // which would pass for a tiny image. The size check has to be made in a wider type.
        box.SetSize(1 << 16, 1 << 16);  // 2^32 pixels
        ADD_FAILURE() << "no error raised";
    } catch (const forms::RuntimeError& e) {
        EXPECT_EQ(e.number(), forms::kErrOutOfMemory);
    }
    // The error must come before any state changes, so both the outer and the inner size are still
    // the old ones.
    EXPECT_EQ(box.Width(), 10);
    EXPECT_EQ(box.ScaleWidth(), 10);
}

TEST(PictureBoxEvents, DisabledBoxRaisesNoInputEvents) {
    PictureBox box(10, 10);
    std::vector<std::string> log;
    box.events.MouseDown = [&](int b, int s, float x, float y) {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(int(x)) +
                      " " + std::to_string(int(y)));
    };
    box.events.KeyUp = [&](int k, int s) {
        log.push_back("keyup " + std::to_string(k) + " " + std::to_string(s));
    };
    // The handler gets the key by reference, and RaiseKeyPress returns what is left in it; 0 means
    // that the key was dropped.
    box.events.KeyPress = [&](int& k) { k = 0; };
    box.RaiseMouseDown(1, 2, 3.0f, 4.0f);
    box.RaiseKeyUp(46, 0);
    EXPECT_EQ(box.RaiseKeyPress('a'), 0) << "the handler drops the key";
    // The two calls after this must leave the log at its two earlier entries.
    box.SetEnabled(false);
    box.RaiseMouseDown(1, 0, 0, 0);
    box.RaiseKeyUp(46, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 2 3 4", "keyup 46 0"}));
}

TEST(PictureBoxEvents, HandlerMayReplaceItselfWhileRunning) {
    PictureBox box(10, 10);
    int calls = 0;
    box.events.Click = [&] {
        ++calls;
        // This destroys the callable stored in the event while it is still running, so the box has
        // to keep it alive for the length of the call. The second click then finds no handler and
        // does nothing.
        box.events.Click = nullptr;
    };
    box.RaiseClick();
    box.RaiseClick();
    EXPECT_EQ(calls, 1);
}

TEST(PictureBoxEvents, PaintOnlyInTransientModeAndNotRecursively) {
    PictureBox box(10, 10);
    int paints = 0;
    box.events.Paint = [&] {
        ++paints;
        // Refresh is what raises Paint in transient mode, so calling it from the handler tests
        // that the nested call raises no second one.
        box.Refresh();  // would recurse without the guard
        box.PSet(2, 2);
    };
    box.Refresh();
    EXPECT_EQ(paints, 0);
    box.SetAutoRedraw(false);
    box.Refresh();
    EXPECT_EQ(paints, 1);
    // A new size in transient mode also raises Paint, once, which shows too that the guard was
    // released after the first run.
    box.SetSize(12, 12);
    EXPECT_EQ(paints, 2);
}

TEST(PictureBoxEvents, ViewHearsStateAndDestruction) {
    RecordingView view;
    {
        // The inner scope ends the box before the view, so the view is still there to be told of
        // the destruction.
        PictureBox box(10, 10);
        box.attachView(&view);
        box.SetVisible(false);
        box.SetMousePointer(forms::kPointerCrosshair);
        box.SetSize(20, 20);
        // One notice for each of the three changes; attaching the view does not count as one.
        EXPECT_EQ(view.states, 3);
    }
    EXPECT_TRUE(view.destroyed);
}

}  // namespace
