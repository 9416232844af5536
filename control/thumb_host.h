// The host's services interface. The control queries its container for it on in-place activation
// and calls it to fetch records, compare entries, announce thumbnail batches and report user actions.
// Function-table positions are fixed (QueryInterface = 0); positions the control never calls are
// reserved slots that answer E_NOTIMPL unless a host gives them a meaning of its own.
// Arguments are 32-bit; strings are 8-bit ANSI. Out-parameters are preset by the control, and the
// returned statuses are ignored.
#pragma once

#include "model/compare_request.h"
#include "model/host_records.h"
#include "platform/com/base.h"
#include "platform/core/types.h"

// {6D6F7361-726F-4854-8F3A-5C1E0B7D2A41}
inline constexpr IID IID_IThumbHost = {0x6D6F7361, 0x726F, 0x4854, {0x8F, 0x3A, 0x5C, 0x1E, 0x0B, 0x7D, 0x2A, 0x41}};

struct IThumbHost : IUnknown {
  STDMETHOD(Reserved3)() { return E_NOTIMPL; }  // 3: never called
  STDMETHOD(Reserved4)() { return E_NOTIMPL; }  // 4: never called
  STDMETHOD(Reserved5)() { return E_NOTIMPL; }  // 5: never called
  STDMETHOD(Reserved6)() { return E_NOTIMPL; }  // 6: never called
  STDMETHOD(Reserved7)() { return E_NOTIMPL; }  // 7: never called
  STDMETHOD(Reserved8)() { return E_NOTIMPL; }  // 8: never called
  STDMETHOD(Reserved9)() { return E_NOTIMPL; }  // 9: never called
  STDMETHOD(Reserved10)() { return E_NOTIMPL; }  // 10: never called
  STDMETHOD(Reserved11)() { return E_NOTIMPL; }  // 11: never called
  STDMETHOD(Reserved12)() { return E_NOTIMPL; }  // 12: never called
  STDMETHOD(Reserved13)() { return E_NOTIMPL; }  // 13: never called
  STDMETHOD(Reserved14)() { return E_NOTIMPL; }  // 14: never called
  STDMETHOD(Reserved15)() { return E_NOTIMPL; }  // 15: never called
  STDMETHOD(Reserved16)() { return E_NOTIMPL; }  // 16: never called
  STDMETHOD(Reserved17)() { return E_NOTIMPL; }  // 17: never called
  STDMETHOD(Reserved18)() { return E_NOTIMPL; }  // 18: never called
  STDMETHOD(Reserved19)() { return E_NOTIMPL; }  // 19: never called
  STDMETHOD(Reserved20)() { return E_NOTIMPL; }  // 20: never called
  STDMETHOD(Reserved21)() { return E_NOTIMPL; }  // 21: never called
  STDMETHOD(Reserved22)() { return E_NOTIMPL; }  // 22: never called
  STDMETHOD(Reserved23)() { return E_NOTIMPL; }  // 23: never called
  // 24: record of the image at the path, or the slot left null
  STDMETHOD(LookupImageInfo)(LPCSTR pszPath, ImageInfo** ppInfo) PURE;
  // 25: the current record of an entry id
  STDMETHOD(FetchEntry)(LONG iEntry, FileEntry** ppEntry) PURE;
  // 26: sign orders the new entry before (<0), after (>0) or with (0) the listed one
  STDMETHOD(CompareEntries)(CompareRequest* pRequest, LONG* plResult) PURE;
  STDMETHOD(Reserved27)() { return E_NOTIMPL; }  // 27: never called
  STDMETHOD(Reserved28)() { return E_NOTIMPL; }  // 28: never called
  STDMETHOD(Reserved29)() { return E_NOTIMPL; }  // 29: never called
  STDMETHOD(Reserved30)() { return E_NOTIMPL; }  // 30: never called
  STDMETHOD(Reserved31)() { return E_NOTIMPL; }  // 31: never called
  STDMETHOD(Reserved32)() { return E_NOTIMPL; }  // 32: never called
  // 33
  STDMETHOD(GetBaseCellWidth)(LONG* plWidth) PURE;
  // 34
  STDMETHOD(GetBaseCellHeight)(LONG* plHeight) PURE;
  // 35
  STDMETHOD(ShowContextMenu)(LONG bSeveralSelected, LONG bOverItem, LONG x, LONG y) PURE;
  // 36: geometry and device context of the thumbnail cache
  STDMETHOD(GetThumbnailCache)(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) PURE;
  STDMETHOD(Reserved37)() { return E_NOTIMPL; }  // 37: never called
  // 38
  STDMETHOD(GetSizePercent)(LONG* plPercent) PURE;
  // 39
  STDMETHOD(SetSizePercent)(LONG lPercent) PURE;
  // 40: positions 40 to 42 take a display position
  STDMETHOD(SetAnnotation)(LONG iPos, LPCSTR pszText) PURE;
  // 41
  STDMETHOD(AssignKeyword)(LONG iPos) PURE;
  // 42
  STDMETHOD(RemoveKeyword)(LONG iPos, LPCSTR pszKeyword) PURE;
  // 43
  STDMETHOD(BeginDragNotify)(LONG* plResult) PURE;
  // 44: non-zero stops the drawing pass
  STDMETHOD(DrawIdle)(BOOL* pbStop) PURE;
  // 45: -1 opens a batch; entry ids (or -1); -2 closes one that named items, -3 one that named none
  STDMETHOD(ThumbnailWanted)(LONG lValue) PURE;
  // 46: entry id; non-zero result: renamed
  STDMETHOD(RenameEntry)(LONG iEntry, LPCSTR pszNewPath, LONG* plDone) PURE;
  // 47
  STDMETHOD(SelectionChanged)() PURE;
  // 48
  STDMETHOD(GetShowFullPath)(LONG* plShow) PURE;
  STDMETHOD(Reserved49)() { return E_NOTIMPL; }  // 49: never called
  // 50: exclusive upper bound of entry ids
  STDMETHOD(GetListSize)(LONG* plSize) PURE;
  STDMETHOD(Reserved51)() { return E_NOTIMPL; }  // 51: never called
  // 52
  STDMETHOD(HeaderClicked)(LONG lShowFlag) PURE;
  // 53
  STDMETHOD(FontButtonClicked)() PURE;
  // 54
  STDMETHOD(GetIconBitmap)(LONG lWidth, LONG lHeight, COLORREF clrBack, HBITMAP* phBitmap) PURE;
  // 55: may rewrite the folder text in place (same buffer), at most 1023 characters
  STDMETHOD(MapDisplayPath)(LPCSTR pszFolder, LPSTR pszOut) PURE;
  STDMETHOD(Reserved56)() { return E_NOTIMPL; }  // 56: never called
  // 57
  STDMETHOD(ItemDoubleClicked)() PURE;

 protected:
  ~IThumbHost() = default;
};
