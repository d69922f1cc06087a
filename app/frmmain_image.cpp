// frmmain's image commands: the colour menu "颜色(&C)", the effects menu "特效(&F)" and, of the
// canvas menu "画布(&I)", the stretch, the three flips and the border, with their prompts and
// dialogs. Every command works on the canvas's persistent image, then tells the canvas that its
// whole image changed and refreshes it. None of them changes the caption, the status bar or any
// other document state.
#include <QAction>
#include <functional>
#include <new>
#include <stdexcept>

#include "app/ErrorReport.h"
#include "app/Globals.h"
#include "app/frmmain.h"
#include "dialogs/frmBright.h"
#include "dialogs/frmRgb.h"
#include "dialogs/frmScale.h"
#include "dialogs/frmStroke.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageTools.h"
#include "platform/forms/InputBox.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/NumericReading.h"
#include "platform/forms/RuntimeError.h"

namespace {

const QString kNoisePrompt = QStringLiteral("输入噪点值,噪点效果随噪点值的增大而增大");
const QString kNoiseTitle = QStringLiteral("噪点");
const QString kNoiseDefault = QStringLiteral("16");
const QString kSharpenPrompt = QStringLiteral("请输入锐化值.");
const QString kSharpenTitle = QStringLiteral("锐化");
const QString kSharpenDefault = QStringLiteral("1.2");

// The writes recorded their rectangles; the refresh wipes transient marks over them.
void CanvasImageChanged(forms::PictureBox& canvas) {
    canvas.Refresh();
}

void ReportOutOfMemory(QWidget* owner) {
    ErrorReport::Report(owner, forms::kErrOutOfMemory,
                        QString::fromStdString(forms::StandardDescription(forms::kErrOutOfMemory)));
}

// Runs a whole-canvas filter and refreshes the canvas, also when the filter stops with a runtime
// error after writing part of the image (the error then goes on to the command). A filter that
// cannot get its working memory has changed nothing: that is reported here.
void RunCanvasFilter(QWidget* owner, forms::PictureBox& canvas,
                     const std::function<void(raster::Surface&)>& filter) {
    try {
        filter(*canvas.WriteImage());
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(owner);
        return;
    } catch (const forms::RuntimeError&) {
        CanvasImageChanged(canvas);
        throw;
    }
    CanvasImageChanged(canvas);
}

// Runs a filter in which each new pixel depends on its own old value alone, as the canvas's
// transform: the new pixels go into a buffer of their own and the history keeps the old buffer, so
// the command costs one pass over the canvas. When no buffer can be had nothing has changed.
void RunCanvasPixelFilter(QWidget* owner, forms::PictureBox& canvas, const raster::PixelRowFunction& fn) {
    try {
        canvas.TransformImage(fn);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(owner);
        return;
    }
    CanvasImageChanged(canvas);
}

void ShowErrorMessage(QWidget* owner, const forms::RuntimeError& error, const QString& title) {
    forms::MsgBox(QString::fromStdString(error.description()), forms::vbInformation, title, owner);
}

// The canvas's current pen for the border rings: its line width and style.
raster::LineAttributes CanvasPen(const forms::PictureBox& canvas) {
    raster::LineAttributes pen;
    pen.width = canvas.DrawWidth();
    pen.style = canvas.DrawStyle() == 6 ? raster::PS_SOLID : canvas.DrawStyle();  // 6: inside solid
    return pen;
}

// Resamples the canvas to w x h and makes the result its image. The stretch works in a surface of
// its own, so the clipboard's buffer keeps the copied selection. A size that cannot be allocated
// leaves the canvas as it was and gets the stretch's size error window.
bool StretchCanvasTo(QWidget* owner, forms::PictureBox& canvas, int w, int h) {
    raster::Surface result;
    try {
        result = ImageTools::StretchCanvas(canvas.Image(), w, h);
        canvas.SetSize(w, h);
    } catch (const std::bad_alloc&) {
        ReportStretchSizeError(owner);
        return false;
    } catch (const std::invalid_argument&) {
        ReportStretchSizeError(owner);
        return false;
    } catch (const forms::RuntimeError& e) {
        if (e.number() != forms::kErrOutOfMemory) throw;
        ReportStretchSizeError(owner);
        return false;
    }
    canvas.SetPicture(forms::Picture());  // an opened picture stops being the canvas's base image
    canvas.ReplaceImage(std::move(result));
    CanvasImageChanged(canvas);
    return true;
}

}  // namespace

