// The control's dispatch map through IDispatch: every method found by its name under the id hosts
// use, with the table's parameter and result types; every method called by name; arguments the
// map cannot convert refused with the dispatch error before the method runs.
#include <string>
#include <vector>

#include "control/control_ids.h"
#include "control/dispids.h"
#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"
#include "tests/control/automation/automation_fixture.h"

namespace mosaro::test {
namespace {

using platform::Variant;

// One expected row of the dispatch table. The VTS macros are string literals, so writing several
// side by side joins them into one string that holds a code for each parameter in order.
struct MapRow {
  const char* name;
  DISPID id;
  VARTYPE vtResult;
  const char* params;
};

// The interface as hosts know it.
const MapRow kMap[] = {
    {"GetCount", mosaro_dispid::GetCount, VT_I4, VTS_NONE},
    {"GetSelCount", mosaro_dispid::GetSelCount, VT_I4, VTS_NONE},
    {"GetSel", mosaro_dispid::GetSel, VT_I4, VTS_I4},
    {"GetSelItems", mosaro_dispid::GetSelItems, VT_I4, VTS_PI4 VTS_PI4},
    {"FindItem", mosaro_dispid::FindItem, VT_I4, VTS_I4 VTS_I4},
    {"SelItemRange", mosaro_dispid::SelItemRange, VT_EMPTY, VTS_BOOL VTS_I4 VTS_I4},
    {"InsertThumbnail", mosaro_dispid::InsertThumbnail, VT_BOOL, VTS_I4 VTS_PI4},
    {"DeleteAllItems", mosaro_dispid::DeleteAllItems, VT_BOOL, VTS_NONE},
    {"GetWindow", mosaro_dispid::GetWindow, VT_EMPTY, VTS_PI4},
    {"CustomSizeThumbnails", mosaro_dispid::CustomSizeThumbnails, VT_EMPTY, VTS_PI4 VTS_PI4},
    {"SetControlFont", mosaro_dispid::SetControlFont, VT_EMPTY, VTS_PI4},
    {"UpdateItem", mosaro_dispid::UpdateItem, VT_EMPTY, VTS_I4},
    {"SetSel", mosaro_dispid::SetSel, VT_I4, VTS_BOOL VTS_I4},
    {"DeleteItem", mosaro_dispid::DeleteItem, VT_BOOL, VTS_I4},
    {"SetFirstVisible", mosaro_dispid::SetFirstVisible, VT_I4, VTS_I4},
    {"GetFirstVisible", mosaro_dispid::GetFirstVisible, VT_I4, VTS_NONE},
    {"GetListIndex", mosaro_dispid::GetListIndex, VT_I4, VTS_I4},
    {"GetListSeq", mosaro_dispid::GetListSeq, VT_I4, VTS_I4},
    {"SetThumbnailCache", mosaro_dispid::SetThumbnailCache, VT_EMPTY, VTS_I4 VTS_I4 VTS_I4 VTS_PI4},
    {"SetControlColor", mosaro_dispid::SetControlColor, VT_EMPTY, VTS_I4 VTS_I4},
    {"SetDispMode", mosaro_dispid::SetDispMode, VT_EMPTY, VTS_I4},
    {"SetArrangeMode", mosaro_dispid::SetArrangeMode, VT_EMPTY, VTS_I4},
    {"SetShowFlags", mosaro_dispid::SetShowFlags, VT_EMPTY, VTS_I4},
    {"RenameSelectedFile", mosaro_dispid::RenameSelectedFile, VT_EMPTY, VTS_NONE},
    {"SetContentsTitle", mosaro_dispid::SetContentsTitle, VT_EMPTY, VTS_PI4},
    {"SetRedraw", mosaro_dispid::SetRedraw, VT_EMPTY, VTS_BOOL},
};

class DispatchMap : public AutomationTest {};

TEST_F(DispatchMap, EveryNameGivesTheHostsIdWithTheTablesTypes) {
  const platform::DispatchTable& table = *ctrl->GetDispatchMap();
  // The count is compared first because the loop walks only the expected rows and would not notice
  // an extra entry in the control's table.
  ASSERT_EQ(table.count, std::size(kMap)) << "26 methods, no properties";
  for (std::size_t k = 0; k < std::size(kMap); ++k) {
    const MapRow& row = kMap[k];
    // This checks the id constants themselves against their position: the first row must be 1 and
    // the last 26. A row inserted in the middle would shift the ones after it and break hosts that
    // have the ids built in.
    EXPECT_EQ(row.id, static_cast<DISPID>(k + 1)) << "ids follow the table: " << row.name;
    // GetIDsOfNames takes pointers to writable text, so each name is copied out of its literal
    // first.
    std::string name = row.name;
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << row.name;
    EXPECT_EQ(id, row.id) << row.name;
    // The entry is looked up by id and its name compared again, so name to id and id to entry must
    // agree in both directions.
    const platform::DispatchEntry* entry = platform::FindDispatchEntry(table, row.id);
    ASSERT_NE(entry, nullptr) << row.name;
    EXPECT_STREQ(entry->name, row.name);
    EXPECT_EQ(entry->vtResult, row.vtResult) << row.name;
    EXPECT_EQ(std::string(entry->params), std::string(row.params)) << row.name;
  }
  // Names are matched without regard to case; an unknown name has no id.
  std::string lower = "setcontrolcolor", unknown = "SetControlColour";
  LPOLESTR names[] = {lower.data()};
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, mosaro_dispid::SetControlColor);
  names[0] = unknown.data();
  EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  VARIANT none;
  DISPPARAMS noArgs;
  // 27 is the first id past the end of the table.
  EXPECT_EQ(Dispatch()->Invoke(27, IID_NULL, 0, DISPATCH_METHOD, &noArgs, &none, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Dispatch()->Invoke(0x60010000, IID_NULL, 0, DISPATCH_METHOD, &noArgs, &none, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND)
      << "the dual interface's ids are not answered";
}

TEST_F(DispatchMap, QueryInterfaceAnswersTheDispatchInterfaceOnly) {
  void* p = nullptr;
  ASSERT_EQ(Dispatch()->QueryInterface(IID_DMosaro, &p), S_OK);
  EXPECT_EQ(p, static_cast<void*>(Dispatch()));
  // A successful QueryInterface adds a reference, which is given back here so that the control's
  // count is unchanged.
  static_cast<IUnknown*>(p)->Release();
  EXPECT_EQ(Dispatch()->QueryInterface(IID_IMosaro2, &p), E_NOINTERFACE) << "no vtable behind the dual interface";
  // The pointer still held the earlier answer before the refused call, so null here shows that the
  // refusal cleared it.
  EXPECT_EQ(p, nullptr);
}

// Each method once, by name, in an order in which each call's effect can be seen.
TEST_F(DispatchMap, EveryMethodWorksCalledByName) {
  Activate();
  // Sorting by entry id puts the items at positions 0, 1 and 2 in the order a, b, c. The index
  // checks below rest on this: position 1 holds b, and c is found at position 2.
  host.SetCompare(SortKey::EntryId);
  const LONG a = AddEntry("C:\\pics\\a.jpg"), b = AddEntry("C:\\pics\\b.jpg"), c = AddEntry("C:\\pics\\c.jpg");
  for (LONG id : {a, b, c}) {
    DispatchOutcome r = Call("InsertThumbnail", {Variant(id), Variant::RefI4(host.EntryArg(id))});
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.id, mosaro_dispid::InsertThumbnail);
    EXPECT_EQ(r.result.get().vt, VT_BOOL);
    EXPECT_EQ(r.result.get().boolVal, VARIANT_TRUE);
  }
  // The result type is checked before the value is used, since lVal means something only for
  // VT_I4. A mismatch is reported with the method's name and the test goes on.
  auto Long = [this](const char* name, const std::vector<Variant>& args = {}) {
    DispatchOutcome r = Call(name, args);
    EXPECT_EQ(r.hr, S_OK) << name;
    EXPECT_EQ(r.result.get().vt, VT_I4) << name;
    return r.result.get().lVal;
  };
  // A method without a result must leave the variant empty, so a stray return value is caught too.
  auto Void = [this](const char* name, const std::vector<Variant>& args = {}) {
    DispatchOutcome r = Call(name, args);
    EXPECT_EQ(r.hr, S_OK) << name;
    EXPECT_EQ(r.result.get().vt, VT_EMPTY) << name;
  };
  EXPECT_EQ(Long("GetCount"), 3);
  EXPECT_EQ(Long("GetListIndex", {Variant(1)}), b);
  EXPECT_EQ(Long("GetListSeq", {Variant(c)}), 2);
  EXPECT_EQ(Long("FindItem", {Variant(0), Variant(a)}), 0);

  // Items 0 and 1 are selected, then 0 is cleared again, which leaves item 1 as the only selection
  // for GetSelItems to report.
  Void("SelItemRange", {Variant::Bool(true), Variant(0), Variant(1)});
  EXPECT_EQ(Long("GetSelCount"), 2);
  EXPECT_NE(Long("GetSel", {Variant(1)}), 0);
  EXPECT_EQ(Long("SetSel", {Variant::Bool(false), Variant(0)}), 0);
  EXPECT_EQ(Long("GetSel", {Variant(0)}), 0);
  // The count goes in as the room available, 3. The slots are filled with -7, which is no valid
  // position, so a write past the single selected item would show.
  LONG count = 3, items[3] = {-7, -7, -7};
  EXPECT_EQ(Long("GetSelItems", {Variant::RefI4(&count), Variant::RefI4(items)}), 1);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], -7) << "nothing written beyond the selected count";
  Void("UpdateItem", {Variant(1)});

