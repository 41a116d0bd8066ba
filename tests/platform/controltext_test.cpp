#include <gtest/gtest.h>

#include <QComboBox>

#include "main_env.h"
#include "platform/interface.h"
#include "platform/interface_internal.h"

using namespace plat;

// A text given to a box of choices: an item of that text is chosen; a box that takes typing shows any other text
// as typed; one that does not keeps its choice.
TEST(ControlText, BoxesOfChoicesShowTheTextGiven) {
    EnsureTestApplication();
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "choices only");
        QComboBox box;
        box.setEditable(editable);
        box.addItems({"Abidjan", "Berlin", "Cairo"});
        Control c;
        c.widget = &box;
        SetControlText(&c, "Berlin");
        EXPECT_EQ(GetControlText(&c), "Berlin");
        EXPECT_EQ(box.currentIndex(), 1);
        SetControlText(&c, "Nowhere");
        EXPECT_EQ(GetControlText(&c), editable ? "Nowhere" : "Berlin");
        EXPECT_EQ(box.count(), 3);
    }
}
