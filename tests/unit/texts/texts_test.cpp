#include "texts/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/codepage.h"

namespace setup {
namespace {

// Rows against the UTF-8 bytes of the system's texts, chosen for what an edit of the table
// breaks unseen: full-width punctuation, a doubled blank, a trailing blank before a value, an
// escaped line break, the key letters of the Yes/No buttons, the build settings.
TEST(TextsTest, RowsHoldTheSystemsTextsByteForByte) {
  const struct {
    TextId id;
    std::string utf8;
  } rows[] = {
      {TextId::ProductName, "Ostravin"},
      {TextId::VendorFolder, "Corbelwick"},
      {TextId::SetupTitle, "Ostravin安装程序"},
      {TextId::VersionError, "检测系统版式本号出错! 错误号: "},
      {TextId::FinishButton, "完  成"},
      {TextId::FileStatusPrefix, "处理文件: "},
      {TextId::DamagedPackageMessage, "抱歉，安装包校验出错，文件已被破坏，\n请下载最新的安装包重新安装！"},
      {TextId::BrowsePrompt, "请选择文件夹: \n程序将被安装到指定文件夹内."},
      {TextId::YesButton, "是[Y]"},
      {TextId::NoButton, "否[N]"},
      {TextId::OkButton, "确 定"},
      {TextId::RemnantsMessage, "Ostravin已移除, 但以下项目没有删除:"},
      {TextId::PictureSubtitle, "电脑管理 · 安全 · 加速"},
      {TextId::HelpLink, SETUP_HELP_LINK},
      {TextId::AgreementUrl, SETUP_AGREEMENT_URL},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToUtf8(Text(row.id)), row.utf8) << "row " << static_cast<int>(row.id);
  }
}

// The help text is the one row joined from several literals: every line ends where it did.
TEST(TextsTest, HelpTextKeepsItsLines) {
  const std::string help = ToUtf8(Text(TextId::SetupHelp));
  EXPECT_EQ(help.rfind("用法: setup.exe [/s] [/d=<安装文件夹>] [/log=<日志文件>]\n  /s  无人值守安装", 0), 0u) << help;
  EXPECT_TRUE(help.ends_with("\n14 意外错误    15 显示帮助    16 无法写入文件")) << help;
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 11) << help;
  EXPECT_NE(help.find("/d=\"C:\\Some Where\" 或 \"/d=C:\\Some Where\""), std::string::npos) << help;
  EXPECT_NE(help.find("\n\n退出码:\n0 已安装"), std::string::npos) << help;
}

TEST(TextsTest, EveryIdHasATextAndNoOtherNumberHasOne) {
  for (size_t i = 0; i < kTextCount; ++i) {
    const TextId id = static_cast<TextId>(i);
    const std::u16string& text = Text(id);
    // The addresses are build settings, which a deployment may leave empty.
    if (id != TextId::HelpLink && id != TextId::AgreementUrl) {
      EXPECT_FALSE(text.empty()) << "row " << i;
    }
    EXPECT_EQ(&Text(id), &text) << "row " << i << ": the same string on every call";
  }
  EXPECT_THROW(Text(static_cast<TextId>(kTextCount)), std::out_of_range);
}

}  // namespace
}  // namespace setup