  LONG hwnd = 0;
  Void("GetWindow", {Variant::RefI4(&hwnd)});
  EXPECT_EQ(hwnd, static_cast<LONG>(ctrl->m_hWnd.v));
  // Two different values are passed so that a write to either, or an exchange of the two, would be
  // noticed.
  LONG size = 11, dbi = 22;
  Void("CustomSizeThumbnails", {Variant::RefI4(&size), Variant::RefI4(&dbi)});
  EXPECT_EQ(size, 11);
  EXPECT_EQ(dbi, 22);

  CFont font;
  ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans"));
  LONG hFont = static_cast<LONG>(font.GetSafeHandle().v);
  Void("SetControlFont", {Variant::RefI4(&hFont)});
  ASSERT_NE(ctrl->m_pFont, nullptr);
  LOGFONT lf{};
  ctrl->m_pFont->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);

  Void("SetControlColor", {Variant(1), Variant(0x00112233)});
  EXPECT_EQ(ctrl->m_clrText, 0x00112233u);
  Void("SetDispMode", {Variant(3)});
  EXPECT_EQ(ctrl->m_lDispMode, 3);
  Void("SetArrangeMode", {Variant(0)});
  EXPECT_EQ(ctrl->m_lArrangeMode, 0);
  Void("SetShowFlags", {Variant(static_cast<LONG>(SHOW_NAME | SHOW_SIZE | SHOW_THUMBS))});
  EXPECT_EQ(ctrl->m_dwShowFlags, static_cast<DWORD>(SHOW_NAME | SHOW_SIZE | SHOW_THUMBS));
  // The device context is made by the test and stays its property. It has to live until the
  // control has been given another cache, which is done just before DeleteDC at the end.
  HDC cacheDC = CreateCompatibleDC(HDC());
  LONG dcArg = static_cast<LONG>(cacheDC.v);
  Void("SetThumbnailCache", {Variant(80), Variant(60), Variant(12), Variant::RefI4(&dcArg)});
  EXPECT_EQ(ctrl->m_iCacheX, 80);
  EXPECT_EQ(ctrl->m_iCacheY, 60);
  EXPECT_EQ(ctrl->m_iCacheCnt, 12);

  // This also makes item 2 the current one, which is why the rename below opens on c.jpg.
  EXPECT_EQ(Long("SetFirstVisible", {Variant(2)}), 2);
  EXPECT_EQ(ctrl->m_iCurItem, 2);
  EXPECT_GE(Long("GetFirstVisible"), 0);
  Void("RenameSelectedFile");
  EXPECT_TRUE(IsWindowVisible(s_wndRename.GetSafeHwnd())) << "the editor opens over the current item";
  char editing[32] = {};
  GetWindowText(s_wndRename.GetSafeHwnd(), editing, sizeof editing);
  EXPECT_STREQ(editing, "c.jpg");
  // Opening the editor alone must not ask the host to rename anything.
  EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
  // The edit is ended here so that the deletions further down do not run with the editor open over
  // an item.
  ctrl->EndRename(FALSE);

  // An array rather than a literal pointer, because the argument is a non-const address.
  char title[] = "Holiday";
  Void("SetContentsTitle", {Variant::RefI4(reinterpret_cast<LONG*>(title))});
  char text[64] = {};
  GetWindowText(ctrl->m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "Contents of 'Holiday'");
  Void("SetRedraw", {Variant::Bool(false)});
  EXPECT_EQ(ctrl->m_bRedraw, FALSE);
  Void("SetRedraw", {Variant::Bool(true)});
  EXPECT_NE(ctrl->m_bRedraw, FALSE);

  // Three items are present, so position 0 can be deleted and 99 cannot. The refused deletion
  // reports false in its result and leaves the count at 2.
  DispatchOutcome del = Call("DeleteItem", {Variant(0)});
  EXPECT_EQ(del.hr, S_OK);
  EXPECT_EQ(del.result.get().vt, VT_BOOL);
  EXPECT_EQ(del.result.get().boolVal, VARIANT_TRUE);
  DispatchOutcome delBad = Call("DeleteItem", {Variant(99)});
  EXPECT_EQ(delBad.result.get().boolVal, VARIANT_FALSE);
  EXPECT_EQ(Long("GetCount"), 2);
  DispatchOutcome all = Call("DeleteAllItems");
  EXPECT_EQ(all.hr, S_OK);
  EXPECT_EQ(all.result.get().boolVal, VARIANT_TRUE);
  EXPECT_EQ(Long("GetCount"), 0);
  platform::headless::PumpMessages();
  // The order matters: the cache arguments are replaced before the device context is deleted, so
  // that the control is not left with a deleted one. The call is made directly because a null
  // reference would not pass the dispatch map.
  ctrl->SetThumbnailCache(0, 0, 0, nullptr);
  DeleteDC(cacheDC);
  font.DeleteObject();
}

