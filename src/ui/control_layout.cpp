/*
 * Applies layout tables to controls of different types through one template. The variant in each
 * row picks the control's type, and compile-time checks find out which setter or field that type
 * offers for a column. A column the type lacks throws only when a row sets it, and the rows before
 * that one stay applied.
 */
#include "ui/control_layout.h"

#include <stdexcept>
#include <string>

namespace setup {
namespace {

[[noreturn]] void Unsupported(const char* column) {
  throw std::logic_error(std::string("layout row: this control has no ") + column);
}

template <typename Control>
void ApplyTo(Control& c, const ControlLayout& row) {
  if (row.font) c.Font = *row.font;
  if (!row.parentFont) c.ParentFont = false;
  if (row.autoSize) {
    // Types with a setter method are served through it, and those with a plain field by
    // assignment.
    if constexpr (requires { c.SetAutoSize(true); }) {
      c.SetAutoSize(*row.autoSize);
    } else if constexpr (requires { c.AutoSize = true; }) {
      c.AutoSize = *row.autoSize;
    } else {
      Unsupported("auto-size");
    }
  }
  c.SetBounds(row.bounds.left, row.bounds.top, row.bounds.width, row.bounds.height);
  if (row.caption) {
    if constexpr (requires { c.SetCaption(std::u16string()); }) {
      c.SetCaption(row.caption);
    } else {
      Unsupported("caption");
    }
  }
  if (row.checked) {
    if constexpr (requires { c.SetChecked(true); }) {
      c.SetChecked(*row.checked);
    } else {
      Unsupported("check state");
    }
  }
  if (!row.visible) c.SetVisible(false);
  if (row.tabOrder) {
    if constexpr (requires { c.TabOrder = 0; }) {
      c.TabOrder = *row.tabOrder;
    } else {
      Unsupported("tab order");
    }
  }
  if (row.cursor) c.Cursor = *row.cursor;
  if (row.color) c.Color = *row.color;
  // Zero counts as not set, so a row cannot put a button back to no group.
  if (row.groupIndex != 0) {
    if constexpr (requires { c.GroupIndex = uint16_t{0}; }) {
      c.GroupIndex = row.groupIndex;
    } else {
      Unsupported("focus group");
    }
  }
}

TControl& ControlOf(const ControlLayout& row) {
  return std::visit([](auto* c) -> TControl& { return *c; }, row.control);
}

}  // namespace

void ApplyLayout(const std::vector<ControlLayout>& rows, LayoutOrder order) {
  for (const ControlLayout& row : rows) {
    // With rows A, B, C each raised in turn, C ends in front and A behind the other two.
    if (order == LayoutOrder::AsListed) ControlOf(row).BringToFront();
    std::visit([&row](auto* c) { ApplyTo(*c, row); }, row.control);
  }
}

}  // namespace setup
