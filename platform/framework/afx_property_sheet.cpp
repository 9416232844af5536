/*
 * Runs a modal property frame whose pages are framework dialogs. DoModal hands the frame one entry
 * per page, with the object's address in lParam; PageProc uses it at WM_INITDIALOG to subclass the
 * page window. From then on notifications arrive through OnNotify, which turns each virtual's
 * answer into the frame's result code.
 */
#include "platform/framework/afx_property_sheet.h"

INT_PTR CALLBACK CPropertyPage::PageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_INITDIALOG) return FALSE;
  auto* page = reinterpret_cast<CPropertyPage*>(lParam);
  if (!page || page->m_hWnd || !page->SubclassWindow(hwnd)) return TRUE;
  return page->OnInitDialog();
}

void CPropertyPage::SetModified(BOOL bChanged) {
  if (const HWND sheet = ::GetParent(m_hWnd)) ::SendMessage(sheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, m_hWnd.v, 0);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  switch (hdr->code) {
    case PSN_SETACTIVE:
      *pResult = OnSetActive() ? 0 : -1;
      return TRUE;
    // The sense is reversed here: a TRUE result refuses the change, so OnKillActive's FALSE
    // becomes TRUE.
    case PSN_KILLACTIVE:
      *pResult = OnKillActive() ? FALSE : TRUE;
      return TRUE;
    case PSN_APPLY:
      *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID;
      return TRUE;
    case PSN_RESET:
      OnReset();
      *pResult = 0;
      return TRUE;
    default:
      return CDialog::OnNotify(wParam, lParam, pResult);
  }
}

INT_PTR CPropertySheet::DoModal() {
  if (m_pages.empty()) return -1;
  std::vector<PROPSHEETPAGE> pages;
  for (CPropertyPage* p : m_pages) {
    PROPSHEETPAGE psp;
    psp.pResource = p->Template();
    psp.pszTitle = p->Caption();
    psp.pfnDlgProc = &CPropertyPage::PageProc;
    psp.lParam = reinterpret_cast<LPARAM>(p);
    pages.push_back(psp);
  }
  PROPSHEETHEADER h;
  h.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  h.pszCaption = m_pszCaption;
  h.nPages = static_cast<UINT>(pages.size());
  h.nStartPage = m_nStartPage;
  // The header points into the local vector, which outlives the call.
  h.ppsp = pages.data();
  return ::PropertySheet(&h);
}
