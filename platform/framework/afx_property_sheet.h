// CPropertyPage and CPropertySheet: the property frame with framework pages. Each page is a
// dialog made from its template; its object is bound to the page window at WM_INITDIALOG and
// hears the frame's notifications as virtual calls (OnSetActive, OnKillActive, OnApply, OnReset).
#pragma once

#include <vector>

#include "platform/controls/property_sheet.h"
#include "platform/framework/afx_dialog.h"

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(const platform::controls::DialogTemplate* pTemplate, LPCSTR pszCaption = nullptr)
      : m_pPageTemplate(pTemplate), m_pszCaption(pszCaption) {}

  // The page became the current one.
  virtual BOOL OnSetActive() { return TRUE; }
  // The page is left or applied; FALSE keeps the user on it (invalid data).
  virtual BOOL OnKillActive() { return TRUE; }
  // OK or Apply; FALSE keeps the frame open on this page.
  virtual BOOL OnApply() { return TRUE; }
  // Cancel.
  virtual void OnReset() {}
  // Enables (or disables) the frame's Apply button.
  void SetModified(BOOL bChanged = TRUE);

  const platform::controls::DialogTemplate* Template() const { return m_pPageTemplate; }
  LPCSTR Caption() const { return m_pszCaption; }

  // The page's dialog procedure: binds the object to its window at WM_INITDIALOG.
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The frame's OK and Cancel are its own; a page never ends the dialog.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  const platform::controls::DialogTemplate* m_pPageTemplate;
  LPCSTR m_pszCaption;
};

class CPropertySheet {
 public:
  explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0)
      : m_pszCaption(pszCaption), m_pParentWnd(pParentWnd), m_nStartPage(iSelectPage) {}
  void AddPage(CPropertyPage* pPage) { m_pages.push_back(pPage); }
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // IDOK or IDCANCEL; -1 without pages.
  INT_PTR DoModal();

 private:
  LPCSTR m_pszCaption;
  CWnd* m_pParentWnd;
  UINT m_nStartPage;
  std::vector<CPropertyPage*> m_pages;
};
