#include "platform/controls/edit_buffer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/utf8.h"

namespace platform::controls {

namespace {
bool IsBreakByte(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
// A word is a run of characters that are neither spaces nor line breaks.
bool IsWordByte(char c) { return !IsSpace(c) && !IsBreakByte(c); }
}  // namespace

void EditBuffer::SetMultiline(bool on) {
  multiline_ = on;
  Relayout();
}

void EditBuffer::SetText(std::string_view text) {
  text_.assign(text);
  caret_ = anchor_ = 0;
  goal_x_ = -1;
  Relayout();
}

std::size_t EditBuffer::NextPos(std::size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') return pos + 2;
  return NextCharBoundary(text_, pos);
}

std::size_t EditBuffer::PrevPos(std::size_t pos) const {
  if (pos == 0) return 0;
  if (pos >= 2 && text_[pos - 1] == '\n' && text_[pos - 2] == '\r') return pos - 2;
  return PrevCharBoundary(text_, pos);
}

void EditBuffer::SetSel(long long start, long long end) {
  const auto size = static_cast<long long>(text_.size());
  auto clamp = [&](long long v) {
    if (v < 0 || v > size) v = size;
    return FloorCharBoundary(text_, static_cast<std::size_t>(v));
  };
  goal_x_ = -1;
  if (start == -1) {
    anchor_ = caret_;
    return;
  }
  anchor_ = clamp(start);
  caret_ = clamp(end);
}

bool EditBuffer::ReplaceSelection(std::string_view s) {
  if (!multiline_) {
    const auto cut = std::find_if(s.begin(), s.end(), IsBreakByte);
    s = s.substr(0, static_cast<std::size_t>(cut - s.begin()));
  }
  const std::size_t from = SelStart(), to = SelEnd();
  const std::size_t kept = text_.size() - (to - from);
  std::size_t room = kept < limit_ ? limit_ - kept : 0;
  if (s.size() > room) {
    // Never cut a character or a "\r\n" pair in two.
    std::size_t n = FloorCharBoundary(s, room);
    if (n > 0 && s[n - 1] == '\r' && n < s.size() && s[n] == '\n') --n;
    s = s.substr(0, n);
  }
  if (s.empty() && from == to) return false;
  text_.replace(from, to - from, s);
  caret_ = anchor_ = from + s.size();
  goal_x_ = -1;
  Relayout();
  return true;
}

bool EditBuffer::DeleteSelection() {
  if (!HasSelection()) return false;
  return ReplaceSelection({});
}

bool EditBuffer::Backspace() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ == 0) return false;
  anchor_ = PrevPos(caret_);
  return DeleteSelection();
}

bool EditBuffer::DeleteForward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ >= text_.size()) return false;
  anchor_ = NextPos(caret_);
  return DeleteSelection();
}

void EditBuffer::Place(std::size_t pos, bool extend) {
  caret_ = pos;
  if (!extend) anchor_ = pos;
}

