// A starting point for a host's IThumbHost: reference counting, QueryInterface, and a neutral
// answer to every call, so a host overrides only what it gives a meaning. Out-parameters get the
// value that means "nothing here" (no record, no cache, size 0, not renamed, do not stop).
#pragma once

#include "control/thumb_host.h"
#include "platform/com/unknown.h"

namespace host {

// IThumbHost with its interface id, so the reference-counting helper can answer QueryInterface for it.
struct ThumbHostInterface : IThumbHost {
  static constexpr const IID& iid = IID_IThumbHost;
  using BaseInterface = IUnknown;

 protected:
  ~ThumbHostInterface() = default;
};

// Made with platform::ComObject<ThumbHostInterface>::Create<Derived>(...) and freed by its last Release.
class ThumbHostBase : public platform::ComObject<ThumbHostInterface> {
 public:
  STDMETHODIMP LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) override;
  STDMETHODIMP FetchEntry(LONG iEntry, FileEntry** ppEntry) override;
  STDMETHODIMP CompareEntries(CompareRequest* pRequest, LONG* plResult) override;
  STDMETHODIMP GetBaseCellWidth(LONG* plWidth) override;
  STDMETHODIMP GetBaseCellHeight(LONG* plHeight) override;
  STDMETHODIMP ShowContextMenu(LONG bSeveralSelected, LONG bOverItem, LONG x, LONG y) override;
  STDMETHODIMP GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) override;
  STDMETHODIMP GetSizePercent(LONG* plPercent) override;
  STDMETHODIMP SetSizePercent(LONG lPercent) override;
  STDMETHODIMP SetAnnotation(LONG iPos, LPCSTR pszText) override;
  STDMETHODIMP AssignKeyword(LONG iPos) override;
  STDMETHODIMP RemoveKeyword(LONG iPos, LPCSTR pszKeyword) override;
  STDMETHODIMP BeginDragNotify(LONG* plResult) override;
  STDMETHODIMP DrawIdle(BOOL* pbStop) override;
  STDMETHODIMP ThumbnailWanted(LONG lValue) override;
  STDMETHODIMP RenameEntry(LONG iEntry, LPCSTR pszNewPath, LONG* plDone) override;
  STDMETHODIMP SelectionChanged() override;
  STDMETHODIMP GetShowFullPath(LONG* plShow) override;
  STDMETHODIMP GetListSize(LONG* plSize) override;
  STDMETHODIMP HeaderClicked(LONG lShowFlag) override;
  STDMETHODIMP FontButtonClicked() override;
  STDMETHODIMP GetIconBitmap(LONG lWidth, LONG lHeight, COLORREF clrBack, HBITMAP* phBitmap) override;
  STDMETHODIMP MapDisplayPath(LPCSTR pszFolder, LPSTR pszOut) override;
  STDMETHODIMP ItemDoubleClicked() override;

 protected:
  ThumbHostBase() = default;
  ~ThumbHostBase() override = default;
};

// ThumbnailWanted's values besides entry ids: a batch opens (inside one, -1 also stands for "no item"),
// and closes having named entries or none.
inline constexpr LONG kThumbBatchOpen = -1;
inline constexpr LONG kThumbBatchClosedNamed = -2;
inline constexpr LONG kThumbBatchClosedEmpty = -3;

}  // namespace host
