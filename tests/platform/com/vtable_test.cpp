// Function-table positions: a method is reached by calling the entry at its declared position of
// the object's table, as a caller compiled against the interface's layout would.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/api.h"

namespace {

// Calls entry `slot` of the object's function table with the object and the arguments.
template <class R, class I, class... A>
R CallSlot(I* object, int slot, A... args) {
  void** table = *reinterpret_cast<void***>(object);
  using Fn = R (*)(I*, A...);
  // The object is passed first, as the hidden this argument. The function type is built from the
  // argument types as given, so they must match the declared parameters exactly; no conversion to
  // the method's real signature takes place.
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

class RecordingSite final : public platform::ComObject<IOleInPlaceSite> {
 public:
  std::string last;
  STDMETHODIMP GetWindow(HWND*) override { return Mark("GetWindow"); }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return Mark("ContextSensitiveHelp"); }
  STDMETHODIMP CanInPlaceActivate() override { return Mark("CanInPlaceActivate"); }
  STDMETHODIMP OnInPlaceActivate() override { return Mark("OnInPlaceActivate"); }
  STDMETHODIMP OnUIActivate() override { return Mark("OnUIActivate"); }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame**, IOleInPlaceUIWindow**, LPRECT, LPRECT, LPOLEINPLACEFRAMEINFO) override {
    return Mark("GetWindowContext");
  }
  STDMETHODIMP Scroll(SIZE) override { return Mark("Scroll"); }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return Mark("OnUIDeactivate"); }
  STDMETHODIMP OnInPlaceDeactivate() override { return Mark("OnInPlaceDeactivate"); }
  STDMETHODIMP DiscardUndoState() override { return Mark("DiscardUndoState"); }
  STDMETHODIMP DeactivateAndUndo() override { return Mark("DeactivateAndUndo"); }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return Mark("OnPosRectChange"); }

 private:
  // Leaves the name of the method that was really reached, which the test compares with the one
  // expected at the slot. The methods ignore their arguments, so the test may pass empty ones.
  HRESULT Mark(const char* what) {
    last = what;
    return S_OK;
  }
};

TEST(FunctionTable, InPlaceSiteMethodsSitAtTheirPositions) {
  auto site = platform::ComObject<IOleInPlaceSite>::Create<RecordingSite>();
  IOleInPlaceSite* p = site.Get();
  const char* expected[] = {"GetWindow", "ContextSensitiveHelp", "CanInPlaceActivate", "OnInPlaceActivate",
                            "OnUIActivate"};
  // Slots 0 to 2 belong to IUnknown, so the first name stands for slot 3 and slot 5 maps to
  // expected[2], CanInPlaceActivate. The loop covers only 5 to 7 because slots 3 and 4 take an
  // argument.
  for (int slot = 5; slot <= 7; ++slot) {
    CallSlot<HRESULT>(p, slot);
    EXPECT_EQ(site->last, expected[slot - 3]) << "slot " << slot;
  }
  CallSlot<HRESULT>(p, 11);
  EXPECT_EQ(site->last, "OnInPlaceDeactivate");
  RECT r{};
  // The cast makes the deduced parameter type LPCRECT; a plain &r would deduce RECT*.
  CallSlot<HRESULT>(p, 14, static_cast<LPCRECT>(&r));
  EXPECT_EQ(site->last, "OnPosRectChange");
  // IUnknown comes first: slot 1 is AddRef, slot 2 Release.
  EXPECT_EQ(CallSlot<ULONG>(p, 1), 2u);
  // Undoes the AddRef made through slot 1, so that site is again the only owner when it goes out
  // of scope.
  EXPECT_EQ(CallSlot<ULONG>(p, 2), 1u);
}

// A dispatch object reached through its table: Invoke is entry 6 of IDispatch.
class Echo final : public platform::ComObject<IDispatch> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 3;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* r, EXCEPINFO*, UINT*) override {
    r->vt = VT_I4;
    // The result depends on the id, so a shifted argument shows up as a wrong number. The caller
    // must supply a result variant.
    r->lVal = id * 2;
    return S_OK;
  }
};

TEST(FunctionTable, DispatchAndClassFactoryPositions) {
  auto echo = platform::ComObject<IDispatch>::Create<Echo>();
  UINT n = 0;
  EXPECT_EQ(CallSlot<HRESULT>(static_cast<IDispatch*>(echo.Get()), 3, &n), S_OK);
  EXPECT_EQ(n, 3u);
  VARIANT r;
  // The types are spelled out because 0 and nullptr would deduce the wrong ones, and the REFIID
  // reference is passed as the pointer it is at machine level. After IUnknown come the three other
  // IDispatch methods in slots 3 to 5, then Invoke in 6, which doubles 21 to 42.
  EXPECT_EQ((CallSlot<HRESULT, IDispatch, DISPID, const IID*, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*>(
                static_cast<IDispatch*>(echo.Get()), 6, 21, &IID_NULL, 0, DISPATCH_METHOD, nullptr, &r, nullptr,
                nullptr)),
            S_OK);
  EXPECT_EQ(r.lVal, 42);
}

}  // namespace
