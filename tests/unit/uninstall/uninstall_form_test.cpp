// The progress window on the headless form library: the wait window's look, the status with the
// share done, the busy animation turning one frame per progress.
#include "uninstall/uninstall_form.h"

#include <gtest/gtest.h>

#include "forms/application.h"

namespace setup {
namespace {

TEST(UninstallFormTest, ProgressInTheWaitWindowsStyle) {
  Application().Initialize();
  TUninstallForm form;
  EXPECT_EQ(form.ClientWidth(), 234);
  EXPECT_EQ(form.ClientHeight(), 55);
  EXPECT_TRUE(form.StayOnTop);
  ASSERT_TRUE(form.WindowRegion().has_value());
  EXPECT_FALSE(form.WindowRegion()->Contains(0, 0)) << "cut corners";
  EXPECT_TRUE(form.WindowRegion()->Contains(117, 27));
  EXPECT_EQ(form.L_Info.Font.Color, Rgb(81, 144, 189));

  form.ShowProgress(kFilesStatus, 45);
  EXPECT_EQ(form.L_Info.Caption(), u"正在删除文件...... 45%");
  EXPECT_EQ(form.Frame(), 1);
  for (int i = 0; i < 11; ++i) form.ShowProgress(kFoldersStatus, 100);
  EXPECT_EQ(form.Frame(), 0) << "twelve frames, then the first again";
  EXPECT_EQ(form.L_Info.Caption(), u"正在删除文件夹...... 100%");
}

}  // namespace
}  // namespace setup
