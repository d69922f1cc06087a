// GUIDs, variants, dispatch errors raised as runtime errors, connection points and property bags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyBag.h"
#include "platform/forms/RuntimeError.h"

using namespace com;

// Only the braced form parses, with hex digits in either case. A missing brace, a digit too few, a
// space in place of a hyphen, a non-hex letter and an empty string are all refused.
TEST(ComGuid, ParsesAndFormats) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"{71A2702E-C7D8-11D2-BEF8-525400DFB47A}", true},  {"71a2702e-c7d8-11d2-bef8-525400dfb47a", true},
        {"{71A2702E-C7D8-11D2-BEF8-525400DFB47A", false},  {"71A2702E-C7D8-11D2-BEF8-525400DFB47A}", false},
        {"{71A2702E-C7D8-11D2-BEF8-525400DFB47}", false},  {"{71A2702E C7D8-11D2-BEF8-525400DFB47A}", false},
        {"{71A2702G-C7D8-11D2-BEF8-525400DFB47A}", false}, {"", false},
    };
    for (const auto& c : cases) {
        const auto g = ParseGuid(c.text);
        EXPECT_EQ(g.has_value(), c.valid) << c.text;
        // Both valid rows spell the same GUID in different case, so one upper-case string serves
        // as the expected text for each. A row with another GUID would need its own.
        if (g) {
            EXPECT_EQ(FormatGuid(*g), "{71A2702E-C7D8-11D2-BEF8-525400DFB47A}") << c.text;
        }
    }
    const GUID g = GuidFromLiteral("{71A2702E-C7D8-11D2-BEF8-525400DFB47A}");
    EXPECT_EQ(g.Data1, 0x71A2702Eu);
    // Data4 holds the last eight bytes in the order they are written, BE F8 and then 52 54 00 DF
    // B4 7A, so index 0 is 0xBE and index 7 is 0x7A.
    EXPECT_EQ(g.Data4[0], 0xBE);
    EXPECT_EQ(g.Data4[7], 0x7A);
    EXPECT_NE(g, GuidFromLiteral("{71A2702E-C7D8-11D2-BEF8-525400DFB47B}"));
}

// True becomes -1 as an integer, not 1, while any nonzero integer in the table becomes true. Text
// converts only when the whole of it is a number: "42" passes and "4x" does not.
TEST(ComVariant, ChangeTypeTable) {
    struct Case {
        Variant in;
        VarType to;
        HRESULT hr;
        Variant out;
    } cases[] = {
        {Variant::I4(5), VarType::Bool, S_OK, Variant::Bool(true)},
        {Variant::I4(0), VarType::Bool, S_OK, Variant::Bool(false)},
        {Variant::Bool(true), VarType::I4, S_OK, Variant::I4(-1)},
        {Variant::Color(0xFF), VarType::I4, S_OK, Variant::I4(0xFF)},
        {Variant::I4(255), VarType::Color, S_OK, Variant::Color(255)},
        {Variant::Str("42"), VarType::I4, S_OK, Variant::I4(42)},
        {Variant::Str("4x"), VarType::I4, DISP_E_TYPEMISMATCH, {}},
        {Variant::Str(""), VarType::Bool, DISP_E_TYPEMISMATCH, {}},
        {Variant::I4(-3), VarType::BStr, S_OK, Variant::Str("-3")},
        {Variant{}, VarType::I4, DISP_E_TYPEMISMATCH, {}},
    };
    for (const auto& c : cases) {
        Variant out;
        EXPECT_EQ(ChangeType(c.in, c.to, &out), c.hr) << ToString(c.in);
        // Rows that expect a failure leave their last field empty, because the result is compared
        // only after S_OK.
        if (c.hr == S_OK) {
            EXPECT_EQ(out, c.out) << ToString(c.in) << " gave " << ToString(out);
        }
    }
}

namespace {

// An object whose only member raises an error, and which counts the events it is sent.
class Raiser final : public IDispatch {
  public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // The count goes down but nothing is deleted at zero, so the test can still read refs
    // afterwards.
    std::uint32_t Release() override { return --refs; }  // lives on the stack
    // Any other name stops here with an error, so Invoke is never reached for it.
    HRESULT GetIDOfName(const std::string& name, DISPID* id) override {
        if (name != "Boom") return DISP_E_UNKNOWNNAME;
        *id = 7;
        return S_OK;
    }
    // DISP_E_EXCEPTION tells the caller that the details are in the ExcepInfo, which must
    // therefore not be null. The id and arguments are ignored.
    HRESULT Invoke(DISPID, std::uint16_t, const std::vector<Variant>&, Variant*, ExcepInfo* e) override {
        *e = {kObjectError + 1049, "lib.cThing", "went wrong"};
        return DISP_E_EXCEPTION;
    }
    // Starts at 1 for the test's own hold on the object.
    std::uint32_t refs = 1;
};

}  // namespace

