// A small modal dialog asking the user for one line of text: a caption, a label, an edit and
// OK / Cancel. Used for a keyword to assign.
#pragma once

#include <optional>
#include <string>

#include "platform/core/types.h"

namespace browse {

struct PromptText {
  std::string caption;
  std::string label;
  std::string initial;  // the edit's text at first, selected
};

inline constexpr int kPromptEditId = 100;
inline constexpr int kPromptLabelId = 101;
inline constexpr int kPromptLimit = 1024;  // bytes the edit takes

// The text typed (trimmed of surrounding blanks) when the user pressed OK; nullopt for Cancel.
std::optional<std::string> ask_text(HWND owner, const PromptText& prompt);

}  // namespace browse
