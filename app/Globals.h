// The program-wide variables shared by every window of quillora: one set for the whole run, each
// starting at zero or empty and keeping its last confirmed value. Dialogs hand their results back
// only through these and DialogResult (1 = confirmed, 6 = the brightness dialog's confirmation,
// 2 = not confirmed, also the resting value).
#pragma once
#include <QString>
#include <cstdint>

namespace Globals {

// Program folder with a trailing separator, followed by "Data/"; brushs/ and pattens/ lie under it.
inline QString DataFolder;
inline std::int32_t DialogResult = 0;
// Canvas size in pixels handed to and from the size dialogs.
inline std::int32_t CanvasWidth = 0;
inline std::int32_t CanvasHeight = 0;
// Background colour (0x00BBGGRR) chosen in the new-canvas dialog.
inline std::int32_t CanvasBackColor = 0;
// Text tool settings.
inline QString TextFontName;
inline std::int32_t TextFontSize = 0;
inline QString TextString;
inline std::int32_t TextFontStyle = 0;
// Colour and filter parameters.
inline std::int32_t RedDelta = 0;
inline std::int32_t GreenDelta = 0;
inline std::int32_t BlueDelta = 0;
inline std::int32_t BrightValue = 0;
inline float SharpenValue = 0.0f;  // single precision, the last converted sharpen entry
// Border stroke.
inline std::int32_t BorderWidth = 0;
inline std::int32_t BorderColor = 0;
// Picture file of the background-from-picture command.
inline QString PictureLayerFile;

}  // namespace Globals
