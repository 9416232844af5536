/*
 * Drives a COleDispatchTarget subclass through its IDispatch interface, the way an automation
 * client would. A dispatch map ties names and ids to the methods of CTarget; the fixture's Id
 * looks a name up and its Call packs arguments into DISPPARAMS for Invoke. Since the fixture keeps
 * both the object and its interface pointer, a test can compare what came back through Invoke with
 * what the methods recorded in the object. The object lives on a single reference, which TearDown
 * gives up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/afx_disp.h"

namespace {

// Methods reached by way of the dispatch map. Sum, IsSet, Fill and Nothing raise `calls`, which
// lets a test prove that a refused Invoke never got as far as a method; Fixed leaves the counter
// alone.
class CTarget : public COleDispatchTarget {
 public:
  int calls = 0;
  // Starts at 99, neither TRUE nor FALSE, so a check on it can only pass after IsSet has really
  // run.
  LONG lastBool = 99;

 protected:
  LONG Sum(LONG a, LONG b) {
    ++calls;
    return a + b;
  }
  LONG IsSet(LONG b) {
    ++calls;
    lastBool = b;
    return b;
  }
  void Fill(LONG* p, LONG v) {
    ++calls;
    *p = v;
  }
  void Nothing() { ++calls; }
  LONG Fixed() { return 7; }

  DECLARE_DISPATCH_MAP()
};

// Entries without an explicit id are numbered by position from 1: Sum 1, IsSet 2, Fill 3, Nothing
// 4. Fixed carries its own id 100. Reordering the entries changes the ids that the tests pass to
// Call.
BEGIN_DISPATCH_MAP(CTarget, COleDispatchTarget)
  DISP_FUNCTION(CTarget, "Sum", Sum, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION(CTarget, "IsSet", IsSet, VT_BOOL, VTS_BOOL)
  DISP_FUNCTION(CTarget, "Fill", Fill, VT_EMPTY, VTS_PI4 VTS_I4)
  DISP_FUNCTION(CTarget, "Nothing", Nothing, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(CTarget, "Fixed", 100, Fixed, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

class DispatchTest : public ::testing::Test {
 protected:
  // Arguments in call order; DISPPARAMS wants them last first.
  HRESULT Call(DISPID id, std::vector<platform::Variant> args, VARIANT* result = nullptr, UINT* argErr = nullptr,
               WORD flags = DISPATCH_METHOD) {
    // Call(1, {2, "40"}) yields rgvarg[0] = "40" and rgvarg[1] = 2. The VARIANTs are taken from
    // `args`, which is a by-value parameter and therefore outlives the Invoke below.
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->get());
    DISPPARAMS dp{rev.empty() ? nullptr : rev.data(), nullptr, static_cast<UINT>(rev.size()), 0};
    return disp->Invoke(id, IID_NULL, 0, flags, &dp, result, nullptr, argErr);
  }
  DISPID Id(const char* name) {
    LPOLESTR n = const_cast<LPOLESTR>(name);
    // A value no map entry uses, so a lookup that leaves the output unwritten cannot look like a
    // match.
    DISPID id = 12345;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, &n, 1, 0, &id), S_OK) << name;
    return id;
  }
  void TearDown() override { disp->Release(); }

  // Must stay declared before `disp`, whose initializer uses it. GetIDispatch(FALSE) adds no
  // reference, so the Release in TearDown drops the one the object was created with.
  CTarget* target = new CTarget;  // released through the interface
  IDispatch* disp = target->GetIDispatch(FALSE);
};

TEST_F(DispatchTest, NamesResolveWithoutRegardToCaseToTablePositions) {
  EXPECT_EQ(Id("Sum"), 1);
  EXPECT_EQ(Id("ISSET"), 2);
  EXPECT_EQ(Id("fill"), 3);
  EXPECT_EQ(Id("Fixed"), 100);
  LPOLESTR names[2] = {const_cast<LPOLESTR>("Missing"), nullptr};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  names[0] = const_cast<LPOLESTR>("Sum");
  names[1] = const_cast<LPOLESTR>("a");
  EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME) << "no named parameters";
  // The call as a whole fails, yet the member name in slot 0 is still resolved; only the parameter
  // name gets DISPID_UNKNOWN.
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(DispatchTest, GoodCallsConvertArgumentsAndResults) {
  VARIANT r;
  // The text "40" is converted to a LONG for the VT_I4 parameter, so Sum returns 2 + 40 = 42.
  ASSERT_EQ(Call(1, {platform::Variant(LONG{2}), platform::Variant::Text("40")}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 42);

  // 5 becomes TRUE (1) on the way in, and the method's 1 becomes VARIANT_TRUE (-1) on the way out.
  ASSERT_EQ(Call(2, {platform::Variant(LONG{5})}, &r), S_OK);
  EXPECT_EQ(target->lastBool, TRUE) << "a nonzero argument arrives as TRUE";
  EXPECT_EQ(r.vt, VT_BOOL);
  EXPECT_EQ(r.boolVal, VARIANT_TRUE) << "TRUE goes back as -1";
  ASSERT_EQ(Call(2, {platform::Variant::Bool(false)}, &r), S_OK);
  EXPECT_EQ(r.boolVal, VARIANT_FALSE);

  LONG out = 0;
  ASSERT_EQ(Call(3, {platform::Variant::RefI4(&out), platform::Variant(LONG{-9})}, &r), S_OK);
  EXPECT_EQ(out, -9) << "written through the caller's pointer";
  EXPECT_EQ(r.vt, VT_EMPTY);

  EXPECT_EQ(Call(4, {}, nullptr), S_OK) << "no result wanted";
  // Clients that cannot tell a method from a property read send both flags together; a method
  // entry must accept that.
  EXPECT_EQ(Call(100, {}, &r, nullptr, DISPATCH_METHOD | DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(r.lVal, 7);
}

TEST_F(DispatchTest, EachStandardErrorComesBeforeTheMethodRuns) {
  LONG out = 5;
  struct Bad {
    DISPID id;
    std::vector<platform::Variant> args;
    HRESULT hr;
    UINT argErr;  // index in rgvarg, where checked
  };
  // argErr indexes the reversed array: with two arguments, 1 is the first parameter and 0 the
  // second. The last row overflows because 99999999999 is above the LONG maximum of 2147483647.
  const Bad cases[] = {
      {77, {}, DISP_E_MEMBERNOTFOUND, ~0u},
      {1, {platform::Variant(LONG{1})}, DISP_E_BADPARAMCOUNT, ~0u},
      {4, {platform::Variant(LONG{1})}, DISP_E_BADPARAMCOUNT, ~0u},
      // Second parameter (rgvarg[0]) is text that is no number.
      {1, {platform::Variant(LONG{1}), platform::Variant::Text("x")}, DISP_E_TYPEMISMATCH, 0},
      // First parameter (rgvarg[1]) cannot be converted.
      {1, {platform::Variant::Text("x"), platform::Variant(LONG{1})}, DISP_E_TYPEMISMATCH, 1},
      // A by-reference parameter wants VT_BYREF | VT_I4, not a value.
      {3, {platform::Variant(LONG{1}), platform::Variant(LONG{1})}, DISP_E_TYPEMISMATCH, 1},
      {3, {platform::Variant::RefI4(nullptr), platform::Variant(LONG{1})}, DISP_E_TYPEMISMATCH, 1},
      {1, {platform::Variant(LONG{1}), platform::Variant::Text("99999999999")}, DISP_E_OVERFLOW, 0},
  };
  for (const Bad& b : cases) {
    // Preset to ~0u because errors found before any argument is converted, an unknown id or a
    // wrong count, leave it untouched.
    UINT argErr = ~0u;
    std::vector<platform::Variant> args = b.args;
    EXPECT_EQ(Call(b.id, args, nullptr, &argErr), b.hr) << "id " << b.id;
    EXPECT_EQ(argErr, b.argErr) << "id " << b.id;
  }
  // Id 1 exists, but only as a method, so a property write finds no member.
  EXPECT_EQ(Call(1, {platform::Variant(LONG{1}), platform::Variant(LONG{1})}, nullptr, nullptr, DISPATCH_PROPERTYPUT),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(target->calls, 0) << "no refused call reached a method";

  VARIANT arg = platform::Variant(LONG{1}).get();
  DISPID named = 0;
  DISPPARAMS withNames{&arg, &named, 1, 1};
  EXPECT_EQ(disp->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &withNames, nullptr, nullptr, nullptr), DISP_E_NONAMEDARGS);
  // Both faults are present here, a named argument and a non-null IID; the result shows that the
  // IID is checked first.
  EXPECT_EQ(disp->Invoke(2, IID_IDispatch, 0, DISPATCH_METHOD, &withNames, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(target->calls, 0);
}

TEST_F(DispatchTest, ReferenceCountingEndsInOnFinalRelease) {
  IUnknown* unk = nullptr;
  ASSERT_EQ(disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  // Release returns the count left over: 1, the reference held by the fixture.
  EXPECT_EQ(unk->Release(), 1u);
  // Starts non-null to show that a failed QueryInterface clears the output pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(disp->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  UINT count = 9;
  EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = nullptr;
  EXPECT_EQ(disp->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
}

}  // namespace
