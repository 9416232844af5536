// Typed calls of the control's automation methods through its IDispatch, by the fixed ids of
// control/dispids.h. Arguments go as the control's dispatch map expects them: VT_I4, VT_BOOL, and
// VT_BYREF | VT_I4 for the `long*` parameters (a real address in this process). A call that fails
// answers the neutral value given with each method; last_result() tells why.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "model/host_records.h"
#include "platform/com/automation.h"
#include "platform/com/unknown.h"

namespace host {

class ControlClient {
 public:
  explicit ControlClient(IDispatch* dispatch);  // takes its own reference
  ControlClient(ControlClient&&) noexcept = default;
  ControlClient& operator=(ControlClient&&) noexcept = default;
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  LONG GetCount();         // 0 on failure
  LONG GetSelCount();      // 0 on failure
  LONG GetSel(LONG pos);   // 0 on failure
  // Positions of up to out.size() selected items, ascending; answers how many were written.
  LONG GetSelItems(std::span<LONG> out);
  void SelItemRange(bool select, LONG first, LONG last);
  // The entry's record stays the host's; the control reads it in place for as long as the item lives.
  bool InsertThumbnail(LONG entry_id, FileEntry* entry);
  bool DeleteAllItems();
  bool DeleteItem(LONG pos);
  HWND GetWindow();        // null on failure
  void SetControlFont(HFONT font);  // the control takes a copy
  void UpdateItem(LONG pos);
  LONG SetSel(bool select, LONG pos);
  LONG SetFirstVisible(LONG pos);
  LONG GetFirstVisible();  // -1 on failure
  LONG GetListIndex(LONG pos);       // -1 on failure
  LONG GetListSeq(LONG entry_id);    // -1 on failure
  void SetThumbnailCache(LONG slot_width, LONG slot_height, LONG slots, HDC dc);
  void SetControlColor(LONG which, LONG colour);  // colour 0x00BBGGRR, or -index of a system colour
  void SetDispMode(LONG mode);
  void SetArrangeMode(LONG mode);
  void SetShowFlags(DWORD flags);
  void RenameSelectedFile();
  void SetContentsTitle(const std::string& text);
  void SetRedraw(bool redraw);

  HRESULT last_result() const { return m_last; }
  IDispatch* dispatch() const { return m_dispatch.Get(); }

 private:
  // Invokes the method with its arguments in parameter order; the result is VT_EMPTY on failure.
  platform::Variant Call(DISPID id, std::initializer_list<VARIANT> args);
  LONG CallLong(DISPID id, std::initializer_list<VARIANT> args, LONG on_failure);
  bool CallBool(DISPID id, std::initializer_list<VARIANT> args);

  platform::ComPtr<IDispatch> m_dispatch;
  HRESULT m_last = S_OK;
};

}  // namespace host
