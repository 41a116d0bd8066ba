// Rich-text views: a text view of an interface file (a QTextEdit) shown from and read back as spans of styled
// text. Positions count UTF-16 code units; a line break is one unit ('\n'). Each span may carry a key that the
// view keeps with its characters through the user's edits (the caller's links and pictures), 0 for none.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/interface.h"

namespace plat {

struct RichSpan {
    std::u16string text;
    std::string font;              // family name, UTF-8; empty: the view's default
    double points = 12;
    uint16_t red = 0, green = 0, blue = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    uint32_t key = 0;

    bool operator==(const RichSpan&) const = default;
};

// Pictures that spans stand for, by the spans' keys: image bytes the desktop reads (PNG, JPEG...).
using RichPictures = std::map<uint32_t, std::shared_ptr<const std::vector<uint8_t>>>;

// Replaces the whole content; the selection is set afterwards (start, end; end may be past the text: the end).
// A long new content is laid out in steps between events: its selection (reported by RichTextGetSelection at
// once) is set in the view, and shown, when the layout has reached it, unless the user places the caret first.
bool RichTextSetContent(Control* c, const std::vector<RichSpan>& spans, int selStart, int selEnd);
// Whether the view is still laying out a long content given to it.
bool RichTextLayoutPending(const Control* c);
// The content as spans of equal style and key.
bool RichTextGetContent(const Control* c, std::vector<RichSpan>* spans);
bool RichTextGetSelection(const Control* c, int* start, int* end);
bool RichTextSetSelection(Control* c, int start, int end);
// Where the character at `position` is drawn in the view's text (its document's coordinates, y down): the left of
// the character and the baseline of its line. False when the view or the position is not there.
bool RichTextCharacterPlace(const Control* c, int position, double* x, double* baseline);
void RichTextSetBackground(Control* c, uint16_t red, uint16_t green, uint16_t blue);
void RichTextSetReadOnly(Control* c, bool readOnly);
// Called after each change the user makes (typing, pasting, cutting), never for RichTextSetContent.
using RichTextChangedProc = void (*)(Control* c, void* user);
void RichTextSetChangedProc(Control* c, RichTextChangedProc proc, void* user);
// Called on a mouse press in the view with the text position under the pointer (-1 for none), the button and the
// modifiers; answering true consumes the press.
using RichTextClickProc = bool (*)(Control* c, int position, uint32_t button, uint32_t modifiers, void* user);
void RichTextSetClickProc(Control* c, RichTextClickProc proc, void* user);
// Opens a URL with the system's handler; false when it cannot.
bool OpenURL(const std::string& url);
// Called for a key that would type into a read-only view (the key is dropped).
using RichTextRefusedKeyProc = void (*)(Control* c, void* user);
void RichTextSetRefusedKeyProc(Control* c, RichTextRefusedKeyProc proc, void* user);
// The family names of the fonts of the system, sorted.
std::vector<std::string> FontFamilies();

}  // namespace plat
