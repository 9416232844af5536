// CDialog: a dialog made from a template, modeless (CreateIndirect) or modal (DoModal), with
// OnInitDialog, OnOK and OnCancel. Its window is bound to the object before WM_INITDIALOG, so the
// message map sees the dialog's whole life.
#pragma once

#include "platform/controls/dialog.h"
#include "platform/framework/cwnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(const platform::controls::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr)
      : m_pTemplate(pTemplate), m_pParentWnd(pParentWnd) {}

  // A modeless dialog (the template's own style; a child template makes a child dialog).
  BOOL CreateIndirect(const platform::controls::DialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);
  // Runs the dialog modally and answers the value given to EndDialog (IDOK, IDCANCEL ...), -1
  // without a template.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // WM_INITDIALOG; TRUE gives the focus to the first control.
  virtual BOOL OnInitDialog() { return TRUE; }
  // IDOK and IDCANCEL commands the message map did not take.
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  const platform::controls::DialogTemplate* m_pTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;
  bool m_bModal = false;
};