void frmmain::ConnectImageMenus() {
    const std::pair<QAction*, void (frmmain::*)()> commands[] = {
        {mnuScale, &frmmain::mnuScale_Click},         {mnuFlipHoz, &frmmain::mnuFlipHoz_Click},
        {mnuFlipV, &frmmain::mnuFlipV_Click},         {mnuBoth, &frmmain::mnuBoth_Click},
        {mnuStroke, &frmmain::mnuStroke_Click},       {mnuMirror, &frmmain::mnuMirror_Click},
        {mnuAddNoise, &frmmain::mnuAddNoise_Click},   {mnuBlur, &frmmain::mnuBlur_Click},
        {mnuBlureMore, &frmmain::mnuBlureMore_Click}, {mnuSharpen, &frmmain::mnuSharpen_Click},
        {mnuSharpMore, &frmmain::mnuSharpMore_Click}, {mnuPixel, &frmmain::mnuPixel_Click},
        {mnuDiffuse, &frmmain::mnuDiffuse_Click},     {mnuAdjust, &frmmain::mnuAdjust_Click},
        {mnuBright, &frmmain::mnuBright_Click},       {mnuInvert, &frmmain::mnuInvert_Click},
        {mnuGray, &frmmain::mnuGray_Click},           {mnuRed, &frmmain::mnuRed_Click},
        {mnuGreen, &frmmain::mnuGreen_Click},         {mnuBlue, &frmmain::mnuBlue_Click},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
}

// ---- Colour menu -------------------------------------------------------------------------------

void frmmain::mnuAdjust_Click() {
    {
        frmRgb dialog(SrcDc, this);
        forms::ShowModal(dialog, this);
    }
    if (Globals::DialogResult == 1) {
        const auto r = static_cast<std::int16_t>(Globals::RedDelta);
        const auto g = static_cast<std::int16_t>(Globals::GreenDelta);
        const auto b = static_cast<std::int16_t>(Globals::BlueDelta);
        RunCanvasFilter(this, SrcDc, [=](raster::Surface& s) { Bitmap::AdjustRGB(s, r, g, b); });
    }
    Globals::DialogResult = 2;
}

void frmmain::mnuBright_Click() {
    {
        frmBright dialog(SrcDc, this);
        forms::ShowModal(dialog, this);
    }
    if (Globals::DialogResult == frmBright::kConfirmed) {
        const auto offset = static_cast<std::int16_t>(Globals::BrightValue);
        RunCanvasFilter(this, SrcDc, [=](raster::Surface& s) { Bitmap::AdjustBrightness(s, offset); });
    }
    Globals::DialogResult = 2;
}

void frmmain::mnuInvert_Click() {
    RunCanvasPixelFilter(this, SrcDc, Bitmap::InvertPixels);
}

void frmmain::mnuGray_Click() {
    RunCanvasPixelFilter(this, SrcDc, Bitmap::GrayPixels);
}

void frmmain::mnuRed_Click() {
    RunCanvasPixelFilter(this, SrcDc,
                         [](const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed) {
                             Bitmap::RemoveChannelPixels(from, to, n, changed, 0);
                         });
}

void frmmain::mnuGreen_Click() {
    RunCanvasPixelFilter(this, SrcDc,
                         [](const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed) {
                             Bitmap::RemoveChannelPixels(from, to, n, changed, 1);
                         });
}

void frmmain::mnuBlue_Click() {
    RunCanvasPixelFilter(this, SrcDc,
                         [](const std::uint32_t* from, std::uint32_t* to, std::size_t n, std::uint8_t* changed) {
                             Bitmap::RemoveChannelPixels(from, to, n, changed, 2);
                         });
}

// ---- Effects menu ------------------------------------------------------------------------------

void frmmain::mnuMirror_Click() {
    RunCanvasFilter(this, SrcDc, Bitmap::MirrorImage);
}

void frmmain::mnuAddNoise_Click() {
    const QString answer = forms::InputBox(kNoisePrompt, kNoiseTitle, kNoiseDefault, this);
    try {
        // Cancel gives an empty answer, which reads 0: the filter still runs, with level 0.
        const std::int16_t level = forms::CInt(forms::Val(answer.toStdString()));
        RunCanvasFilter(this, SrcDc, [=](raster::Surface& s) { Bitmap::AddNoise(s, level); });
    } catch (const forms::RuntimeError& e) {
        // A level beyond 16 bits, or one whose 2 * level + 1 is: nothing was changed.
        ShowErrorMessage(this, e, kNoiseTitle);
    }
}

void frmmain::mnuBlur_Click() {
    RunCanvasFilter(this, SrcDc, Bitmap::BlurImage);
}

void frmmain::mnuBlureMore_Click() {
    // Three complete passes, each reading the result of the one before.
    for (int pass = 0; pass < 3; ++pass) mnuBlur_Click();
}

void frmmain::mnuSharpen_Click() {
    const QString answer = forms::InputBox(kSharpenPrompt, kSharpenTitle, kSharpenDefault, this);
    try {
        // A text that is no number (Cancel's empty answer included) fails here and keeps SharpenValue.
        Globals::SharpenValue = forms::CSng(answer.toStdString());
        const float amount = Globals::SharpenValue;
        RunCanvasFilter(this, SrcDc, [=](raster::Surface& s) { Bitmap::SharpenImage(s, amount); });
    } catch (const forms::RuntimeError& e) {
        ShowErrorMessage(this, e, kSharpenTitle);
    }
}

void frmmain::mnuSharpMore_Click() {
    const float amount = Globals::SharpenValue;
    try {
        RunCanvasFilter(this, SrcDc, [=](raster::Surface& s) { Bitmap::SharpenImage(s, amount); });
    } catch (const forms::RuntimeError& e) {
        // The overflow of a large stored amount: reported as the sharpen command reports it.
        ShowErrorMessage(this, e, kSharpenTitle);
    }
}

void frmmain::mnuPixel_Click() {
    RunCanvasFilter(this, SrcDc, Bitmap::PixelateImage);
}

void frmmain::mnuDiffuse_Click() {
    RunCanvasFilter(this, SrcDc, Bitmap::DiffuseImage);
}

// ---- Canvas menu: stretch, flips, border --------------------------------------------------------

void frmmain::mnuScale_Click() {
    Globals::CanvasHeight = SrcDc.Height();
    Globals::CanvasWidth = SrcDc.Width();
    {
        frmScale dialog(this);
        forms::ShowModal(dialog, this);
    }
    if (Globals::DialogResult == 1 &&
        StretchCanvasTo(this, SrcDc, Globals::CanvasWidth, Globals::CanvasHeight)) {
        PlaceGrips();
        UpdateScrollBars();
    }
    Globals::DialogResult = 2;
}

void frmmain::mnuFlipHoz_Click() {
    RunCanvasFilter(this, SrcDc,
                    [](raster::Surface& s) { ImageTools::FlipCanvas(s, ImageTools::kFlipUpsideDown); });
}

void frmmain::mnuFlipV_Click() {
    RunCanvasFilter(this, SrcDc,
                    [](raster::Surface& s) { ImageTools::FlipCanvas(s, ImageTools::kFlipLeftRight); });
}

void frmmain::mnuBoth_Click() {
    RunCanvasFilter(this, SrcDc,
                    [](raster::Surface& s) { ImageTools::FlipCanvas(s, ImageTools::kFlipBoth); });
}

void frmmain::mnuStroke_Click() {
    {
        frmStroke dialog(this);
        forms::ShowModal(dialog, this);
    }
    if (Globals::DialogResult == 1) {
        ImageTools::DrawBorder(SrcDc.hDC(), Globals::BorderWidth,
                               raster::ResolveOleColor(Globals::BorderColor), CanvasPen(SrcDc));
        SrcDc.Refresh();
    }
    Globals::DialogResult = 2;
}
