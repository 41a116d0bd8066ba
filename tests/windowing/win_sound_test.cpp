/*
 * Checks which sound numbers beep and which play a file, how the busy cursor counts its steps, and
 * how cursors and sounds are loaded and released. Beeps are read from a running count and played
 * files from a record that is emptied when taken. The busy cursor tests share the global
 * iSpinWatch and the current cursor, so the order of their calls matters.
 */
#include "platform/media.h"
#include "platform/system.h"
#include "win_env.h"
#include "windowing/sound.h"

class SoundTest : public WinTest {};

TEST_F(SoundTest, EveryKindIsABeepOrAPlayableBundleSound) {
    // A row with a file leaves beeps at -1, which is not compared; a row without one must play no
    // file. Number 12 and the out-of-range uint32_t(-1) are silent.
    struct Case {
        uint32_t n;
        int beeps;
        const char* file;
    };
    const Case cases[] = {
        {0, 1, nullptr}, {1, 2, nullptr}, {2, 1, nullptr}, {3, 1, nullptr}, {4, 1, nullptr}, {5, 2, nullptr},
        {11, 1, nullptr}, {12, 0, nullptr}, {uint32_t(-1), 0, nullptr},
        {6, -1, "clic-128.aif"}, {7, -1, "Shutter.aif"}, {8, -1, "Snap-131.aif"}, {9, -1, "Knock-129.aif"},
        {10, -1, "Shutter1.aif"},
    };
    // Drops what earlier sounds left in the record, or the first row would find it.
    plat::TakeSoundRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        int before = plat::BeepCount();
        Sound(c.n);
        auto played = plat::TakeSoundRecord();
        if (c.file) {
            // Played from the bundle, through the WAV twin of the AIFF file.
            ASSERT_EQ(played.size(), 1u);
            // "clic-128.aif" is cut at its last dot to "clic-128", so the path played must contain
            // "sounds/clic-128.wav".
            std::string stem = std::string(c.file).substr(0, std::string(c.file).rfind('.'));
            EXPECT_NE(played[0].find("sounds/" + stem + ".wav"), std::string::npos) << played[0];
            EXPECT_FALSE(plat::BundleResourcePath(std::string("sounds/") + c.file).empty());
        } else {
            EXPECT_TRUE(played.empty());
            EXPECT_EQ(plat::BeepCount() - before, c.beeps);
        }
    }
    EXPECT_EQ(UTIL_PlaySoundFile("NoSuchSound.aif"), 0);
}

TEST_F(SoundTest, BusyCursorSteps) {
    // 0 starts the count at 1 and each call with 1 adds a step: 1, 2, 3.
    AvanceWatch(0);
    AvanceWatch(1);
    AvanceWatch(1);
    EXPECT_EQ(iSpinWatch, 3);
    AvanceWatch(0);
    EXPECT_EQ(iSpinWatch, 1);
    // 2 only asks whether the hourglass is on; 1 turns it on and 0 turns it off.
    EXPECT_EQ(Hourglass(2, 0), 0);
    Hourglass(1, 0);
    EXPECT_EQ(iSpinWatch, 1);
    EXPECT_EQ(Hourglass(2, 0), 1);
    ASSERT_NE(GetCurrentCursor(), nullptr);
    EXPECT_EQ(GetCurrentCursor()->theme, plat::ThemeCursor::Busy);
    Hourglass(0, 0);
    EXPECT_NE(GetCurrentCursor()->theme, plat::ThemeCursor::Busy);
}

TEST_F(SoundTest, MissingCursorFileLeavesTheCursor) {
    SetCursorArrow();
    const CURSOR* before = GetCurrentCursor();
    EXPECT_EQ(CreateCocoaCursor("nosuchcursor", "png", "cursors", 0, 0), nullptr);
    // A null cursor is ignored, so the result of a failed load can be passed on without losing the
    // current one.
    SetCursor(nullptr);
    EXPECT_EQ(GetCurrentCursor(), before);
}

TEST_F(SoundTest, BundleCursorsLoadAndSet) {
    InitCursors();
    for (CURSOR* c : {crPipette, crPipetteAbsolute, crPotPeinture, crShowObjImage, crScissor, crShine})
        ASSERT_NE(c, nullptr);
    SetCursorScissor();
    EXPECT_EQ(GetCurrentCursor(), crScissor);
    SetCursorClosedHand();
    EXPECT_EQ(GetCurrentCursor()->theme, plat::ThemeCursor::ClosedHand);
}

TEST_F(SoundTest, NumberedCursorsOfTheBundle) {
    for (int id : {128, 129, 130, 142, 146, 147, 513, 519, 535, 536})
        EXPECT_NE(GetCursor(int16_t(id)), nullptr) << id;
    for (int id : {129, 130, 138, 141}) EXPECT_NE(GetCCursor(int16_t(id)), nullptr) << id;
    // The same pointer both times, so callers share one cursor object for a number.
    EXPECT_EQ(GetCursor(142), GetCursor(142));  // loaded once
    EXPECT_EQ(GetCursor(9999), nullptr);
    EXPECT_EQ(GetCCursor(142), nullptr);  // no colour cursor of that number
}

TEST_F(SoundTest, SoundsAreReleasedWhenTheyEndAndAtQuit) {
    plat::ReleaseSounds();
    const std::string click = plat::BundleResourcePath("sounds/clic-128.wav");
    ASSERT_FALSE(click.empty());
    // Played one after another, each sound object goes once it has finished (or found no audio output).
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(plat::PlaySoundFile(click));
    // At most three, as the first may have ended before the last began.
    EXPECT_LE(plat::PlayingSoundCount(), 3u);
    // Waits up to 100 * 0.05 = 5 seconds, but stops as soon as nothing plays.
    for (int wait = 0; wait < 100 && plat::PlayingSoundCount() > 0; ++wait) plat::RunLoopFor(0.05);
    EXPECT_EQ(plat::PlayingSoundCount(), 0u);
    // Those still playing at quit are stopped and released there.
    ASSERT_TRUE(plat::PlaySoundFile(click));
    plat::ReleaseSounds();
    EXPECT_EQ(plat::PlayingSoundCount(), 0u);
    plat::TakeSoundRecord();
}