// Wrong types, counts and kinds of call: the dispatch mechanism refuses them and the method never runs.
TEST_F(DispatchMap, ArgumentsThatCannotBeConvertedAreRefusedBeforeTheMethodRuns) {
  Activate();
  const LONG id = AddEntry("C:\\pics\\a.jpg");
  LONG value = 5;
  struct Case {
    const char* what;
    const char* method;
    std::vector<Variant> args;
    HRESULT hr;
    UINT argErr;  // index in the reversed argument array; ~0u when none is named
  };
  // Positions count from the last argument: with two arguments, a bad second one is reported as 0
  // and a bad first one as 1. A null reference is answered in two ways: where the parameter is
  // itself a reference it is a type mismatch with a position, but where a plain value is wanted it
  // is E_INVALIDARG without one.
  const Case cases[] = {
      {"an entry pointer passed by value", "InsertThumbnail", {Variant(id), Variant(7)}, DISP_E_TYPEMISMATCH, 0},
      {"text for the entry id", "InsertThumbnail", {Variant::Text("first"), Variant::RefI4(host.EntryArg(id))},
       DISP_E_TYPEMISMATCH, 1},
      {"a reference without a pointer", "InsertThumbnail", {Variant(id), Variant::RefI4(nullptr)},
       DISP_E_TYPEMISMATCH, 0},
      {"too few arguments", "InsertThumbnail", {Variant(id)}, DISP_E_BADPARAMCOUNT, ~0u},
      {"too many arguments", "SetRedraw", {Variant::Bool(false), Variant(1)}, DISP_E_BADPARAMCOUNT, ~0u},
      {"text for the flag", "SetRedraw", {Variant::Text("off")}, DISP_E_TYPEMISMATCH, 0},
      {"text that is no number for the colour", "SetControlColor", {Variant(1), Variant::Text("red")},
       DISP_E_TYPEMISMATCH, 0},
      {"a null reference for the selector", "SetControlColor", {Variant::RefI4(nullptr), Variant(0)}, E_INVALIDARG,
       ~0u},
      {"a value for the title's address", "SetContentsTitle", {Variant(0)}, DISP_E_TYPEMISMATCH, 0},
      {"a value for the window's slot", "GetWindow", {Variant(0)}, DISP_E_TYPEMISMATCH, 0},
  };
  // A distinctive colour is planted; had one of the refused SetControlColor calls run with
  // selector 1, it would be overwritten.
  ctrl->m_clrText = 0x00ABCDEF;
  for (const Case& c : cases) {
    DispatchOutcome r = Call(c.method, c.args);
    EXPECT_EQ(r.hr, c.hr) << c.what;
    // For the cases marked ~0u no position is expected, so argErr is left unchecked.
    if (c.argErr != ~0u) {
      EXPECT_EQ(r.argErr, c.argErr) << c.what;
    }
    EXPECT_EQ(r.result.get().vt, VT_EMPTY) << c.what;
  }
  // Each refused method is judged by what it would have changed: the item count, the redraw flag,
  // the text colour and, below, the window's title.
  EXPECT_EQ(ctrl->GetCount(), 0) << "no insertion ran";
  EXPECT_NE(ctrl->m_bRedraw, FALSE) << "SetRedraw never ran";
  EXPECT_EQ(ctrl->m_clrText, 0x00ABCDEFu);
  EXPECT_EQ(value, 5);
  char text[64] = "unchanged";
  GetWindowText(ctrl->m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "");

  // Values the map can convert are accepted: a short for a long, a number for the flag, a
  // reference where a value is wanted (read through it).
  VARIANT shortArg;
  shortArg.vt = VT_I2;
  shortArg.iVal = 2;
  DispatchOutcome r = Call("SetControlColor", {Variant(1), Variant(0x00102030)});
  ASSERT_EQ(r.hr, S_OK);
  // The array is built by hand to pass a VT_I2 selector. In reverse order slot 1 is the first
  // parameter, so the short 2 picks the selected-text colour. Copying the bare VARIANT out of the
  // temporary is enough, as an integer owns no storage.
  VARIANT args[2] = {Variant(0x00405060).get(), shortArg};  // reversed: clr, dwtext
  DISPPARAMS params;
  params.rgvarg = args;
  params.cArgs = 2;
  VARIANT result;
  EXPECT_EQ(Dispatch()->Invoke(mosaro_dispid::SetControlColor, IID_NULL, 0, DISPATCH_METHOD, &params, &result,
                               nullptr, nullptr),
            S_OK);
  EXPECT_EQ(ctrl->m_clrSelText, 0x00405060u);
  // The parameter wants a value but gets a reference, so the map reads the long behind it and the
  // marked colour becomes 5.
  EXPECT_EQ(Call("SetControlColor", {Variant(3), Variant::RefI4(&value)}).hr, S_OK);
  EXPECT_EQ(ctrl->m_clrMarked, 5u);
  EXPECT_EQ(Call("SetRedraw", {Variant(0)}).hr, S_OK);
  EXPECT_EQ(ctrl->m_bRedraw, FALSE);
  platform::headless::PumpMessages();
}

TEST_F(DispatchMap, MethodsAreAcceptedRightAfterConstruction) {
  // Starting from -1 lets the test tell a written 0 from a slot that was never touched. Activate
  // is not called, so 0 is the right answer for the window.
  LONG hwnd = -1;
  DispatchOutcome r = Call("GetWindow", {Variant::RefI4(&hwnd)});
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(hwnd, 0) << "no window yet";
  EXPECT_EQ(Call("GetCount").result.get().lVal, 0);
}

}  // namespace
}  // namespace mosaro::test