TEST(ComDispatch, ErrorsArriveAsRuntimeErrors) {
    Raiser r;
    {
        // The inner block destroys the dispatcher before the count is checked below.
        Dispatcher d(ComPtr<IDispatch>::Share(&r));
        try {
            d.call("Boom");
            FAIL() << "no error raised";
        } catch (const forms::RuntimeError& e) {
            // 1049 is 0x419, which added to the object error base 0x80040000 gives 0x80040419. The
            // cast is there because that value is negative as a signed 32-bit number.
            EXPECT_EQ(static_cast<std::uint32_t>(e.number()), 0x80040419u);
            EXPECT_EQ(e.source(), "lib.cThing");
            EXPECT_EQ(e.description(), "went wrong");
        }
        try {
            d.get("Nope");
            FAIL() << "no error raised";
        } catch (const forms::RuntimeError& e) {
            // The name lookup fails here, so the error carries the HRESULT itself rather than a
            // number from an ExcepInfo.
            EXPECT_EQ(e.number(), DISP_E_UNKNOWNNAME);
        }
    }
    EXPECT_EQ(r.refs, 1u);  // the dispatcher gave its reference back
}

namespace {

// Offers a single connection point and keeps no real reference count, since its lifetime is the
// scope of the test that declares it.
class Source final : public IConnectionPointContainer {
  public:
    HRESULT QueryInterface(const IID& iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IConnectionPointContainer) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** out) override {
        if (iid != kEvents) return CONNECT_E_NOCONNECTION;
        *out = &events;
        return S_OK;
    }
    static inline const IID kEvents = GuidFromLiteral("{E80545B2-F97C-452E-97BA-AD85DCF34792}");
    EventSource events{this, kEvents};
};

}  // namespace

TEST(ComEvents, SinksReceiveEventsInOrderAndCanLeaveDuringOne) {
    Source src;
    std::vector<std::string> log;
    // Declared before the first sink because that sink captures it by reference. It gets its value
    // only when the second sink connects, before event 2 reads it.
    std::uint32_t secondCookie = 0;
    auto first = ComPtr<EventSink>::Attach(EventSink::Create(Source::kEvents, [&](DISPID id) {
        log.push_back("a" + std::to_string(id));
        if (id == 2) Disconnect(&src, Source::kEvents, secondCookie);  // the second sink leaves
    }));
    auto second = ComPtr<EventSink>::Attach(
        EventSink::Create(Source::kEvents, [&](DISPID id) { log.push_back("b" + std::to_string(id)); }));
    // The order of connecting sets the order of delivery, which is why "a1" comes before "b1" in
    // the log.
    Connect(&src, Source::kEvents, first.get());
    secondCookie = Connect(&src, Source::kEvents, second.get());
    src.events.Fire(1);
    src.events.Fire(2);
    src.events.Fire(3);
    // Event 1 reaches both sinks. During event 2 the first sink disconnects the second before its
    // turn, so there is no "b2", and event 3 finds only the first.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_THROW(Connect(&src, GuidFromLiteral("{10EBFE01-4680-4354-8091-EC3B50043D40}"), first.get()),
                 forms::RuntimeError);
    // The cookie was used up by the disconnect during event 2, so a second attempt finds no
    // connection.
    EXPECT_EQ(src.events.Unadvise(secondCookie), CONNECT_E_NOCONNECTION);
}

TEST(ComPropertyBag, DefaultsAreNotStoredAndTheFileRoundTrips) {
    auto bag = ComPtr<PropertyBag>::Attach(PropertyBag::Create());
    const Variant white = Variant::I4(0xFFFFFF);
    // The value is a Color and the default an I4, yet the two count as equal, so nothing is
    // stored.
    EXPECT_EQ(WriteProperty(bag.get(), "Color", Variant::Color(0xFFFFFF), white), S_OK);
    EXPECT_FALSE(bag->contains("Color"));
    WriteProperty(bag.get(), "Color", Variant::Color(0xFF), white);
    // Quotes, a line break and a backslash must survive a file that is read line by line.
    WriteProperty(bag.get(), "Text", Variant::Str("a \"b\"\nc\\"), Variant::Str(""));
    WriteProperty(bag.get(), "Enabled", Variant::Bool(false), Variant::Bool(true));
    WriteProperty(bag.get(), "Enabled", Variant::Bool(true), Variant::Bool(true));  // back to default
    // Color and Text remain. Writing Enabled back to its default removed the false stored just
    // before.
    EXPECT_EQ(bag->size(), 2u);

    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/comtest-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/props.txt";
    std::string error;
    ASSERT_TRUE(bag->saveFile(path, &error)) << error;
    auto again = ComPtr<PropertyBag>::Attach(PropertyBag::Create());
    ASSERT_TRUE(again->loadFile(path, &error)) << error;
    EXPECT_EQ(ReadProperty(again.get(), "Color", white), Variant::I4(0xFF));
    EXPECT_EQ(ReadProperty(again.get(), "Text", Variant::Str("")), Variant::Str("a \"b\"\nc\\"));
    // Enabled is not in the file, so this is the default passed in the call.
    EXPECT_EQ(ReadProperty(again.get(), "Enabled", Variant::Bool(true)), Variant::Bool(true));

    // A malformed file is refused and leaves the bag as it was.
    std::ofstream(path) << "Color=I4:12\nbroken line\n";
    EXPECT_FALSE(again->loadFile(path, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(again->size(), 2u);
    // The file goes first because rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(dir);
}