void EditBuffer::MoveTo(std::size_t pos, bool extend) {
  goal_x_ = -1;
  pos = std::min(pos, text_.size());
  // Inside a "\r\n" pair the caret belongs before it.
  if (pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n') --pos;
  Place(FloorCharBoundary(text_, pos), extend);
}

std::size_t EditBuffer::WordStart(std::size_t pos) const {
  // A line break is a word of its own; otherwise skip spaces backwards, then the word.
  if (pos > 0 && IsBreakByte(text_[pos - 1])) return PrevPos(pos);
  while (pos > 0 && IsSpace(text_[pos - 1])) --pos;
  while (pos > 0 && IsWordByte(text_[pos - 1])) pos = PrevCharBoundary(text_, pos);
  return pos;
}

std::size_t EditBuffer::WordEnd(std::size_t pos) const {
  // The word, then the spaces after it (as the classic control steps to the next word's start).
  if (pos < text_.size() && IsBreakByte(text_[pos])) return NextPos(pos);
  while (pos < text_.size() && IsWordByte(text_[pos])) pos = NextCharBoundary(text_, pos);
  while (pos < text_.size() && IsSpace(text_[pos])) ++pos;
  return pos;
}

void EditBuffer::MoveLeft(bool extend, bool word) {
  goal_x_ = -1;
  if (!extend && !word && HasSelection()) {
    Place(SelStart(), false);
    return;
  }
  Place(word ? WordStart(caret_) : PrevPos(caret_), extend);
}

void EditBuffer::MoveRight(bool extend, bool word) {
  goal_x_ = -1;
  if (!extend && !word && HasSelection()) {
    Place(SelEnd(), false);
    return;
  }
  Place(word ? WordEnd(caret_) : NextPos(caret_), extend);
}

void EditBuffer::MoveHome(bool extend, bool whole) {
  goal_x_ = -1;
  Place(whole ? 0 : lines_[LineOf(caret_)].start, extend);
}

void EditBuffer::MoveEnd(bool extend, bool whole) {
  goal_x_ = -1;
  if (whole) return Place(text_.size(), extend);
  const std::size_t line = LineOf(caret_);
  Place(EndOfLine(line), extend);
}

void EditBuffer::MoveUp(bool extend, int lines) {
  const std::size_t line = LineOf(caret_);
  if (goal_x_ < 0) goal_x_ = XOf(caret_);
  const std::size_t target = line > static_cast<std::size_t>(lines) ? line - lines : 0;
  if (target == line) return;
  Place(PositionAt(target, goal_x_), extend);
}

void EditBuffer::MoveDown(bool extend, int lines) {
  const std::size_t line = LineOf(caret_);
  if (goal_x_ < 0) goal_x_ = XOf(caret_);
  const std::size_t target = std::min(line + static_cast<std::size_t>(lines), lines_.size() - 1);
  if (target == line) return;
  Place(PositionAt(target, goal_x_), extend);
}

void EditBuffer::SetLayout(int width, bool wrap, CharWidth measure) {
  width_ = width;
  wrap_ = wrap;
  measure_ = std::move(measure);
  Relayout();
}

int EditBuffer::Width(std::size_t from, std::size_t to) const {
  if (!measure_) return 0;
  int w = 0;
  for (std::size_t p = from; p < to;) {
    const std::size_t n = NextCharBoundary(text_, p);
    w += measure_(std::string_view(text_).substr(p, n - p));
    p = n;
  }
  return w;
}

void EditBuffer::Relayout() {
  lines_.clear();
  if (!multiline_) {
    lines_.push_back({0, text_.size(), text_.size()});
    return;
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < text_.size() && !IsBreakByte(text_[end])) ++end;
    if (end >= text_.size()) {
      WrapLine(start, end, end);
      break;
    }
    const std::size_t next = NextPos(end);
    WrapLine(start, end, next);
    start = next;
  }
}

void EditBuffer::WrapLine(std::size_t start, std::size_t end, std::size_t next) {
  if (!wrap_ || !measure_ || width_ <= 0 || start == end) {
    lines_.push_back({start, end, next});
    return;
  }
  std::size_t pos = start;
  for (;;) {
    int x = 0;
    std::size_t p = pos, last_break = pos;
    while (p < end) {
      const std::size_t n = NextCharBoundary(text_, p);
      const int w = measure_(std::string_view(text_).substr(p, n - p));
      if (IsSpace(text_[p])) {
        // Spaces may hang past the right edge; a break after them starts the next word.
        x += w;
        p = n;
        last_break = p;
        continue;
      }
      // Every line takes at least one character, however narrow the edit.
      if (x + w > width_ && p > pos) break;
      x += w;
      p = n;
    }
    if (p >= end) {
      lines_.push_back({pos, end, next});
      return;
    }
    const std::size_t cut = last_break > pos ? last_break : p;
    lines_.push_back({pos, cut, cut});
    pos = cut;
  }
}

std::size_t EditBuffer::LineOf(std::size_t pos) const {
  // The last line starting at or before pos; a position at a soft wrap belongs to the next line.
  auto it = std::upper_bound(lines_.begin(), lines_.end(), pos,
                             [](std::size_t p, const EditLine& l) { return p < l.start; });
  if (it == lines_.begin()) return 0;
  return static_cast<std::size_t>(it - lines_.begin()) - 1;
}

int EditBuffer::XOf(std::size_t pos) const {
  const EditLine& l = lines_[LineOf(pos)];
  return Width(l.start, std::min(pos, l.end));
}

int EditBuffer::LineWidth(std::size_t line) const {
  if (line >= lines_.size()) return 0;
  return Width(lines_[line].start, lines_[line].end);
}

std::size_t EditBuffer::PositionAt(std::size_t line, int x) const {
  if (line >= lines_.size()) line = lines_.size() - 1;
  const EditLine& l = lines_[line];
  int left = 0;
  for (std::size_t p = l.start; p < l.end;) {
    const std::size_t n = NextCharBoundary(text_, p);
    const int w = measure_ ? measure_(std::string_view(text_).substr(p, n - p)) : 0;
    if (x < left + (w + 1) / 2) return p;
    left += w;
    p = n;
  }
  return EndOfLine(line);
}

std::size_t EditBuffer::EndOfLine(std::size_t line) const {
  const EditLine& l = lines_[line];
  // At a soft wrap the end of a line is the next line's start; stay on this line by stopping
  // before its last (usually hanging space) character.
  if (l.end == l.next && line + 1 < lines_.size() && l.end > l.start) return PrevCharBoundary(text_, l.end);
  return l.end;
}

}  // namespace platform::controls
