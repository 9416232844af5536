// The host a long-lived control is connected to: it passes every call on to the host of the input
// being run, and between inputs (no host set) answers as a plain host: a 96 x 72 base cell, 100 %,
// no cache, names without folders, and S_OK with nothing written for the rest. So the control keeps
// one host for its whole life while each input brings a host of its own.
#pragma once

#include "control/thumb_host.h"

namespace mosaro::fuzz {

class HostSlot final : public IThumbHost {
 public:
  void Set(IThumbHost* host) { host_ = host; }
  IThumbHost* Get() const { return host_; }

  STDMETHOD(QueryInterface)(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }

#define MOSARO_FORWARD(name, params, args) \
  STDMETHOD(name) params override { return host_ ? host_->name args : S_OK; }
  MOSARO_FORWARD(LookupImageInfo, (LPCSTR a, ImageInfo** b), (a, b))
  MOSARO_FORWARD(FetchEntry, (LONG a, FileEntry** b), (a, b))
  MOSARO_FORWARD(CompareEntries, (CompareRequest* a, LONG* b), (a, b))
  STDMETHOD(GetBaseCellWidth)(LONG* a) override { return host_ ? host_->GetBaseCellWidth(a) : Answer(a, 96); }
  STDMETHOD(GetBaseCellHeight)(LONG* a) override { return host_ ? host_->GetBaseCellHeight(a) : Answer(a, 72); }
  MOSARO_FORWARD(ShowContextMenu, (LONG a, LONG b, LONG c, LONG d), (a, b, c, d))
  STDMETHOD(GetThumbnailCache)(LONG* a, LONG* b, LONG* c, HDC* d) override {
    if (host_) return host_->GetThumbnailCache(a, b, c, d);
    if (d) *d = HDC();
    Answer(a, 0);
    Answer(b, 0);
    return Answer(c, 0);
  }
  STDMETHOD(GetSizePercent)(LONG* a) override { return host_ ? host_->GetSizePercent(a) : Answer(a, 100); }
  MOSARO_FORWARD(SetSizePercent, (LONG a), (a))
  MOSARO_FORWARD(SetAnnotation, (LONG a, LPCSTR b), (a, b))
  MOSARO_FORWARD(AssignKeyword, (LONG a), (a))
  MOSARO_FORWARD(RemoveKeyword, (LONG a, LPCSTR b), (a, b))
  MOSARO_FORWARD(BeginDragNotify, (LONG* a), (a))
  MOSARO_FORWARD(DrawIdle, (BOOL* a), (a))
  MOSARO_FORWARD(ThumbnailWanted, (LONG a), (a))
  MOSARO_FORWARD(RenameEntry, (LONG a, LPCSTR b, LONG* c), (a, b, c))
  MOSARO_FORWARD(SelectionChanged, (), ())
  STDMETHOD(GetShowFullPath)(LONG* a) override { return host_ ? host_->GetShowFullPath(a) : Answer(a, 0); }
  MOSARO_FORWARD(GetListSize, (LONG* a), (a))
  MOSARO_FORWARD(HeaderClicked, (LONG a), (a))
  MOSARO_FORWARD(FontButtonClicked, (), ())
  MOSARO_FORWARD(GetIconBitmap, (LONG a, LONG b, COLORREF c, HBITMAP* d), (a, b, c, d))
  MOSARO_FORWARD(MapDisplayPath, (LPCSTR a, LPSTR b), (a, b))
  MOSARO_FORWARD(ItemDoubleClicked, (), ())
#undef MOSARO_FORWARD

 private:
  static HRESULT Answer(LONG* p, LONG value) {
    if (p) *p = value;
    return S_OK;
  }
  IThumbHost* host_ = nullptr;
};

}  // namespace mosaro::fuzz
