#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

#include "main_env.h"
#include "platform/databrowser.h"
#include "platform/interface_internal.h"

using namespace plat;

// A column given less room than its title needs is widened to show the whole title (with its sort mark); a wider
// one keeps its width.
TEST(DataBrowserColumns, TitlesShowWhole) {
    EnsureTestApplication();
    QTreeView view;
    Control c;
    c.widget = &view;
    ASSERT_TRUE(DataBrowserInstall(&c, DataBrowserProcs{}));
    ASSERT_TRUE(DataBrowserSetColumns(&c, {{FourCC("LNum"), "Number", 20}, {FourCC("LNam"), "Name", 400}}));
    const QFontMetrics metrics(view.header()->font());
    EXPECT_GT(view.columnWidth(0), metrics.horizontalAdvance("Number"));
    EXPECT_GE(view.columnWidth(0), view.header()->sectionSizeHint(0));
    EXPECT_EQ(view.columnWidth(1), 400);
}
