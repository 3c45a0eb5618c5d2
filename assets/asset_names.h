// Resource names and sizes of the windows' pictures.
//
// setup.exe carries every picture as an RCDATA resource holding a PNG file, named as below
// (FindResource(module, name, RT_RCDATA)). Native builds have the same pictures as files in
// the build tree's "assets" folder, named after the resource with ".png" appended
// (PictureFileName), which is where the form library's LoadPngResource looks for them once
// SetPngResourceFolder(SETUP_PICTURE_DIR) is called. Every picture is 32-bit RGBA.
#pragma once

#include <string>

namespace setup_assets {

struct PictureInfo {
  const char* name;  // resource name, ASCII upper case
  int width;         // pixels
  int height;        // pixels
};

// Page backgrounds of the main window. Options and finish: the three pixels at the
// top-left and at the top-right corner are fully transparent; progress: fully opaque.
inline constexpr char kBkOptions[] = "BK_OPTIONS";
inline constexpr char kBkProgress[] = "BK_PROGRESS";
inline constexpr char kBkFinish[] = "BK_FINISH";
// Slides of the progress page, 455x170.
inline constexpr char kSlide1[] = "SLIDE1";
inline constexpr char kSlide2[] = "SLIDE2";
inline constexpr char kSlide3[] = "SLIDE3";
// Title-bar buttons, white glyph on a transparent face: minimise 23x18, close 34x18
// (the close button serves the pages and the message box).
inline constexpr char kBtnMinNormal[] = "BTN_MIN_NORMAL";
inline constexpr char kBtnMinHot[] = "BTN_MIN_HOT";
inline constexpr char kBtnMinDown[] = "BTN_MIN_DOWN";
inline constexpr char kBtnCloseNormal[] = "BTN_CLOSE_NORMAL";
inline constexpr char kBtnCloseHot[] = "BTN_CLOSE_HOT";
inline constexpr char kBtnCloseDown[] = "BTN_CLOSE_DOWN";
// Install button 149x37, its text (PictureInstallButton of the text table) drawn into the picture.
inline constexpr char kBtnInstallNormal[] = "BTN_INSTALL_NORMAL";
inline constexpr char kBtnInstallHot[] = "BTN_INSTALL_HOT";
inline constexpr char kBtnInstallDown[] = "BTN_INSTALL_DOWN";
inline constexpr char kBtnInstallGray[] = "BTN_INSTALL_GRAY";
// Browse button 85x23, its text (PictureBrowseButton of the text table) drawn into the picture.
inline constexpr char kBtnBrowseNormal[] = "BTN_BROWSE_NORMAL";
inline constexpr char kBtnBrowseHot[] = "BTN_BROWSE_HOT";
inline constexpr char kBtnBrowseDown[] = "BTN_BROWSE_DOWN";
// Captioned buttons of the progress and finish pages, 96x28, light face, no text.
inline constexpr char kBtnCaptionNormal[] = "BTN_CAPTION_NORMAL";
inline constexpr char kBtnCaptionHot[] = "BTN_CAPTION_HOT";
inline constexpr char kBtnCaptionDown[] = "BTN_CAPTION_DOWN";
inline constexpr char kBtnCaptionGray[] = "BTN_CAPTION_GRAY";
// Message box: background 388x156 (opaque except (0,0) and (387,0); no pure red pixel),
// buttons 75x26 (light face, no text), icons 40x40 on a transparent ground.
inline constexpr char kMsgBoxBk[] = "MSGBOX_BK";
inline constexpr char kMsgBoxBtnNormal[] = "MSGBOX_BTN_NORMAL";
inline constexpr char kMsgBoxBtnHot[] = "MSGBOX_BTN_HOT";
inline constexpr char kMsgBoxBtnDown[] = "MSGBOX_BTN_DOWN";
inline constexpr char kIconInfo[] = "ICON_INFO";
inline constexpr char kIconWarning[] = "ICON_WARNING";
inline constexpr char kIconQuestion[] = "ICON_QUESTION";
// Wait window: background 234x55 (three pixels at each corner fully transparent) and the
// opaque animation strip 288x24, twelve 24x24 frames left to right.
inline constexpr char kWaitBk[] = "WAIT_BK";
inline constexpr char kWaitAnim[] = "WAIT_ANIM";

inline constexpr PictureInfo kPictures[] = {
    {kBkOptions, 550, 400},        {kBkProgress, 550, 400},       {kBkFinish, 550, 400},
    {kSlide1, 455, 170},           {kSlide2, 455, 170},           {kSlide3, 455, 170},
    {kBtnMinNormal, 23, 18},       {kBtnMinHot, 23, 18},          {kBtnMinDown, 23, 18},
    {kBtnCloseNormal, 34, 18},     {kBtnCloseHot, 34, 18},        {kBtnCloseDown, 34, 18},
    {kBtnInstallNormal, 149, 37},  {kBtnInstallHot, 149, 37},     {kBtnInstallDown, 149, 37},
    {kBtnInstallGray, 149, 37},    {kBtnBrowseNormal, 85, 23},    {kBtnBrowseHot, 85, 23},
    {kBtnBrowseDown, 85, 23},      {kBtnCaptionNormal, 96, 28},   {kBtnCaptionHot, 96, 28},
    {kBtnCaptionDown, 96, 28},     {kBtnCaptionGray, 96, 28},     {kMsgBoxBk, 388, 156},
    {kMsgBoxBtnNormal, 75, 26},    {kMsgBoxBtnHot, 75, 26},       {kMsgBoxBtnDown, 75, 26},
    {kIconInfo, 40, 40},           {kIconWarning, 40, 40},        {kIconQuestion, 40, 40},
    {kWaitBk, 234, 55},            {kWaitAnim, 288, 24},
};

// "BK_OPTIONS" -> "BK_OPTIONS.png": the picture's file in a native build's assets folder.
inline std::string PictureFileName(const char* name) { return std::string(name) + ".png"; }

}  // namespace setup_assets
