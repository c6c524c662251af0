// The texts whose form differs between the platforms: the About box's and
// the folder dialog's title, as each shell shows them.
#include "CoreFixture.h"
#include "Texts.h"

namespace {

using CoreTexts = CoreTest;

}  // namespace

TEST_P(CoreTexts, AboutBoxAndFolderDialog)
{
    EXPECT_STREQ(AboutTitle, "Quarnevix  1.620");
    if (OnWin32()) {
        EXPECT_STREQ(AboutText(), "Quarnevix version 1.6.2.0\r\n\r\n"
                                  "Finds the empty folders under a folder and deletes them,\r\n"
                                  "into the recycle bin or for good.");
        EXPECT_STREQ(FolderDialogTitle(), "\x8C\x9F\x8D\xF5\x83\x74\x83\x48\x83\x8B\x83\x5F\x81\x5B");
    } else {
        EXPECT_STREQ(AboutText(), "Quarnevix version 1.6.2.0\n\n"
                                  "Finds the empty folders under a folder and deletes them,\n"
                                  "into the trash or for good.");
        EXPECT_STREQ(FolderDialogTitle(), "\xE6\xA4\x9C\xE7\xB4\xA2\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x83\xBC");
    }
}

INSTANTIATE_TEST_SUITE_P(, CoreTexts, testing::ValuesIn(BothRules), RulesName);
