// Text colour and face of controls (static texts, buttons, edit fields and text views). A control keeps the
// toolkit's dimmed look while it is disabled, whatever colour it was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/interface.h"

namespace plat {

constexpr uint8_t kFaceBold = 0x1, kFaceItalic = 0x2, kFaceUnderline = 0x4;

struct ControlTextStyle {
    bool useColour = false, useFace = false;
    uint16_t red = 0, green = 0, blue = 0;  // 16-bit components
    uint8_t face = 0;                       // kFace... bits
};

// False for a control that shows no text.
bool SetControlTextStyle(Control* c, const ControlTextStyle& style);
// The style given last (both flags clear when none was given); false for a control without text.
bool GetControlTextStyle(const Control* c, ControlTextStyle* out);
// Colours the whole text of an edit field or text view; false for other controls.
bool SetControlWholeTextColour(Control* c, uint16_t red, uint16_t green, uint16_t blue);
// The font of a control's text (a text view: its whole text); false for a control without text.
bool SetControlFont(Control* c, const std::string& family, double pointSize);
// The system's own font at the given point size, bold or plain (a pop-up whose items read in small bold, say);
// false for a control without text.
bool SetControlSystemFont(Control* c, double pointSize, bool bold);
// Control sizes; a smaller size draws the control's text smaller.
enum : int16_t { kControlSizeNormal = 0, kControlSizeSmall = 1, kControlSizeLarge = 2, kControlSizeMini = 3 };
// False for a missing control or an unknown size.
bool SetControlSize(Control* c, int16_t size);
// The size given last (normal when none was given).
int16_t GetControlSize(const Control* c);
// The point size of a control's text.
double GetControlFontSize(const Control* c);
// The font families installed, sorted.
std::vector<std::string> InstalledFontFamilies();

}  // namespace plat
