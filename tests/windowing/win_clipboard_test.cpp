/*
 * Checks clipboard conversion, the progress gauge, cancel detection and status pane text. The
 * clipboard tests write through one interface and read through the other, scrap flavors on one
 * side and the platform's UTF-8 text on the other, so each direction of the conversion is seen.
 * The progress tests act through the Cancel and SBAR calls and watch the result in a pane state
 * pointer fetched once. The cancel test depends on the shared event queue, so it empties the queue
 * before, between and after its checks.
 */
#include "platform/system.h"
#include "win_env.h"
#include "windowing/clipboard.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"

class ClipboardTest : public WinTest {};

TEST_F(ClipboardTest, TextRoundTripKeepsMacRomanAndLineEnds) {
    const char mac[] = "Longueur\r12,5 m \x8E";  // 0x8E is e acute in Mac Roman
    PutStringToScrap(mac);
    EXPECT_TRUE(IsClipboardFormatAvailable(kScrapFlavorText));
    EXPECT_TRUE(IsPasteboardFormatAvailable("com.apple.traditional-mac-plain-text"));
    auto utf8 = plat::ClipboardGetText();
    ASSERT_TRUE(utf8.has_value());
    // The CR has become LF, and the single byte 0x8E has become the two UTF-8 bytes C3 A9.
    EXPECT_EQ(*utf8, "Longueur\n12,5 m \xC3\xA9");
    auto back = Clipboard_GetFlavor(kScrapFlavorText);
    ASSERT_TRUE(back.has_value());
    // The comparison covers the full length, so a terminating NUL included in the flavor's bytes
    // would fail it.
    EXPECT_EQ(std::string(back->begin(), back->end()), mac);
    EXPECT_FALSE(IsClipboardFormatAvailable(kScrapFlavorLayerBlocs));
    EXPECT_FALSE(GetPasteboardAsImage().has_value());

    // Text from another program arrives as UTF-8 and is read as Mac Roman with CR ends.
    plat::ClipboardPutText("a\nb\xC3\xA9");
    back = Clipboard_GetFlavor(kScrapFlavorText);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::string(back->begin(), back->end()), "a\rb\x8E");

    // Empty text still counts as text: the format must be announced even though there are no
    // characters.
    PutStringToScrap("");
    EXPECT_TRUE(IsPasteboardFormatAvailable("com.apple.traditional-mac-plain-text"));
}

TEST_F(ClipboardTest, PrivateFlavourCarriesItsExactBytes) {
    // The zeros and 0xFF would expose any handling as a C string, which would stop at the first
    // byte, or any character conversion.
    const uint8_t bytes[] = {0, 1, 2, 0xFF, 0, 'L'};
    ASSERT_TRUE(Clipboard_PutFlavor(kScrapFlavorLayerBlocs, bytes, sizeof bytes));
    EXPECT_TRUE(IsClipboardFormatAvailable(kScrapFlavorLayerBlocs));
    EXPECT_FALSE(IsClipboardFormatAvailable(kScrapFlavorText));
    auto back = Clipboard_GetFlavor(kScrapFlavorLayerBlocs);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    EXPECT_EQ(Clipboard_FlavorType(kScrapFlavorLayerBlocs), "application/x-vornik-LBlk");
}

TEST_F(ClipboardTest, EmptyClipboardHasNothing) {
    plat::ClipboardClear();
    EXPECT_FALSE(IsClipboardFormatAvailable(kScrapFlavorText));
    EXPECT_FALSE(IsPasteboardFormatAvailable("public.png"));
    EXPECT_FALSE(GetPasteboardAsImage().has_value());
}

class ProgressTest : public WinTest {};

TEST_F(ProgressTest, GaugeInPaneTwo) {
    Cancel_Create();
    // The same pointer is read after every later call, so it must refer to the live pane and not
    // to a snapshot.
    const StatusPaneState* p = SBAR_PaneState(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->gauge);
    EXPECT_EQ(p->gaugeValue, 0);
    Cancel_SetPos(40);
    EXPECT_EQ(p->gaugeValue, 40);
    Cancel_Destroy();
    EXPECT_FALSE(p->gauge);
    Cancel_Destroy();  // harmless
    EXPECT_FALSE(p->gauge);
}

TEST_F(ProgressTest, EscapeWaitingInTheQueueIsACancelAndStaysThere) {
    // Events left in the queue would upset both the first Cancel_Get and the count of 1 below.
    plat::DispatchPostedEvents();
    EXPECT_FALSE(Cancel_Get());
    plat::Event key(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
    key.set(plat::kParamKeyChar, uint32_t(27));
    plat::PostEventToTarget(key, plat::ApplicationTarget(), plat::Priority::Standard);
    EXPECT_TRUE(UTIL_DidWeStop());
    EXPECT_TRUE(Cancel_Get());
    // Both cancel checks have looked at the key by now, and it is still queued: they peek and do
    // not consume.
    EXPECT_EQ(plat::PendingEventCount(), 1);
    // Takes the escape out of the queue, so that the next check can succeed only through
    // Command-period.
    plat::DispatchPostedEvents();
    plat::Event dot(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
    dot.set(plat::kParamKeyChar, uint32_t('.'));
    dot.set(plat::kParamKeyModifiers, plat::kModCmd);
    plat::PostEventToTarget(dot, plat::ApplicationTarget(), plat::Priority::Standard);
    EXPECT_TRUE(UTIL_DidWeStop());
    plat::DispatchPostedEvents();
}

TEST_F(ProgressTest, StatusTextAndColour) {
    SBAR_Action(0x801000, 3, "AutoSave time !!", 0, &COLOR_TIPYELLOW, 0, nullptr);
    const StatusPaneState* p = SBAR_PaneState(3);
    EXPECT_EQ(p->text, "AutoSave time !!");
    EXPECT_EQ(p->rgbBack.blue, 0x8CCC);  // the tip yellow (0xFFFF, 0xFFFF, 0x8CCC)
    // Clearing takes null for both text and colour and leaves the pane with an empty string.
    SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(p->text, "");
}
