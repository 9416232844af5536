// A host that answers every operation with S_OK and changes nothing: the base for tests that need a
// host with one or two operations of their own. Its reference count is not tracked.
#pragma once

#include "control/thumb_host.h"

namespace mosaro::test {

// Release never deletes, so whoever creates the object must free it and keep it alive for as long
// as code under test holds the pointer.
class QuietHost : public IThumbHost {
 public:
  // Refuses every interface, even IUnknown and IThumbHost, so callers must be given the IThumbHost
  // pointer directly. A null slot is tolerated.
  STDMETHOD(QueryInterface)(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // The operations from here on leave their output parameters untouched, so the caller reads back
  // whatever it had preset: a null record stays null and a width of 0 stays 0, despite S_OK.
  STDMETHOD(LookupImageInfo)(LPCSTR, ImageInfo**) override { return S_OK; }
  STDMETHOD(FetchEntry)(LONG, FileEntry**) override { return S_OK; }
  // With the result preset to 0, any two entries compare as equal.
  STDMETHOD(CompareEntries)(CompareRequest*, LONG*) override { return S_OK; }
  STDMETHOD(GetBaseCellWidth)(LONG*) override { return S_OK; }
  STDMETHOD(GetBaseCellHeight)(LONG*) override { return S_OK; }
  STDMETHOD(ShowContextMenu)(LONG, LONG, LONG, LONG) override { return S_OK; }
  STDMETHOD(GetThumbnailCache)(LONG*, LONG*, LONG*, HDC*) override { return S_OK; }
  STDMETHOD(GetSizePercent)(LONG*) override { return S_OK; }
  STDMETHOD(SetSizePercent)(LONG) override { return S_OK; }
  STDMETHOD(SetAnnotation)(LONG, LPCSTR) override { return S_OK; }
  STDMETHOD(AssignKeyword)(LONG) override { return S_OK; }
  STDMETHOD(RemoveKeyword)(LONG, LPCSTR) override { return S_OK; }
  STDMETHOD(BeginDragNotify)(LONG*) override { return S_OK; }
  // The stop flag keeps the caller's value; preset to FALSE, it never asks for a stop.
  STDMETHOD(DrawIdle)(BOOL*) override { return S_OK; }
  STDMETHOD(ThumbnailWanted)(LONG) override { return S_OK; }
  STDMETHOD(RenameEntry)(LONG, LPCSTR, LONG*) override { return S_OK; }
  STDMETHOD(SelectionChanged)() override { return S_OK; }
  STDMETHOD(GetShowFullPath)(LONG*) override { return S_OK; }
  STDMETHOD(GetListSize)(LONG*) override { return S_OK; }
  STDMETHOD(HeaderClicked)(LONG) override { return S_OK; }
  STDMETHOD(FontButtonClicked)() override { return S_OK; }
  STDMETHOD(GetIconBitmap)(LONG, LONG, COLORREF, HBITMAP*) override { return S_OK; }
  STDMETHOD(MapDisplayPath)(LPCSTR, LPSTR) override { return S_OK; }
  STDMETHOD(ItemDoubleClicked)() override { return S_OK; }
};

}  // namespace mosaro::test
