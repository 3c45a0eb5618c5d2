#include "settings/config.h"

#include <cstdint>
#include <string>

#include "platform/codepage.h"

namespace setup {

void TConfig::Open(const std::u16string& fileName) {
  // Same name (exact comparison): keep the accessor. This also leaves a fresh TConfig unopened
  // for an empty name.
  if (fileName == sFileName) return;
  pIni.reset();
  sFileName = fileName;
  pIni = files_.OpenIniFile(sFileName);
}

std::u16string TConfig::ReadString(const std::u16string& section, const std::u16string& key,
                                   const std::u16string& def) {
  if (!pIni) return {};
  std::u16string raw = pIni->ReadString(EncodeName(section), EncodeName(key), def);
  // The default comes back exactly as passed and is not decoded.
  if (raw != def) return DecodeValue(raw);
  return raw;
}

void TConfig::WriteString(const std::u16string& section, const std::u16string& key, const std::u16string& value) {
  if (!pIni) return;
  pIni->WriteString(EncodeName(section), EncodeName(key), EncodeValue(value));
}

std::u16string TConfig::EncodeName(std::u16string_view text) {
  std::u16string out;
  int acc = 0;
  for (const char16_t unit : text) {
    int v = static_cast<int8_t>(static_cast<uint8_t>(unit & 0xFF)) + acc;
    // Reduce to one digit by repeated digit sums, dropping the leading digit of each pass
    // (97 -> 7, 105 -> 5, 123 -> 5). The reduced digit carries into the next character.
    while (v > 9) {
      acc = 0;
      while (v > 9) {
        acc += v % 10;
        v /= 10;
      }
      v = acc;
    }
    const std::string digits = std::to_string(v);  // a negative value keeps its minus sign
    out.append(digits.begin(), digits.end());
  }
  return out;
}

std::u16string TConfig::EncodeValue(std::u16string_view text) {
  if (text.empty()) return {};
  std::string bytes = ToAnsi(text);
  const size_t n = bytes.size();
  unsigned sum = 0;
  for (const char b : bytes) sum += static_cast<uint8_t>(b);
  bytes.push_back(static_cast<char>((sum & 0xFF) ^ (n & 0xFF)));
  // Chain back from the checksum: each byte is XORed with its already replaced successor.
  for (size_t i = n; i-- > 0;) bytes[i] = static_cast<char>(bytes[i] ^ bytes[i + 1]);

  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const uint8_t v = static_cast<uint8_t>(b);
    out.push_back(kHex[v >> 4]);
    out.push_back(kHex[v & 0x0F]);
  }
  return out;
}

namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::u16string TConfig::DecodeValue(std::u16string_view text) {
  if (text.empty() || text.size() % 2 != 0) return {};
  const size_t m = text.size() / 2;
  std::string q(m, '\0');
  for (size_t i = 0; i < m; ++i) {
    const int hi = HexValue(text[2 * i]);
    const int lo = HexValue(text[2 * i + 1]);
    // A pair that is not hexadecimal counts as 32 (a blank).
    q[i] = static_cast<char>(hi < 0 || lo < 0 ? 32 : hi * 16 + lo);
  }
  for (size_t i = 0; i + 1 < m; ++i) q[i] = static_cast<char>(q[i] ^ q[i + 1]);
  q[m - 1] = '\0';  // the checksum byte; it is not verified
  return FromAnsi(std::string_view(q.c_str()));
}

}  // namespace setup
