// The list columns as the mouse sees them: each shown column's left edge and width as float shares
// of the width W, walked in column order with a float running sum. Dividers and headings are hit
// against these spans.
#pragma once

#include <array>

#include "control/mosaro_ctrl.h"

struct ColumnSpan {
  int col;      // index into the control's column tables
  float left;   // running sum before the column
  float width;  // W * share / total
};

struct ColumnSpans {
  std::array<ColumnSpan, CMosaroCtrl::LIST_COLUMNS> span{};
  int count = 0;
};

// The shown columns over width W, from the control's shares and its current m_fColTotal. No
// columns when the total is not a positive number.
ColumnSpans LayOutColumns(const CMosaroCtrl& ctrl, int width);

// A float pixel position truncated toward zero, kept inside the coordinate range.
int TruncSpan(float v);

// The width available to the columns: the client width less the vertical scroll bar's.
int ColumnAreaWidth(const CMosaroCtrl& ctrl);
