// The text model of the edit control: text, caret and selection, the text limit, editing operations
// and line layout (hard breaks and word wrap). Positions are byte offsets into the 8-bit text and
// always lie on character boundaries; "\r\n" counts as one break.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

// One displayed line: text[start, end) is drawn; next is where the following line begins
// (past a hard break, or equal to end after a soft wrap).
struct EditLine {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

class EditBuffer {
 public:
  // Width in pixels of one character (a UTF-8 sequence or a single byte).
  using CharWidth = std::function<int(std::string_view)>;

  static constexpr std::size_t kDefaultLimit = 30000;
  static constexpr std::size_t kMaxLimit = 0x7FFFFFFE;

  explicit EditBuffer(bool multiline = false) : multiline_(multiline) { Relayout(); }

  bool Multiline() const { return multiline_; }
  void SetMultiline(bool on);

  const std::string& Text() const { return text_; }
  // Replaces the whole text (not limited, as WM_SETTEXT is not); the caret goes to the start.
  void SetText(std::string_view text);

  std::size_t Limit() const { return limit_; }
  // 0 means the largest limit. Existing text longer than the limit is kept.
  void SetLimit(std::size_t limit) { limit_ = limit == 0 ? kMaxLimit : limit; }

  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

  // As EM_SETSEL: start -1 removes the selection and keeps the caret; end -1 means the end of the
  // text; the caret goes to `end`. Out-of-range values are clamped.
  void SetSel(long long start, long long end);
  void SelectAll() { SetSel(0, -1); }

  // Editing. Each returns true when the text changed.
  // Inserts in place of the selection as much of `s` as the limit allows (a single-line edit takes
  // only the part before the first line break); the caret ends after the inserted text.
  bool ReplaceSelection(std::string_view s);
  bool Backspace();
  bool DeleteForward();
  // Removes the selection; false when there was none.
  bool DeleteSelection();

  // Caret moves; `extend` keeps the anchor (Shift), `word` moves by words (Ctrl).
  void MoveLeft(bool extend, bool word);
  void MoveRight(bool extend, bool word);
  // Home/End go to the start/end of the current line, or of the whole text with `whole`.
  void MoveHome(bool extend, bool whole);
  void MoveEnd(bool extend, bool whole);
  // Vertical moves keep the horizontal goal position across short lines.
  void MoveUp(bool extend, int lines = 1);
  void MoveDown(bool extend, int lines = 1);
  // Puts the caret at a position (from a mouse click); `extend` keeps the anchor.
  void MoveTo(std::size_t pos, bool extend);

  // Layout: wrap lines to `width` pixels when `wrap` is set (multi-line only).
  void SetLayout(int width, bool wrap, CharWidth measure);
  const std::vector<EditLine>& Lines() const { return lines_; }
  std::size_t LineOf(std::size_t pos) const;
  // x of a position within its line, from the line's start.
  int XOf(std::size_t pos) const;
  int LineWidth(std::size_t line) const;
  // The position on `line` closest to x.
  std::size_t PositionAt(std::size_t line, int x) const;

  // Word boundaries, for Ctrl moves and double-click selection.
  std::size_t WordStart(std::size_t pos) const;
  std::size_t WordEnd(std::size_t pos) const;

 private:
  std::size_t NextPos(std::size_t pos) const;
  std::size_t PrevPos(std::size_t pos) const;
  void Place(std::size_t pos, bool extend);
  std::size_t EndOfLine(std::size_t line) const;
  void Relayout();
  void WrapLine(std::size_t start, std::size_t end, std::size_t next);
  int Width(std::size_t from, std::size_t to) const;

  std::string text_;
  bool multiline_;
  std::size_t limit_ = kDefaultLimit;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  int goal_x_ = -1;  // horizontal goal of vertical moves; -1 when not moving vertically
  int width_ = 0;
  bool wrap_ = false;
  CharWidth measure_;
  std::vector<EditLine> lines_;
};

}  // namespace platform::controls
