// PLC interfaces of the project model, their route dialog, and the PLC captions.

#include <gtest/gtest.h>

#include "platform/labelservice/labelservice.h"
#include "platform/voredo/voredo.h"
#include "platform/vxcore/plcinterface.h"
#include "platform/vxcore/project.h"

namespace {

using vxcore::RouteAddress;

// One row per PLC type, recording whether its interface reports each of the three route
// capabilities and whether it supports Logix tags.
struct CapabilityCase {
    int type;
    bool network;
    bool station;
    bool gateway;
    bool logixTags;
};

class PlcTypeTest : public testing::TestWithParam<CapabilityCase> {};

// SetPlcType on channel 1 creates the interface that GetPlcIF returns. AcceptsFlaggedRoute is
// expected to be nonzero exactly when the third capability is set. Every type in the table must
// also give a nonempty caption, with GetPlcCaption returning 1.
TEST_P(PlcTypeTest, OffersItsCapabilities) {
    const CapabilityCase c = GetParam();
    vxcore::Project project;
    ASSERT_TRUE(project.SetPlcType(1, c.type));
    vxcore::VxPlcIF* plc = project.GetPlcIF(1);
    ASSERT_NE(plc, nullptr);
    EXPECT_EQ(plc->GetPlcType(), c.type);
    EXPECT_EQ(plc->HasRouteCapability1(), c.network);
    EXPECT_EQ(plc->HasRouteCapability2(), c.station);
    EXPECT_EQ(plc->HasRouteCapability3(), c.gateway);
    EXPECT_EQ(plc->AcceptsFlaggedRoute() != 0, c.gateway);
    EXPECT_EQ(CVIROdozovAzazaPlc::IsPlcIFSupportABTag(plc), c.logixTags);
    std::wstring caption;
    EXPECT_EQ(GetPlcCaption(c.type, &caption), 1);
    EXPECT_FALSE(caption.empty());
}

// Ethernet Logix has every capability. Serial Logix has only the second capability plus Logix
// tags, and Modbus TCP has only the second capability.
INSTANTIATE_TEST_SUITE_P(
    Types, PlcTypeTest,
    testing::Values(CapabilityCase{vxcore::plctype_modbus_tcp, false, true, false, false},
                    CapabilityCase{vxcore::plctype_logix_ethernet, true, true, true, true},
                    CapabilityCase{vxcore::plctype_logix_serial, false, true, false, true}));

// Both conversions return 0 on success and nonzero on failure. The zero route writes "0-FF", and
// the typed text "2-5" gives {2,5,1,0}, with the third field set to 1. A refused text, or a route
// whose third field is 7, leaves the output argument as it was.
TEST(PlcInterface, ConvertsRoutesBothWaysAndReportsFailures) {
    vxcore::PlcInterface plc(*vxcore::FindPlcType(vxcore::plctype_logix_ethernet));
    const RouteAddress zero;
    std::wstring text = L"old";
    EXPECT_EQ(plc.RouteToText(&zero, &text), 0);
    EXPECT_EQ(text, L"0-FF");
    RouteAddress route{9, 9, 9, 9};
    const std::wstring typed = L"2-5";
    EXPECT_EQ(plc.TextToRoute(&typed, &route), 0);
    EXPECT_EQ(route, (RouteAddress{2, 5, 1, 0}));

    const std::wstring bad = L"2-x";
    EXPECT_NE(plc.TextToRoute(&bad, &route), 0);
    EXPECT_EQ(route, (RouteAddress{2, 5, 1, 0})) << "a refused text leaves the route alone";
    const RouteAddress unwritable{1, 2, 7, 0};
    EXPECT_NE(plc.RouteToText(&unwritable, &text), 0);
    EXPECT_EQ(text, L"0-FF");
}

// Only channels 0 to 3 exist. An index outside that range, a channel without a PLC, or a channel
// set back to type 0 has no interface. SetPlcType returns false for channel 4 and for the unknown
// type 57. GetPackage points at the same package that Package returns.
TEST(Project, ChannelsOutsideTheRangeOrWithoutPlcHaveNoInterface) {
    vxcore::Project project;
    EXPECT_EQ(project.GetPlcIF(0), nullptr);
    EXPECT_TRUE(project.SetPlcType(3, vxcore::plctype_logix_serial));
    EXPECT_NE(project.GetPlcIF(3), nullptr);
    EXPECT_EQ(project.GetPlcIF(4), nullptr);
    EXPECT_EQ(project.GetPlcIF(-1), nullptr);
    EXPECT_FALSE(project.SetPlcType(4, vxcore::plctype_logix_serial));
    EXPECT_FALSE(project.SetPlcType(0, 57));
    EXPECT_EQ(project.PlcTypeOf(0), 0);
    EXPECT_TRUE(project.SetPlcType(3, 0));
    EXPECT_EQ(project.GetPlcIF(3), nullptr);
    EXPECT_EQ(project.GetPackage(), &project.Package());
}

// TearDown clears the route editor, which is set globally, so an editor installed in one test
// never reaches the next.
class RouteDialogTest : public testing::Test {
protected:
    void TearDown() override { vxcore::SetRouteEditor(nullptr); }
    vxcore::PlcInterface plc{*vxcore::FindPlcType(vxcore::plctype_logix_ethernet)};
};

TEST_F(RouteDialogTest, WithoutEditorReturnsZeroAndChangesNothing) {
    RouteAddress route{2, 5, 1, 0};
    std::wstring text = L"2-5";
    EXPECT_EQ(plc.ShowRouteDialog(0, &route, &text, 1, 0), 0);
    EXPECT_EQ(route, (RouteAddress{2, 5, 1, 0}));
    EXPECT_EQ(text, L"2-5");
}

// The editor receives the interface itself, the channel index passed as the fourth argument (2),
// and the current route (zero here). When it returns 1, ShowRouteDialog returns 1 and writes both
// the edited route and its text; a fourth field of 1 adds "/G".
TEST_F(RouteDialogTest, ConfirmedEditGivesRouteAndText) {
    int seenChannel = -1;
    RouteAddress seenRoute;
    vxcore::SetRouteEditor([&](const vxcore::VxPlcIF& which, int channelIndex, RouteAddress& route) {
        EXPECT_EQ(&which, &plc);
        seenChannel = channelIndex;
        seenRoute = route;
        route = {3, 7, 1, 1};
        return 1;
    });
    RouteAddress route;
    std::wstring text;
    EXPECT_EQ(plc.ShowRouteDialog(0, &route, &text, 2, 0), 1);
    EXPECT_EQ(seenChannel, 2);
    EXPECT_TRUE(seenRoute.IsZero());
    EXPECT_EQ(route, (RouteAddress{3, 7, 1, 1}));
    EXPECT_EQ(text, L"3-7/G");
}

// A cancelled edit (the editor returns 0) and a confirmed route that has no text form (third field
// 9) both give 0. Route and text stay as passed in, even though the editor changed its own copy of
// the route.
TEST_F(RouteDialogTest, CancelledOrUnwritableEditChangesNothing) {
    vxcore::SetRouteEditor([](const vxcore::VxPlcIF&, int, RouteAddress& route) {
        route = {1, 1, 1, 0};
        return 0;
    });
    RouteAddress route{2, 5, 1, 0};
    std::wstring text = L"2-5";
    EXPECT_EQ(plc.ShowRouteDialog(0, &route, &text, 0, 0), 0);
    vxcore::SetRouteEditor([](const vxcore::VxPlcIF&, int, RouteAddress& edited) {
        edited = {1, 1, 9, 0};
        return 1;
    });
    EXPECT_EQ(plc.ShowRouteDialog(0, &route, &text, 0, 0), 0);
    EXPECT_EQ(route, (RouteAddress{2, 5, 1, 0}));
    EXPECT_EQ(text, L"2-5");
}

// An unknown type returns 0 but still fills in a caption that names the type number.
TEST(PlcCaption, UnknownTypeGetsAGenericCaption) {
    std::wstring caption;
    EXPECT_EQ(GetPlcCaption(57, &caption), 0);
    EXPECT_EQ(caption, L"Unknown PLC (type 57)");
}

// Each known type is found both by its keyword and by its number, and both lookups return the same
// table entry. Keyword lookup needs the whole keyword, so "logix" matches nothing.
TEST(PlcTypes, KeywordsFindTheirTypes) {
    for (const vxcore::PlcTypeInfo& info : vxcore::KnownPlcTypes()) {
        EXPECT_EQ(vxcore::FindPlcTypeByKeyword(info.keyword), &info);
        EXPECT_EQ(vxcore::FindPlcType(info.type), &info);
    }
    EXPECT_EQ(vxcore::FindPlcTypeByKeyword("logix"), nullptr);
}

}  // namespace
