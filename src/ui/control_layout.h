// A window's controls as the form designer placed them: one row per control (bounds, font,
// caption, check state, visibility, tab order, cursor, colour, focus group), applied by
// ApplyLayout. Pictures are loaded from tables of their own after the layout, since a picture can
// resize its control (an auto-sized image, a picture button).
//
// A row names what the design sets; a column left out leaves the control as it is. ApplyLayout
// applies each row in this order: font and ParentFont, auto-size, bounds, caption, check state,
// visibility, tab order, cursor, colour, focus group. So an auto-sized label is measured in its
// row's font after its bounds are placed. A column that the control has no property for (a
// caption on an image, a tab order on a label) is a mistake in the table: std::logic_error.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/progress_bar.h"
#include "ui/image_button.h"

namespace setup {

using LaidOutControl = std::variant<TPanel*, TImage*, TLabel*, TImageButton*, TCheckBox*, TEdit*, TProgressBar*>;

// Position relative to the parent, and size, in pixels.
struct LayoutBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct ControlLayout {
  LaidOutControl control;
  LayoutBounds bounds;                  // always applied
  const TFont* font = nullptr;          // nullptr: the font it has (usually the form's)
  bool parentFont = true;               // false: a later SetFont of the parent passes it by
  std::optional<bool> autoSize;         // labels and images
  const char16_t* caption = nullptr;    // labels, picture buttons, check boxes
  std::optional<bool> checked;          // check boxes
  bool visible = true;                  // false hides the control; controls start visible
  std::optional<int> tabOrder;          // panels and windowed controls
  std::optional<TCursor> cursor;
  std::optional<TColor> color;
  uint16_t groupIndex = 0;              // picture buttons' focus group; 0 = none
};

// How the rows' order relates to the painting order.
enum class LayoutOrder {
  AsCreated,  // the controls keep the stacking order they were created in
  AsListed,   // each control is raised to the front as its row is applied: rows list back to front
};

// Applies the rows in order (see the top of this file).
void ApplyLayout(const std::vector<ControlLayout>& rows, LayoutOrder order = LayoutOrder::AsCreated);

}  // namespace setup
