/*
 * Default bodies for the host interface that keep no state and do not call one another, so
 * overriding one leaves the rest unaffected. Results go through Answer, which refuses a null
 * pointer, except in GetThumbnailCache and RenameEntry, which skip null ones. SetAnnotation,
 * RemoveKeyword and RenameEntry answer E_NOTIMPL, so the caller can see that nothing was changed.
 */
#include "host/embed/thumb_host_base.h"

namespace host {

namespace {

// Callers name T themselves, since nullptr as the value would deduce another type than the
// out-parameter does.
template <class T>
HRESULT Answer(T* out, T value) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

// S_OK with a null record means there is none, so a caller has to test the pointer as well as the
// HRESULT.
STDMETHODIMP ThumbHostBase::LookupImageInfo(LPCSTR, ImageInfo** ppInfo) { return Answer<ImageInfo*>(ppInfo, nullptr); }
STDMETHODIMP ThumbHostBase::FetchEntry(LONG, FileEntry** ppEntry) { return Answer<FileEntry*>(ppEntry, nullptr); }
STDMETHODIMP ThumbHostBase::CompareEntries(CompareRequest*, LONG* plResult) { return Answer<LONG>(plResult, 0); }
STDMETHODIMP ThumbHostBase::GetBaseCellWidth(LONG* plWidth) { return Answer<LONG>(plWidth, 0); }
STDMETHODIMP ThumbHostBase::GetBaseCellHeight(LONG* plHeight) { return Answer<LONG>(plHeight, 0); }
STDMETHODIMP ThumbHostBase::ShowContextMenu(LONG, LONG, LONG, LONG) { return S_OK; }

STDMETHODIMP ThumbHostBase::GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) {
  if (plWidth) *plWidth = 0;
  if (plHeight) *plHeight = 0;
  if (plCount) *plCount = 0;
  if (phDC) *phDC = HDC();
  return S_OK;
}

STDMETHODIMP ThumbHostBase::GetSizePercent(LONG* plPercent) { return Answer<LONG>(plPercent, 100); }
STDMETHODIMP ThumbHostBase::SetSizePercent(LONG) { return S_OK; }
STDMETHODIMP ThumbHostBase::SetAnnotation(LONG, LPCSTR) { return E_NOTIMPL; }
STDMETHODIMP ThumbHostBase::AssignKeyword(LONG) { return S_OK; }
STDMETHODIMP ThumbHostBase::RemoveKeyword(LONG, LPCSTR) { return E_NOTIMPL; }
STDMETHODIMP ThumbHostBase::BeginDragNotify(LONG* plResult) { return Answer<LONG>(plResult, 0); }
STDMETHODIMP ThumbHostBase::DrawIdle(BOOL* pbStop) { return Answer<BOOL>(pbStop, FALSE); }
STDMETHODIMP ThumbHostBase::ThumbnailWanted(LONG) { return S_OK; }
// Clears plDone although the call fails, so a caller that reads only the flag also sees no rename.
STDMETHODIMP ThumbHostBase::RenameEntry(LONG, LPCSTR, LONG* plDone) {
  if (plDone) *plDone = 0;
  return E_NOTIMPL;
}
STDMETHODIMP ThumbHostBase::SelectionChanged() { return S_OK; }
STDMETHODIMP ThumbHostBase::GetShowFullPath(LONG* plShow) { return Answer<LONG>(plShow, 0); }
STDMETHODIMP ThumbHostBase::GetListSize(LONG* plSize) { return Answer<LONG>(plSize, 0); }
STDMETHODIMP ThumbHostBase::HeaderClicked(LONG) { return S_OK; }
STDMETHODIMP ThumbHostBase::FontButtonClicked() { return S_OK; }
STDMETHODIMP ThumbHostBase::GetIconBitmap(LONG, LONG, COLORREF, HBITMAP* phBitmap) {
  return Answer<HBITMAP>(phBitmap, HBITMAP());
}
// The folder text stays as the control wrote it.
STDMETHODIMP ThumbHostBase::MapDisplayPath(LPCSTR, LPSTR) { return S_OK; }
STDMETHODIMP ThumbHostBase::ItemDoubleClicked() { return S_OK; }

}  // namespace host
