// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage.h"

namespace setup::testing {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string,
    // and dir_ is taken from it only after the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "settings-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of TearDown.
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  std::u16string U16Path(const std::string& name) const { return FromUtf8(Path(name).string()); }

  std::string ReadBytes(const std::string& name) const {
    // Binary mode keeps CR LF pairs intact for byte comparisons.
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a test reads the file.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

  std::filesystem::path dir_;
};

}  // namespace setup::testing
