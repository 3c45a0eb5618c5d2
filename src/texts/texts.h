// The texts of the setup and the uninstaller: every message, label, status, button caption and
// title, the product's names, the vendor folder and the addresses shown to the user, each named
// by a TextId. The rows are in text_table.def; the system's own texts there are the built-in
// table, the only one so far. A second language or a vendor's wording is another table of the
// same ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace setup {

enum class TextId : uint16_t {
#define SETUP_TEXT(id, text) id,
#include "texts/text_table.def"
#undef SETUP_TEXT
};

// Number of TextId values; the ids run from 0 to kTextCount - 1.
inline constexpr size_t kTextCount = 0
#define SETUP_TEXT(id, text) +1
#include "texts/text_table.def"
#undef SETUP_TEXT
    ;

// The text of `id` in the built-in table. The reference stays valid for the life of the process;
// any thread may call this. An id outside the table (a cast number) throws std::out_of_range.
const std::u16string& Text(TextId id);

}  // namespace setup
