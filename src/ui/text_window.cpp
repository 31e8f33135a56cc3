/*
 * Draws a form as equal-width lines of plain text. DrawWindow sizes a Grid of character cells from
 * the client area and places the visible controls in their list order, so a later one overwrites
 * an earlier one where they overlap. Twips become cells through Columns and Rows, and Aligned
 * shifts a text within its control. The frame is put around the finished grid, so the grid's own
 * rows and columns know nothing of it; ControlLine adds the title row back for callers that look
 * for a control.
 */
#include "ui/text_window.h"

#include <algorithm>

namespace removecb {

namespace {

// One character cell: about the average width and the line height of the
// default font.
constexpr int kCellWidth = 90;
constexpr int kCellHeight = 240;

bool Framed(const Form& form) { return form.def().frame != FrameStyle::None; }

// Both divisions drop the remainder: 450 twips is column 5, and so is 539.
int Columns(int twips) { return twips / kCellWidth; }
int Rows(int twips) { return twips / kCellHeight; }

class Grid {
 public:
  // At least one row, even for a client height below one cell: DrawWindow reads body[0] for its
  // width.
  Grid(int columns, int rows) : rows_(static_cast<size_t>(std::max(rows, 1)), std::string(static_cast<size_t>(columns), ' ')) {}

  // Text wider than its place runs on to the right, widening the grid.
  void put(int row, int column, std::string_view text) {
    if (row < 0) return;
    // A row below the client area lengthens the grid; the rows added start empty, and lines() pads
    // them.
    if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1, "");
    std::string& line = rows_[static_cast<size_t>(row)];
    size_t at = static_cast<size_t>(std::max(column, 0));
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }

  char at(int row, int column) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return ' ';
    const std::string& line = rows_[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < line.size() ? line[static_cast<size_t>(column)] : ' ';
  }

  std::vector<std::string> lines() {
    size_t width = 0;
    for (const std::string& line : rows_) width = std::max(width, line.size());
    for (std::string& line : rows_) line.resize(width, ' ');
    return rows_;
  }

 private:
  std::vector<std::string> rows_;
};

int Aligned(const ControlDef& c, size_t length) {
  int left = Columns(c.left);
  // Both edges are turned into cells before they are subtracted. With left 900, width 900 and a
  // text of 6, left is 10, the right edge 20 and room 4: right alignment starts at 14, the centred
  // case at 12. A text that fills or exceeds its place starts at the left edge.
  int room = Columns(c.left + c.width) - left - static_cast<int>(length);
  if (room <= 0 || c.alignment == Alignment::Left) return left;
  return c.alignment == Alignment::Right ? left + room : left + room / 2;
}

void PutLabel(Grid& grid, const ControlDef& c, const std::string& text) {
  int row = Rows(c.top);
  // The test is <= so that an empty text, or the part after a final line break, still takes a row:
  // "a\n" puts "a" and then an empty part.
  for (size_t at = 0; at <= text.size(); ++row) {
    size_t end = std::min(text.find('\n', at), text.size());
    std::string_view part = std::string_view(text).substr(at, end - at);
    grid.put(row, Aligned(c, part.size()), part);
    at = end + 1;
  }
}

// Where a line crosses or meets another, a corner.
void PutStroke(Grid& grid, int row, int column, char stroke) {
  char there = grid.at(row, column);
  // A stroke over its own kind stays as it is; a "+" already there stays a "+".
  bool crossing = (there == '-' || there == '|' || there == '+') && there != stroke;
  grid.put(row, column, std::string(1, crossing ? '+' : stroke));
}

void PutLine(Grid& grid, const ControlDef& c) {
  // Lines give x1, y1, x2, y2 in the place of left, top, width, height.
  int x1 = Columns(c.left), y1 = Rows(c.top), x2 = Columns(c.width), y2 = Rows(c.height);
  // Ends in the same row make a horizontal line; otherwise the line runs down column x1, and x2
  // plays no part.
  if (y1 == y2) {
    for (int column = std::min(x1, x2); column <= std::max(x1, x2); ++column) PutStroke(grid, y1, column, '-');
  } else {
    for (int row = std::min(y1, y2); row <= std::max(y1, y2); ++row) PutStroke(grid, row, x1, '|');
  }
}

}  // namespace

std::string ButtonLabel(std::string_view text) {
  std::string label;
  bool marked = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // The first "&" before another character puts that character in brackets, later ones just
      // vanish, "&&" gives one "&", and an "&" at the very end stays: "&Yes && &No" becomes "(Y)es
      // & No".
      if (text[i] != '&' && !marked) {
        marked = true;
        label += std::string("(") + text[i] + ")";
        continue;
      }
    }
    label += text[i];
  }
  return label;
}

std::vector<std::string> DrawWindow(const Form& form) {
  const FormDef& def = form.def();
  Grid grid(Columns(def.clientWidth), Rows(def.clientHeight));
  for (size_t i = 0; i < def.controls.size(); ++i) {
    const ControlDef& c = def.controls[i];
    // Definitions and states run in parallel: index i, which form.focus also uses, means the same
    // control in both.
    const ControlState& state = form.controls()[i];
    if (!state.visible) continue;
    if (c.kind == ControlKind::Line) {
      PutLine(grid, c);
    } else if (c.kind == ControlKind::Label) {
      PutLabel(grid, c, state.text);
    } else {
      bool focused = form.focus == static_cast<int>(i);
      std::string button = std::string(focused ? "[>" : "[ ") + ButtonLabel(state.text) + (focused ? "<]" : " ]");
      grid.put(Rows(c.top), Aligned(c, button.size()), button);
    }
  }
  std::vector<std::string> body = grid.lines();
  if (!Framed(form)) return body;
  std::string title = "[ " + def.title + " ]";
  // One more than the title keeps the count of "=" below from going under zero, as it is unsigned,
  // and leaves at least two. Title row, body rows and bottom row all come to width + 4 characters.
  size_t width = std::max(body[0].size(), title.size() + 1);
  std::vector<std::string> lines{"+=" + title + std::string(width + 1 - title.size(), '=') + "+"};
  for (std::string& line : body) {
    line.resize(width, ' ');
    lines.push_back("| " + line + " |");
  }
  lines.push_back("+" + std::string(width + 2, '-') + "+");
  return lines;
}

int ControlLine(const Form& form, int controlIndex) {
  const ControlDef& c = form.def().controls[static_cast<size_t>(controlIndex)];
  // For a line, top and height hold its two y values, so the smaller one is its first row.
  int row = Rows(c.kind == ControlKind::Line ? std::min(c.top, c.height) : c.top);
  return row + (Framed(form) ? 1 : 0);
}

}  // namespace removecb
