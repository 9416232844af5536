/*
 * Drives a control through its IDispatch interface, with one short method per control function.
 * Each packs its arguments into VARIANTs and goes through Call(), which invokes the method by
 * number and leaves the HRESULT in m_last. CallLong() and CallBool() add conversion of the answer
 * and a fallback value, so their callers get a plain value even when the call fails. Arguments
 * passed by address point at the caller's memory, which must stay valid until the call returns.
 */
#include "host/embed/control_client.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "control/dispids.h"

namespace host {

namespace {

namespace id = mosaro_dispid;

VARIANT I4(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// VARIANT_TRUE is -1, not 1, so the bool is mapped rather than cast.
VARIANT Bool(bool value) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

// A `long*` argument: the address of a 32-bit value (or of any host memory the method reads).
VARIANT RefI4(void* address) {
  VARIANT v;
  // The tag says LONG whatever the address really points at; both sides must agree on the actual
  // type for each method.
  v.vt = VT_BYREF | VT_I4;
  v.plVal = static_cast<LONG*>(address);
  return v;
}

}  // namespace

ControlClient::ControlClient(IDispatch* dispatch) : m_dispatch(dispatch) {}

// Failure shows only in m_last; the returned variant is then empty. A missing interface counts as
// E_POINTER.
platform::Variant ControlClient::Call(DISPID dispid, std::initializer_list<VARIANT> args) {
  platform::Variant result;
  if (!m_dispatch) {
    m_last = E_POINTER;
    return result;
  }
  // DISPPARAMS holds the arguments last first. None of them owns anything, so plain copies serve.
  std::vector<VARIANT> reversed(args.begin(), args.end());
  // SelItemRange(true, 2, 5) is sent as 5, 2, TRUE.
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params;
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  UINT arg_error = 0;
  m_last = m_dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.ptr(), nullptr,
                              &arg_error);
  // Drops anything a failed call left in the result, so no caller can take it for an answer.
  if (FAILED(m_last)) VariantClear(result.ptr());
  return result;
}

// The fallback covers both a failed call and an answer that does not convert to a LONG. In the
// second case m_last still reports success, as it records the call alone.
LONG ControlClient::CallLong(DISPID dispid, std::initializer_list<VARIANT> args, LONG on_failure) {
  platform::Variant result = Call(dispid, args);
  if (FAILED(m_last)) return on_failure;
  if (FAILED(VariantChangeType(result.ptr(), result.ptr(), 0, VT_I4))) return on_failure;
  return result.get().lVal;
}

// False may mean the control said no, the call failed or the answer did not convert; m_last sets
// only the failed call apart.
bool ControlClient::CallBool(DISPID dispid, std::initializer_list<VARIANT> args) {
  platform::Variant result = Call(dispid, args);
  if (FAILED(m_last)) return false;
  if (FAILED(VariantChangeType(result.ptr(), result.ptr(), 0, VT_BOOL))) return false;
  return result.get().boolVal != VARIANT_FALSE;
}

LONG ControlClient::GetCount() { return CallLong(id::GetCount, {}, 0); }
LONG ControlClient::GetSelCount() { return CallLong(id::GetSelCount, {}, 0); }
LONG ControlClient::GetSel(LONG pos) { return CallLong(id::GetSel, {I4(pos)}, 0); }

LONG ControlClient::GetSelItems(std::span<LONG> out) {
  constexpr std::size_t kMaxCount = static_cast<std::size_t>(std::numeric_limits<LONG>::max());
  // Goes in by address as the room available, capped because a span can be longer than a LONG can
  // count.
  LONG count = static_cast<LONG>(std::min(out.size(), kMaxCount));
  LONG none = 0;  // somewhere valid to point at when there is no room
  LONG* items = out.empty() ? &none : out.data();
  const LONG written = CallLong(id::GetSelItems, {RefI4(&count), RefI4(items)}, 0);
  // Never more than the room given, whatever the control answers.
  return std::clamp<LONG>(written, 0, static_cast<LONG>(std::min(out.size(), kMaxCount)));
}

void ControlClient::SelItemRange(bool select, LONG first, LONG last) {
  Call(id::SelItemRange, {Bool(select), I4(first), I4(last)});
}

bool ControlClient::InsertThumbnail(LONG entry_id, FileEntry* entry) {
  // The entry travels as a bare address under the LONG tag, so it must be a live FileEntry during
  // the call.
  return CallBool(id::InsertThumbnail, {I4(entry_id), RefI4(entry)});
}

bool ControlClient::DeleteAllItems() { return CallBool(id::DeleteAllItems, {}); }
bool ControlClient::DeleteItem(LONG pos) { return CallBool(id::DeleteItem, {I4(pos)}); }

// The handle comes back through the argument, not the return value. The cast to unsigned keeps a
// handle with its top bit set from being widened as a negative number.
HWND ControlClient::GetWindow() {
  LONG value = 0;
  Call(id::GetWindow, {RefI4(&value)});
  return FAILED(m_last) ? HWND() : HWND(static_cast<std::uint32_t>(value));
}

void ControlClient::SetControlFont(HFONT font) {
  // The handle is passed by address, so it needs a local variable that lives through the call.
  LONG value = static_cast<LONG>(font.v);
  Call(id::SetControlFont, {RefI4(&value)});
}

void ControlClient::UpdateItem(LONG pos) { Call(id::UpdateItem, {I4(pos)}); }
LONG ControlClient::SetSel(bool select, LONG pos) { return CallLong(id::SetSel, {Bool(select), I4(pos)}, 0); }
LONG ControlClient::SetFirstVisible(LONG pos) { return CallLong(id::SetFirstVisible, {I4(pos)}, 0); }
// Here and in the two lookups below failure gives -1, which stays distinct from position 0; the
// counts above fall back to 0.
LONG ControlClient::GetFirstVisible() { return CallLong(id::GetFirstVisible, {}, -1); }
LONG ControlClient::GetListIndex(LONG pos) { return CallLong(id::GetListIndex, {I4(pos)}, -1); }
LONG ControlClient::GetListSeq(LONG entry_id) { return CallLong(id::GetListSeq, {I4(entry_id)}, -1); }

void ControlClient::SetThumbnailCache(LONG slot_width, LONG slot_height, LONG slots, HDC dc) {
  LONG value = static_cast<LONG>(dc.v);
  Call(id::SetThumbnailCache, {I4(slot_width), I4(slot_height), I4(slots), RefI4(&value)});
}

void ControlClient::SetControlColor(LONG which, LONG colour) { Call(id::SetControlColor, {I4(which), I4(colour)}); }
void ControlClient::SetDispMode(LONG mode) { Call(id::SetDispMode, {I4(mode)}); }
void ControlClient::SetArrangeMode(LONG mode) { Call(id::SetArrangeMode, {I4(mode)}); }
// The cast only changes the type to fit VT_I4; the flag bits stay the same.
void ControlClient::SetShowFlags(DWORD flags) { Call(id::SetShowFlags, {I4(static_cast<LONG>(flags))}); }
void ControlClient::RenameSelectedFile() { Call(id::RenameSelectedFile, {}); }

// The control reads the text in place during the call; the string outlives it.
void ControlClient::SetContentsTitle(const std::string& text) {
  // The const_cast is needed because RefI4() takes a writable address. The address leads to
  // characters, despite the LONG tag.
  Call(id::SetContentsTitle, {RefI4(const_cast<char*>(text.c_str()))});
}

void ControlClient::SetRedraw(bool redraw) { Call(id::SetRedraw, {Bool(redraw)}); }

}  // namespace host
