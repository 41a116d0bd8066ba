// Control text styles through palettes and fonts (the disabled colour group is left to the style: dimmed).
#include "platform/controlstyle.h"
#include <QFontDatabase>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/interface_internal.h"

namespace plat {

namespace {

// Both names are dynamic properties set on the widget itself, so the remembered style and size
// live as long as the widget and need no table here.
const char* const kStyleProperty = "vornik.textstyle";
const char* const kSizeProperty = "vornik.controlsize";

// A null widget gives false, since qobject_cast passes null through; callers can therefore skip a
// separate null test on the widget.
bool showsText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QGroupBox*>(w);
}

// Keeps the high byte of each 16-bit component: 0xFFFF becomes 255 and 0x8000 becomes 128.
QColor colourOf(uint16_t r, uint16_t g, uint16_t b) { return QColor::fromRgb(r >> 8, g >> 8, b >> 8); }

// Widgets draw their text with different palette roles, so the colour goes into all three. The
// Disabled group is not written, which keeps the dimmed look.
void setTextRole(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            pal.setColor(group, role, c);
    // The palette above is a copy, and nothing changes on the widget until it is set back.
    w->setPalette(pal);
}

}  // namespace

// The two flags work independently: a clear flag leaves the present colour or face as it is and
// does not reset it. The style is stored even when both are clear.
bool SetControlTextStyle(Control* c, const ControlTextStyle& style) {
    if (!c || !showsText(c->widget)) return false;
    QWidget* w = c->widget;
    if (style.useColour) setTextRole(w, colourOf(style.red, style.green, style.blue));
    if (style.useFace) {
        // Starting from the widget's present font keeps its family and size. A face bit that is
        // not set switches that trait off, so face 0 gives plain text.
        QFont f = w->font();
        f.setBold(style.face & kFaceBold);
        f.setItalic(style.face & kFaceItalic);
        f.setUnderline(style.face & kFaceUnderline);
        w->setFont(f);
    }
    // GetControlTextStyle reads these six values back by position, so the order and the count must
    // change in both places together.
    QList<QVariant> v{style.useColour, style.useFace, style.red, style.green, style.blue, style.face};
    w->setProperty(kStyleProperty, v);
    w->update();
    return true;
}

bool GetControlTextStyle(const Control* c, ControlTextStyle* out) {
    if (!c || !showsText(c->widget)) return false;
    ControlTextStyle s;
    QList<QVariant> v = c->widget->property(kStyleProperty).toList();
    // A widget that was never styled yields an empty list, and the default style with both flags
    // clear is answered.
    if (v.size() == 6) {
        s.useColour = v[0].toBool();
        s.useFace = v[1].toBool();
        s.red = uint16_t(v[2].toUInt());
        s.green = uint16_t(v[3].toUInt());
        s.blue = uint16_t(v[4].toUInt());
        s.face = uint8_t(v[5].toUInt());
    }
    // A null out is allowed; the call then just tells whether the control shows text.
    if (out) *out = s;
    return true;
}

// Text views are coloured through their document, line edits through the palette. The colour is
// not stored as a style, so GetControlTextStyle does not report it.
bool SetControlWholeTextColour(Control* c, uint16_t red, uint16_t green, uint16_t blue) {
    if (!c) return false;
    QColor colour = colourOf(red, green, blue);
    QTextDocument* doc = nullptr;
    if (auto* te = qobject_cast<QTextEdit*>(c->widget)) doc = te->document();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(c->widget)) doc = pe->document();
    if (doc) {
        QTextCursor cursor(doc);
        cursor.select(QTextCursor::Document);
        // The format holds nothing but a foreground, so merging it leaves fonts and other
        // attributes of the text alone.
        QTextCharFormat f;
        f.setForeground(colour);
        cursor.mergeCharFormat(f);
        return true;
    }
    if (qobject_cast<QLineEdit*>(c->widget)) {
        setTextRole(c->widget, colour);
        return true;
    }
    return false;
}

}  // namespace plat

namespace plat {

bool SetControlFont(Control* c, const std::string& family, double pointSize) {
    if (!c || !c->widget) return false;
    QFont f(QString::fromStdString(family));
    // A size of zero or less keeps the default size of the new font.
    if (pointSize > 0) f.setPointSizeF(pointSize);
    // Text in a document carries its own formats, so the font is merged into the existing text;
    // setCurrentFont then covers what is typed next.
    if (auto* t = qobject_cast<QTextEdit*>(c->widget)) {
        QTextCursor cursor(t->document());
        cursor.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setFont(f);
        cursor.mergeCharFormat(format);
        t->setCurrentFont(f);
        return true;
    }
    c->widget->setFont(f);
    return true;
}

// Combo boxes are let in here although showsText leaves them out. The font is built from the
// application's font for this widget class, so an italic or underline set earlier is lost.
bool SetControlSystemFont(Control* c, double pointSize, bool bold) {
    if (!c || !c->widget || !(showsText(c->widget) || qobject_cast<QComboBox*>(c->widget))) return false;
    QFont f = QApplication::font(c->widget);
    if (pointSize > 0) f.setPointSizeF(pointSize);
    f.setBold(bold);
    c->widget->setFont(f);
    return true;
}

bool SetControlSize(Control* c, int16_t size) {
    if (!c || !c->widget || size < kControlSizeNormal || size > kControlSizeMini) return false;
    // The text of the small and mini sizes is 11 and 9 points where the normal size's is 13.
    const double scale = size == kControlSizeSmall ? 11.0 / 13.0 : size == kControlSizeMini ? 9.0 / 13.0 : 1.0;
    QFont f = c->widget->font();
    // Scaling starts from the application's font, not the widget's present one, so repeated calls
    // do not shrink the text further. With a 13 point base, small gives 11 and mini 9; large keeps
    // the base size.
    const QFont base = QApplication::font(c->widget);
    // A font defined in pixels reports no positive point size and is scaled in whole pixels, at
    // least 1: 16 pixels at mini gives 11.08, rounded to 11.
    if (base.pointSizeF() > 0) f.setPointSizeF(base.pointSizeF() * scale);
    else f.setPixelSize(std::max(1, int(base.pixelSize() * scale + 0.5)));
    c->widget->setFont(f);
    c->widget->setProperty(kSizeProperty, int(size));
    // The size hint depends on the font, so the layout is told to ask for it again.
    c->widget->updateGeometry();
    return true;
}

int16_t GetControlSize(const Control* c) {
    if (!c || !c->widget) return kControlSizeNormal;
    const QVariant v = c->widget->property(kSizeProperty);
    return v.isValid() ? int16_t(v.toInt()) : int16_t(kControlSizeNormal);
}

// Answers 0 without a widget, and -1 for a font whose size was set in pixels, as Qt does.
double GetControlFontSize(const Control* c) { return c && c->widget ? c->widget->font().pointSizeF() : 0; }

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> out;
    for (const QString& family : QFontDatabase::families()) out.push_back(family.toStdString());
    return out;
}

}  // namespace plat
