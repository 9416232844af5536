// The control's side of the host's thumbnail cache: a device-context object that carries the
// host's cache DC without owning it.
#pragma once

#include "platform/framework/afx_gdi.h"

// Holds a DC lent by the host: never deletes it, and gives it up on destruction.
class CBorrowedDC : public CDC {
 public:
  CBorrowedDC() = default;
  ~CBorrowedDC() override { Detach(); }

  // Carries h as both the output and the attribute handle (null gives up the DC).
  void Borrow(HDC h) {
    Detach();
    Attach(h);
  }
};
