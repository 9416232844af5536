// CCmdTarget: the root of every framework object that receives messages or commands. It owns the
// message-map machinery: each class with DECLARE_MESSAGE_MAP has a static table of entries (message,
// notification code, id range, handler) chained to its base class's table; lookups walk from the
// most derived table to the root, so a derived class's entry wins over its base's.
#pragma once

#include "platform/core/types.h"

class CCmdTarget;

// Calls one handler with the message's parameters and answers the message's result.
using AFX_THUNK = LRESULT (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // window message, or WM_COMMAND / WM_NOTIFY for commands and notifications
  UINT nCode;                // notification code for WM_COMMAND / WM_NOTIFY entries
  UINT nID;                  // first control or command id
  UINT nLastID;              // last id (equal to nID for a single id)
  const UINT* pnRegistered;  // registered message: the variable holding its id (0: matches nothing)
  AFX_THUNK pfn;             // null ends the table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Routes a command (WM_COMMAND with nCode) or notification (WM_NOTIFY, nCode = NMHDR::code) to
  // its entry. Answers TRUE when a handler ran; *pResult gets the handler's result.
  virtual BOOL OnCmdMsg(UINT nID, UINT nMessage, UINT nCode, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // The first entry for a plain message (or registered message) in this object's tables, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;
  // The first WM_COMMAND / WM_NOTIFY entry for (code, id), or null.
  const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const;

  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
};

// In the class body.
#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
                                                   \
 public:                                           \
  const AFX_MSGMAP* GetMessageMap() const override;

// In the source file, around the entry macros (ON_WM_PAINT(), ON_COMMAND(...), ...).
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
    using ThisClass = theClass;                                                      \
    using TheBaseClass = baseClass;                                                  \
    static_assert(sizeof(ThisClass) > 0 && sizeof(TheBaseClass) > 0);                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                            \
  {0, 0, 0, 0, nullptr, nullptr}                                                     \
  }                                                                                  \
  ;                                                                                  \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                \
  }
