// The readers on small inline exports and on the fixtures beside this file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/labelservice/tagexport.h"
#include "support/testsupport.h"

namespace labelservice {

// Test failures show labels readably.
void PrintTo(const Label& label, std::ostream* out) {
    *out << "{" << testing::PrintToString(label.name) << ", " << label.dataType << ", "
         << testing::PrintToString(label.dimensions) << ", " << testing::PrintToString(label.comment) << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::int32_t kBool = 34, kInt = 150, kDint = 151, kReal = 152, kString = 512;
constexpr std::int32_t kSint = 160, kLint = 164, kStructure = 768, kUnknown = 1023;

// What a read gives, with its labels as values.
struct Decoded {
    bool ok = false;
    std::string error;
    std::vector<Label> labels;
    std::string component;
};

// Decode copies ok, error and component unchanged and turns the labels through DecodeLabels, so
// tests can compare whole Label values with EXPECT_EQ and ElementsAre.
Decoded Decode(const ReadResult& result) {
    return {result.ok, result.error, DecodeLabels(result.labels), result.component};
}

// Read with full ReadOptions, for tests that lower limits such as maxLabels.
Decoded Read(std::string_view bytes, ExportFormat format, const ReadOptions& options) {
    return Decode(ReadTagExport(bytes, format, options));
}

// Read with only a language. The default empty language makes an L5X reader take the file's
// current language, as the LocalizedDescriptionsFollowTheLanguage case with "" shows.
Decoded Read(std::string_view bytes, ExportFormat format, std::string language = {}) {
    ReadOptions options;
    options.language = std::move(language);
    return Read(bytes, format, options);
}

// Find returns the first label whose name matches exactly (case-sensitive here), or nullptr.
// Callers that dereference the result rely on the label being present.
const Label* Find(const Decoded& result, const std::wstring& name) {
    for (const auto& label : result.labels) {
        if (label.name == name) return &label;
    }
    return nullptr;
}

// Fixture resolves fixtures against the source directory, so the tests do not depend on the
// working directory they run in.
std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(testsupport::SourceDir() / "tests/platform/labelservice/fixtures" / name);
}

// The three fixtures describe one controller; what every format can say comes out the same.
struct FixtureCase {
    // file is a name inside the fixtures directory. format is the reader it is handed to, never
    // detected from the name.
    const char* file;
    ExportFormat format;
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

// Only facts that L5X, L5K and CSV can all express are checked here. Program-scoped tags come out
// named "Program:<program>.<tag>".
TEST_P(FixtureTest, DeliversTheControllersTags) {
    const auto result = Read(Fixture(GetParam().file), GetParam().format, "en-US");
    ASSERT_TRUE(result.ok) << result.error;
    // The embedded line break of the description is delivered as a single LF.
    EXPECT_EQ(*Find(result, L"Speed"), (Label{L"Speed", kReal, {}, L"Line speed\nin m/min"}));
    EXPECT_EQ(*Find(result, L"Grid"), (Label{L"Grid", kDint, {4, 8}, L""}));
    // Hidden exists in the fixtures but has external access None, so no label may be produced for
    // it.
    EXPECT_EQ(Find(result, L"Hidden"), nullptr) << "external access None is left out";
    EXPECT_EQ(Find(result, L"Program:Filling.Step")->dataType, kInt);
    EXPECT_EQ(Find(result, L"Program:Filling.StepAlias")->dataType, kInt) << "alias typed by its target";
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureTest,
                         ::testing::Values(FixtureCase{"multilanguage.L5X", ExportFormat::l5x},
                                           FixtureCase{"small.L5K", ExportFormat::l5k},
                                           FixtureCase{"small.csv", ExportFormat::csv}));

// The L5X and L5K fixtures describe the same controller, so expanding their structure tags must
// give identical member labels in the same order.
TEST(StructureExpansion, L5xAndL5kExpandMembersAlike) {
    const auto l5x = Read(Fixture("multilanguage.L5X"), ExportFormat::l5x, "en-US");
    const auto l5k = Read(Fixture("small.L5K"), ExportFormat::l5k);
    ASSERT_TRUE(l5x.ok && l5k.ok) << l5x.error << l5k.error;
    // The same expectations are applied to both results through a pointer loop.
    for (const auto* result : {&l5x, &l5k}) {
        std::vector<std::wstring> names;
        for (const auto& label : result->labels) {
            // The prefix also catches the separate tag InletOpen, which is why it ends the list.
            // The order checks that expansion is depth-first: host, members in declaration order,
            // nested Delay members right after Delay.
            if (label.name.starts_with(L"Inlet")) names.push_back(label.name);
        }
        // Hidden hosts and members without external access are not delivered; STRING is not expanded.
        EXPECT_THAT(
            names, ElementsAre(L"Inlet", L"Inlet.Position", L"Inlet.Open", L"Inlet.Delay", L"Inlet.Delay.PRE",
                               L"Inlet.Delay.ACC", L"Inlet.Delay.EN", L"Inlet.Delay.TT", L"Inlet.Delay.DN",
                               L"Inlet.History", L"Inlet.Label", L"InletOpen"));
        // The host label of a structure tag carries kStructure and no dimensions of its own.
        EXPECT_EQ(*Find(*result, L"Inlet"), (Label{L"Inlet", kStructure, {}, L""}));
        EXPECT_EQ(*Find(*result, L"Inlet.Open"), (Label{L"Inlet.Open", kBool, {}, L"Inlet open"}));
        EXPECT_EQ(*Find(*result, L"Inlet.Position"), (Label{L"Inlet.Position", kReal, {}, L"Valve position"}))
            << "a member's own description when the tag has no comment for it";
        EXPECT_EQ(*Find(*result, L"Inlet.Delay.PRE"),
                  (Label{L"Inlet.Delay.PRE", kDint, {}, L"Opening delay"}));
        // An array member keeps its dimensions {8} and is not expanded element by element.
        EXPECT_EQ(*Find(*result, L"Inlet.History"), (Label{L"Inlet.History", kInt, {8}, L""}));
        EXPECT_EQ(Find(*result, L"Inlet.Label")->dataType, kString);
        EXPECT_EQ(Find(*result, L"InletOpen")->dataType, kBool) << "alias of a BIT member";
        // Structure tags in program scope are expanded too, with members appended to the
        // "Program:" name.
        EXPECT_EQ(Find(*result, L"Program:Filling.Batch.UN")->dataType, kBool);
    }
    // From here on the checks are L5X-only. An array of structures is delivered as one label with
    // its dimensions {3}, and none of its members are.
    EXPECT_EQ(*Find(l5x, L"Valves"), (Label{L"Valves", kStructure, {3}, L""})) << "array of structures alone";
    EXPECT_EQ(Find(l5x, L"Valves.Position"), nullptr);
    // A user type in the string family is typed kString and its members, such as LEN, are not
    // expanded.
    EXPECT_EQ(Find(l5x, L"Title")->dataType, kString) << "string family user type";
    EXPECT_EQ(Find(l5x, L"Title.LEN"), nullptr);
    // An alias of an array element takes the element's type and drops the array's dimensions.
    EXPECT_EQ(Find(l5x, L"GridRow")->dataType, kDint) << "alias of an element";
    EXPECT_TRUE(Find(l5x, L"GridRow")->dimensions.empty());
    EXPECT_EQ(Find(l5x, L"SpeedBit")->dataType, kBool) << "alias of a bit";
    EXPECT_EQ(Find(l5x, L"Counts")->dataType, kLint);
}

TEST(L5x, LocalizedDescriptionsFollowTheLanguage) {
    const std::string bytes = Fixture("multilanguage.L5X");
    struct Case {
        std::string language;
        std::wstring speed;
        std::wstring open;
    };
    // "de-DE" and "de" give the German text, as do the file's current language ("") and a language
    // the file lacks ("ko-KR").
    for (const auto& c : {Case{"en-US", L"Line speed\nin m/min", L"Inlet open"},
                          Case{"de-DE", L"Bandgeschwindigkeit\nin m/min", L"Einlass offen"},
                          Case{"de", L"Bandgeschwindigkeit\nin m/min", L"Einlass offen"},
                          Case{"", L"Bandgeschwindigkeit\nin m/min", L"Einlass offen"},  // the file's current
                          Case{"ko-KR", L"Bandgeschwindigkeit\nin m/min", L"Einlass offen"}}) {
        const auto result = Read(bytes, ExportFormat::l5x, c.language);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(Find(result, L"Speed")->comment, c.speed) << c.language;
        EXPECT_EQ(Find(result, L"Inlet.Open")->comment, c.open) << c.language;
    }
}

// L5xController builds a minimal controller export with Use="Target", so its component is empty.
// tags go inside Tags, and extra (for example a DataTypes block) goes before Tags. The mixed LF
// and CRLF line ends are deliberate input.
std::string L5xController(const std::string& tags, const std::string& extra = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RSLogix5000Content TargetType=\"Controller\">\r\n"
           "<Controller Use=\"Target\" Name=\"C\">" +
           extra + "<Tags>" + tags + "</Tags></Controller></RSLogix5000Content>";
}

// Inside CDATA the text is kept as written, leading and trailing spaces included, with CRLF turned
// into LF. Whitespace around the CDATA is dropped. Plain text has its entity decoded and its
// trailing space trimmed.
TEST(L5x, DescriptionTextIsTheCdataAlone) {
    const auto result =
        Read(L5xController("<Tag Name=\"A\"\r\n TagType=\"Base\" DataType=\"DINT\">\r\n<Description>\r\n"
                           "<![CDATA[ two\r\nlines ]]>\r\n</Description>\r\n<Data>00 00</Data></Tag>"
                           "<Tag Name=\"B\" DataType=\"BOOL\"><Description>plain &amp; text "
                           "</Description></Tag>"),
             ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_THAT(result.labels, ElementsAre(Label{L"A", kDint, {}, L" two\nlines "},
                                           Label{L"B", kBool, {}, L"plain & text"}));
}

// Tag values, logic and I/O configuration are never read: what they hold does not matter, but a file
// cut short inside them is still refused, at the same byte as before.
TEST(L5x, WhatIsNeverReadIsNotParsedButACutFileIsRefused) {
    // The Data element holds crossed tags (<x><y></x></y>) that are not well-formed. The read
    // still succeeds, which shows Data content is skipped rather than parsed.
    const std::string tags =
        "<Tag Name=\"A\" DataType=\"DINT\"><Data Format=\"Decorated\"><x><y></x></y></Data>"
        "<Description><![CDATA[kept]]></Description></Tag>";
    // Routines with rung text sit before the program's Tags. Program tag B must still be found
    // after skipping them.
    const std::string routines =
        "<Programs><Program Name=\"P\"><Routines><Routine><RLLContent><Rung><Text><![CDATA[XIC(A)OTE(B);]]>"
        "</Text></Rung></RLLContent></Routine></Routines><Tags><Tag Name=\"B\" DataType=\"BOOL\"/></Tags>"
        "</Program></Programs>";
    std::string whole = L5xController(tags);
    // The programs are inserted just before </Controller>, alongside the controller Tags.
    whole.insert(whole.find("</Controller>"), routines);
    const auto result = Read(whole, ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_THAT(result.labels,
                ElementsAre(Label{L"A", kDint, {}, L"kept"}, Label{L"Program:P.B", kBool, {}, L""}));

    // The file is cut at "<y>", inside the skipped Data. It must still be refused as not
    // well-formed XML.
    const std::string cut = whole.substr(0, whole.find("<y>"));
    const auto refused = Read(cut, ExportFormat::l5x);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("not well-formed XML"), std::string::npos) << refused.error;
}

// A CR written as a character reference is a line end like any other; CDATA sections are joined as
// they stand.
TEST(L5x, DescriptionsEndLinesWithLfWhereverTheyComeFrom) {
    // In A, a lone &#13; and a &#13;&#10; pair each become one LF. In B the space between the two
    // CDATA sections is dropped, and the &#13; inside CDATA stays literal text.
    const auto result =
        Read(L5xController(
                 "<Tag Name=\"A\" DataType=\"DINT\"><Description>one&#13;two&#13;&#10;three</Description>"
                 "</Tag><Tag Name=\"B\" DataType=\"DINT\"><Description><![CDATA[x]]> <![CDATA[&#13;y]]>"
                 "</Description></Tag>"),
             ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_THAT(result.labels,
                ElementsAre(Label{L"A", kDint, {}, L"one\ntwo\nthree"}, Label{L"B", kDint, {}, L"x&#13;y"}));
}

TEST(L5x, ComponentExportsDeliverOnlyTheTargetsTags) {
    // Only program P has Use="Target". Controller tag Ctx and program Q's tag Other are context
    // and must not be delivered.
    const std::string program =
        "<RSLogix5000Content TargetType=\"Program\"><Controller Use=\"Context\" Name=\"C\">"
        "<Tags Use=\"Context\"><Tag Name=\"Ctx\" DataType=\"DINT\"/></Tags>"
        "<Programs Use=\"Context\"><Program Use=\"Target\" Name=\"P\"><Tags><Tag Name=\"Own\" "
        "DataType=\"INT\"/>"
        "</Tags></Program><Program Use=\"Context\" Name=\"Q\"><Tags><Tag Name=\"Other\" "
        "DataType=\"INT\"/></Tags>"
        "</Program></Programs></Controller></RSLogix5000Content>";
    const auto result = Read(program, ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_THAT(result.labels, ElementsAre(Label{L"Program:P.Own", kInt, {}, L""}));
    // The component text names what kind of component was exported.
    EXPECT_EQ(result.component, "a Program export") << "said, so a host can explain what it holds";

    // A DataType export whose only target is a type declares no tags at all.
    const std::string dataTypes =
        "<RSLogix5000Content TargetType=\"DataType\"><Controller Use=\"Context\" Name=\"C\"><DataTypes>"
        "<DataType Use=\"Target\" Name=\"S\" "
        "Family=\"StringFamily\"/></DataTypes></Controller></RSLogix5000Content>";
    const auto empty = Read(dataTypes, ExportFormat::l5x);
    EXPECT_TRUE(empty.ok) << "an export without tags is a valid export";
    EXPECT_TRUE(empty.labels.empty());
    EXPECT_EQ(empty.component, "a DataType export");
    // An L5xController export has a Controller Use="Target", so the component stays empty.
    EXPECT_EQ(Read(L5xController("<Tag Name=\"A\" DataType=\"DINT\"/>"), ExportFormat::l5x).component, "")
        << "a controller's export is no component";
}

TEST(L5x, AliasTypes) {
    // a1 aliases a TIMER member, a2 the same in other case, a3 a whole array, a4 an element
    // through another alias, a5 and a6 module tags absent from the file, and a7 and a8 form a
    // cycle.
    const auto result =
        Read(L5xController(
                 "<Tag Name=\"T\" DataType=\"TIMER\"/><Tag Name=\"Arr\" DataType=\"SINT\" Dimensions=\"4\"/>"
                 "<Tag Name=\"a1\" TagType=\"Alias\" AliasFor=\"T.ACC\"/>"
                 "<Tag Name=\"a2\" TagType=\"Alias\" AliasFor=\"t.dn\"/>"
                 "<Tag Name=\"a3\" TagType=\"Alias\" AliasFor=\"Arr\"/>"
                 "<Tag Name=\"a4\" TagType=\"Alias\" AliasFor=\"a3[2]\"/>"
                 "<Tag Name=\"a5\" TagType=\"Alias\" AliasFor=\"Local:1:I.Data\"/>"
                 "<Tag Name=\"a6\" TagType=\"Alias\" AliasFor=\"Local:1:I.Data.7\"/>"
                 "<Tag Name=\"a7\" TagType=\"Alias\" AliasFor=\"a8\"/><Tag Name=\"a8\" TagType=\"Alias\" "
                 "AliasFor=\"a7\"/>"),
             ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    // The type of T.ACC comes from TIMER's built-in member list.
    EXPECT_EQ(Find(result, L"a1")->dataType, kDint);
    EXPECT_EQ(Find(result, L"a2")->dataType, kBool) << "names are not case-sensitive";
    // An alias of a whole array takes both the element type and the dimensions {4}.
    EXPECT_EQ(*Find(result, L"a3"), (Label{L"a3", kSint, {4}, L""}));
    EXPECT_EQ(*Find(result, L"a4"), (Label{L"a4", kSint, {}, L""}));
    EXPECT_EQ(Find(result, L"a5")->dataType, kUnknown) << "module tags are not in the file";
    // A bit of an unresolvable tag is still BOOL, because the trailing ".7" alone decides the
    // type.
    EXPECT_EQ(Find(result, L"a6")->dataType, kBool);
    EXPECT_EQ(Find(result, L"a7")->dataType, kUnknown) << "a cycle of aliases ends";
    EXPECT_EQ(Find(result, L"a1.PRE"), nullptr) << "an alias of a member is not a structure";
}

// Exports made with the I/O-tag options list the built-in types in DataTypes; they stay built-in.
TEST(L5x, ProductDefinedTypesInDataTypesAreTheBuiltInTypes) {
    // Every listed built-in name is redeclared as a ProductDefined NoFamily DataType. The tags
    // below must keep their basic types instead of becoming empty structures.
    std::string declared;
    for (const char* type :
         {"BOOL", "SINT", "INT", "DINT", "LINT", "USINT", "UINT", "UDINT", "ULINT", "REAL"}) {
        declared +=
            std::string("<DataType Name=\"") + type + "\" Family=\"NoFamily\" Class=\"ProductDefined\"/>";
    }
    // TIMER is declared with PRE only. The test still expects DN, so the built-in member list wins
    // over the declaration.
    declared +=
        "<DataType Name=\"TIMER\" Family=\"NoFamily\" Class=\"ProductDefined\"><Members>"
        "<Member Name=\"PRE\" DataType=\"DINT\"/></Members></DataType>";
    const auto result =
        Read(L5xController("<Tag Name=\"D\" DataType=\"DINT\"/>"
                           "<Tag Name=\"B\" DataType=\"BOOL\" Dimensions=\"32\"/>"
                           "<Tag Name=\"I\" DataType=\"INT\"/><Tag Name=\"R\" DataType=\"REAL\"/>"
                           "<Tag Name=\"S\" DataType=\"SINT\"/><Tag Name=\"L\" DataType=\"LINT\"/>"
                           "<Tag Name=\"U\" DataType=\"UDINT\"/>"
                           "<Tag Name=\"T\" DataType=\"TIMER\"/>"
                           "<Tag Name=\"a\" TagType=\"Alias\" AliasFor=\"D\"/>",
                           "<DataTypes>" + declared + "</DataTypes>"),
             ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Find(result, L"D")->dataType, kDint);
    EXPECT_EQ(*Find(result, L"B"), (Label{L"B", kBool, {32}, L""}));
    EXPECT_EQ(Find(result, L"I")->dataType, kInt);
    EXPECT_EQ(Find(result, L"R")->dataType, kReal);
    EXPECT_EQ(Find(result, L"S")->dataType, kSint);
    EXPECT_EQ(Find(result, L"L")->dataType, kLint);
    // UDINT has no named constant above, so its expected dataType code is written literally.
    EXPECT_EQ(Find(result, L"U")->dataType, 163);
    EXPECT_EQ(Find(result, L"a")->dataType, kDint) << "an alias of a basic type";
    EXPECT_NE(Find(result, L"T.DN"), nullptr) << "TIMER keeps its built-in members";
    // DINT declared in DataTypes must not gain members; only TIMER is a structure here.
    EXPECT_EQ(Find(result, L"D.PRE"), nullptr);
}

// A structure member's long description is copied into every tag of that type: a small file must not
// make gigabytes of labels.
TEST(LabelText, NamesAndCommentsFarBeyondTheFileSizeAreRefused) {
    // The file is about 20 kB of description plus 3000 short tag lines. Each tag copies the
    // 20000-character member comment, giving 3000 * 20000 = 60,000,000 characters of labels, far
    // beyond the file's size.
    std::string l5k = "CONTROLLER C\nDATATYPE U (FamilyType := NoFamily)\nDINT V (Description := \"" +
                      std::string(20000, 'd') + "\");\nEND_DATATYPE\nTAG\n";
    for (int i = 0; i < 3000; ++i) l5k += "T" + std::to_string(i) + " : U;\n";
    l5k += "END_TAG\nEND_CONTROLLER\n";
    const auto refused = Read(l5k, ExportFormat::l5k);
    EXPECT_FALSE(refused.ok);
    // A refusal returns no labels, not the ones built before the limit was hit.
    EXPECT_TRUE(refused.labels.empty());
    EXPECT_THAT(refused.error, HasSubstr("too large"));

    // The same description used by a few tags is what real files do.
    std::string fine = "CONTROLLER C\nDATATYPE U (FamilyType := NoFamily)\nDINT V (Description := \"" +
                       std::string(20000, 'd') +
                       "\");\nEND_DATATYPE\nTAG\nA : U;\nB : U;\nEND_TAG\nEND_CONTROLLER\n";
    // Two tags copying the description give 40,000 characters, about twice the file, and are
    // accepted.
    EXPECT_TRUE(Read(fine, ExportFormat::l5k).ok);
}

// An L5X of tiny elements would take 16 times its size as a document: it is refused before the
// document is built, a real export of the same size is not.
TEST(L5x, ElementsBeyondWhatItsSizeHoldsAreRefusedBeforeParsing) {
    // An empty controller export with no tags and no extra content.
    std::string tiny = L5xController("", "");
    // 36,000,000 NUL bytes are inserted before </Controller> to be overwritten in place.
    tiny.insert(tiny.find("</Controller>"), std::string(9'000'000 * 4, '\0'));
    // Each group of four NULs becomes "<a/>", giving 9,000,000 empty elements. The replacement has
    // the same length, so positions stay valid, and the loop stops at the first byte that is not
    // NUL.
    for (std::size_t at = tiny.find('\0'); at < tiny.size() && tiny[at] == '\0'; at += 4)
        tiny.replace(at, 4, "<a/>");
    const auto refused = Read(tiny, ExportFormat::l5x);
    EXPECT_FALSE(refused.ok);
    EXPECT_THAT(refused.error, HasSubstr("too large"));
    EXPECT_THAT(refused.error, HasSubstr("XML elements"));

    // 20000 real Tag elements of about 35 bytes each form a realistic file that must pass the same
    // size check.
    std::string tags;
    for (int i = 0; i < 20000; ++i) tags += "<Tag Name=\"T" + std::to_string(i) + "\" DataType=\"DINT\"/>";
    EXPECT_TRUE(Read(L5xController(tags, ""), ExportFormat::l5x).ok);
}

// Found by fuzzing: a type that contains itself expanded until the label limit.
TEST(StructureExpansion, SelfContainingTypeIsExpandedOnce) {
    // Member Next has type "node", which names Node in other case, so the type contains itself.
    // Its label must appear once as a structure and not be expanded further.
    const auto result = Read(
        L5xController("<Tag Name=\"N\" DataType=\"Node\"/>",
                      "<DataTypes><DataType Name=\"Node\"><Members><Member Name=\"Next\" DataType=\"node\" "
                      "Dimension=\"0\"/><Member Name=\"Value\" DataType=\"DINT\" Dimension=\"0\"/>"
                      "</Members></DataType></DataTypes>"),
        ExportFormat::l5x);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_THAT(result.labels,
                ElementsAre(Label{L"N", kStructure, {}, L""}, Label{L"N.Next", kStructure, {}, L""},
                            Label{L"N.Value", kDint, {}, L""}));
}

TEST(StructureExpansion, RunawayExpansionIsRefused) {
    // Eight levels of 20 members each would be 20^8 labels.
    std::string types;
    // Types T0 to T7 each have 20 members of the next type, and T7's members are DINT. Root alone
    // would expand level by level to 1 + 20 + 400 + 8000 + 160000 labels before reaching DINT.
    for (int level = 0; level < 8; ++level) {
        types += "DATATYPE T" + std::to_string(level) + "\n";
        for (int m = 0; m < 20; ++m) {
            types += (level == 7 ? std::string("DINT") : "T" + std::to_string(level + 1)) + " M" +
                     std::to_string(m) + ";\n";
        }
        types += "END_DATATYPE\n";
    }
    ReadOptions options;
    // The limit of 10,000 is crossed while the fourth level is being expanded. The message names
    // the configured limit.
    options.maxLabels = 10'000;
    const auto result = Read("CONTROLLER C\n" + types + "TAG\nRoot : T0;\nEND_TAG\nEND_CONTROLLER\n",
                             ExportFormat::l5k, options);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, HasSubstr("more than 10000 labels"));
    EXPECT_TRUE(result.labels.empty());
}

// Every declared tag is a label: a file that declares more than the label limit is refused while it
// is read, in every format, and one at the limit is read.
TEST(StructureExpansion, MoreDeclarationsThanTheLabelLimitAreRefused) {
    ReadOptions options;
    options.maxLabels = 3;
    // These are three generators of n plain DINT tags, one per format, so the same limit can be
    // checked in each.
    const auto l5k = [](int tags) {
        std::string text = "CONTROLLER C\nTAG\n";
        for (int i = 0; i < tags; ++i) text += "T" + std::to_string(i) + " : DINT;\n";
        return text + "END_TAG\nEND_CONTROLLER\n";
    };
    const auto csv = [](int tags) {
        std::string text = "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n";
        for (int i = 0; i < tags; ++i) text += "TAG,,T" + std::to_string(i) + ",,DINT,,\n";
        return text;
    };
    const auto l5x = [](int tags) {
        std::string text;
        for (int i = 0; i < tags; ++i) text += "<Tag Name=\"T" + std::to_string(i) + "\" DataType=\"DINT\"/>";
        return L5xController(text);
    };
    // The lambdas have different types, so each is wrapped in std::function to give the
    // initializer list one pair type.
    for (const auto& [format, make] : {std::pair{ExportFormat::l5k, std::function<std::string(int)>(l5k)},
                                       std::pair{ExportFormat::csv, std::function<std::string(int)>(csv)},
                                       std::pair{ExportFormat::l5x, std::function<std::string(int)>(l5x)}}) {
        // Exactly maxLabels declared tags are read. One more is refused with no labels.
        EXPECT_TRUE(Read(make(3), format, options).ok);
        const auto refused = Read(make(4), format, options);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.labels.empty());
        EXPECT_THAT(refused.error, HasSubstr("more than 3 labels"));
    }
}

// what is the readable case name used for the test name and printing, bytes the input, and reason
// a substring the error must contain.
struct BadInput {
    const char* what;
    ExportFormat format;
    std::string bytes;
    const char* reason;
};

// Only the short name is printed, since bytes can run to hundreds of kilobytes
// (L5kNestedPrograms(100000), L5kWithDimensions(100001)).
void PrintTo(const BadInput& input, std::ostream* out) {
    *out << input.what;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

// Every refusal must have ok false, no labels, the expected reason, and an error on a single line
// with no '\n'.
TEST_P(BadInputTest, FailsWithOneLineAndNoLabels) {
    const auto result = Read(GetParam().bytes, GetParam().format);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.labels.empty());
    EXPECT_THAT(result.error, HasSubstr(GetParam().reason));
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

// lol0 is "lol" and each of lol1 to lol9 holds ten references to the previous entity, so &lol9;
// would expand to 10^9 copies of "lol". The expected error names the document type declaration, so
// the DOCTYPE is refused rather than expanded.
std::string EntityBomb() {
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&lol" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    return bomb +
           "]>\n<RSLogix5000Content><Controller><Tags><Tag Name=\"&lol9;\" DataType=\"DINT\"/></Tags>"
           "</Controller></RSLogix5000Content>";
}

// These bytes are not text in any format. They contain NULs, so the string is built with an
// explicit length of sizeof minus the terminator.
constexpr char kGarbageBytes[] = "\x00\xff\xfe\x01\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR";
const std::string kGarbage(kGarbageBytes, sizeof kGarbageBytes - 1);

// L5kWithDimensions writes one DINT tag with count dimensions, all of size 1, for example count 4
// gives "A : DINT[1,1,1,1]".
std::string L5kWithDimensions(std::size_t count) {
    std::string tag = "A : DINT[1";
    for (std::size_t i = 1; i < count; ++i) tag += ",1";
    return "CONTROLLER C\nTAG\n" + tag + "] := [0];\nEND_TAG\nEND_CONTROLLER\n";
}

// L5kNestedPrograms opens count PROGRAM blocks before closing any, so the nesting depth equals
// count.
std::string L5kNestedPrograms(std::size_t count) {
    std::string l5k = "CONTROLLER C\n";
    for (std::size_t i = 0; i < count; ++i) l5k += "PROGRAM P" + std::to_string(i) + "\n";
    for (std::size_t i = 0; i < count; ++i) l5k += "END_PROGRAM\n";
    return l5k + "END_CONTROLLER\n";
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BadInputTest,
    ::testing::Values(
        BadInput{"empty", ExportFormat::csv, "", "empty"},
        BadInput{"bom only", ExportFormat::l5x, "\xEF\xBB\xBF", "empty"},
        BadInput{"truncated xml", ExportFormat::l5x,
                 L5xController("<Tag Name=\"A\" DataType=\"DINT\"/>").substr(0, 90), "not well-formed XML"},
        BadInput{"entity bomb", ExportFormat::l5x, EntityBomb(), "document type declaration"},
        BadInput{"other xml", ExportFormat::l5x, "<html><body/></html>", "RSLogix5000Content"},
        BadInput{"binary as l5x", ExportFormat::l5x, kGarbage, "XML"},
        BadInput{"binary as l5k", ExportFormat::l5k, kGarbage, "line 1"},
        BadInput{"binary as csv", ExportFormat::csv, kGarbage, "not a Logix tag export"},
        BadInput{"unbalanced l5k", ExportFormat::l5k,
                 "IE_VER := 2.11;\nCONTROLLER C (Major := 20)\n\tTAG\n\t\tA : DINT := 0;\n\tEND_TAG\n",
                 "ends inside"},
        BadInput{"l5k statement without end", ExportFormat::l5k,
                 "CONTROLLER C\nTAG\nA : DINT := [0,0\nEND_TAG\n", "line 3"},
        BadInput{"l5k wrong end", ExportFormat::l5k, "CONTROLLER C\nTAG\nEND_DATATYPE\nEND_CONTROLLER\n",
                 "line 3"},
        BadInput{"l5k skipped block without end", ExportFormat::l5k,
                 "CONTROLLER C\nMODULE M\nEND_CONTROLLER\n", "MODULE block without END_MODULE"},
        BadInput{"l5k unclosed string", ExportFormat::l5k,
                 "CONTROLLER C\nTAG\nA : DINT (Description := \"x) := 0;\n", "string is not closed"},
        BadInput{"l5k without controller", ExportFormat::l5k, "IE_VER := 2.11;\n", "no CONTROLLER"},
        BadInput{"csv broken quote", ExportFormat::csv,
                 "0.3\nTYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\nTAG,,A,\"open,\"DINT\","
                 "\"\",\"()\"\n",
                 "line 3"},
        BadInput{"csv unclosed quote", ExportFormat::csv,
                 "0.3\nTYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\nTAG,,A,\"open,DINT\n",
                 "not closed"},
        BadInput{"csv of something else", ExportFormat::csv, "name,value\nA,1\n", "not a Logix tag export"},
        BadInput{"csv bad dimensions", ExportFormat::csv,
                 "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\nTAG,,A,\"\",\"DINT[0]\",\"\",\"("
                 ")\"\n",
                 "data type"},
        BadInput{"l5x four dimensions", ExportFormat::l5x,
                 L5xController("<Tag Name=\"A\" DataType=\"DINT\" Dimensions=\"2 2 2 2\"/>"),
                 "tag A: more than 3 dimensions"},
        BadInput{"l5k four dimensions", ExportFormat::l5k, L5kWithDimensions(4),
                 "more than 3 array dimensions"},
        BadInput{"l5k 100001 dimensions", ExportFormat::l5k, L5kWithDimensions(100001),
                 "more than 3 array dimensions"},
        BadInput{"l5k nested programs", ExportFormat::l5k, L5kNestedPrograms(100000),
                 "nested more than 8 deep"}),
    [](const ::testing::TestParamInfo<BadInput>& test) {
        // Test parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_', for example "bom only" becomes "bom_only". The cast to unsigned
        // char keeps isalnum defined for bytes above 0x7F.
        std::string name = test.param.what;
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Csv, EscapesEncodingsAndRowKinds) {
    const std::string header = "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\r\n";
    // Windows-1252: 0xB0 is the degree sign and 0x80 the euro sign when the bytes are not UTF-8.
    const auto cp1252 = Read(header +
                                 "TAG,,T,\"77\xB0 \x80$$\",\"REAL\",\"\",\"(EngineeringUnit := \"\"\xB0"
                                 "F\"\")\"\r\n",
                             ExportFormat::csv);
    // 0xB0 and 0x80 are not valid UTF-8 here, so the whole field is decoded as Windows-1252, and
    // "$$" is the escape for one "$".
    ASSERT_TRUE(cp1252.ok) << cp1252.error;
    EXPECT_EQ(cp1252.labels.at(0).comment, L"77\u00B0 \u20AC$");
    // In valid UTF-8, C2 B0 decodes to the degree sign. $T becomes a tab, $' a quote, and $0041
    // the character with code 0x41, 'A'.
    const auto utf8 =
        Read(header + "TAG,,T,\"77\xC2\xB0 $T$'x$'$0041\",\"REAL\",\"\",\"()\"\n", ExportFormat::csv);
    ASSERT_TRUE(utf8.ok) << utf8.error;
    EXPECT_EQ(utf8.labels.at(0).comment, L"77\u00B0 \t'x'A");
}

// A container takes texts up to their first zero, so that is what a reader delivers.
TEST(Csv, TextsEndAtTheirFirstZero) {
    using namespace std::string_literals;
    // The ""s literal keeps the embedded NULs in the std::string. "A\0B" must become "A" and
    // "x\0y" must become "x".
    const auto result = Read(
        "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n"
        "TAG,,A\0B,\"x\0y\",\"DINT\",\"\",\"()\"\n"s,
        ExportFormat::csv);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_THAT(result.labels, ElementsAre(Label{L"A", kDint, {}, L"x"}));

    // A name whose first byte is zero is empty after truncation and is refused, with the line
    // number in the error.
    const auto nameless = Read(
        "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n"
        "TAG,,\0A,\"\",\"DINT\",\"\",\"()\"\n"s,
        ExportFormat::csv);
    EXPECT_FALSE(nameless.ok) << "a name that ends before it starts is no name";
    EXPECT_THAT(nameless.error, HasSubstr("line 2: a TAG row whose name starts with a zero byte"));
}

TEST(Csv, CommentRowsGiveMemberComments) {
    // The second header switches the rows that follow to COMMENT rows. Their LOCATION names a
    // member of the tag, and SCOPE chooses a program or, when empty, the controller.
    const auto result = Read(
        "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n"
        "TAG,P,C1,\"\",\"COUNTER\",\"\",\"()\"\n"
        "TAG,,C1,\"\",\"COUNTER\",\"\",\"()\"\n"
        "TYPE,SCOPE,ROUTINE,COMMENT,OWNING_ELEMENT,LOCATION\n"
        "COMMENT,P,C1,\"program preset\",,\"C1.PRE\"\n"
        "COMMENT,,C1,\"up\",,\"c1.cu\"\n"
        "COMMENT,,C1,\"bit of preset\",,\"C1.PRE.3\"\n"
        "COMMENT,p,c1,\"program up\",,\"c1.cu\"\n",
        ExportFormat::csv);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Find(result, L"Program:P.C1.PRE")->comment, L"program preset");
    // The comment at C1.PRE.3 belongs to a bit, so the controller's C1.PRE keeps an empty comment.
    // The "program preset" row applies only in scope P.
    EXPECT_EQ(Find(result, L"C1.PRE")->comment, L"");
    // The location "c1.cu" is matched without regard to case, while the label keeps the declared
    // spelling "C1.CU".
    EXPECT_EQ(Find(result, L"C1.CU")->comment, L"up");
    EXPECT_EQ(Find(result, L"Program:P.C1.CU")->comment, L"program up") << "scope and name in any case";
}

TEST(L5k, StatementsSpanLinesAndKeepTheirStrings) {
    // A statement ends only at a ';' outside strings, comments and brackets. The Note string
    // holding "END_CONTROLLER; )" and values spread over several CRLF lines must not end a
    // statement early.
    const auto result = Read(
        "(* header *)\r\nIE_VER := 2.11;\r\nCONTROLLER C (Major := 20,\r\n              Note := "
        "\"END_CONTROLLER; )\")\r\n"
        "\tTAG\r\n\t\tS : STRING (Description := \"a (b) [c];$Nd\") := [1,'$27;'];\r\n"
        "\t\tW : DINT[2,3] (Description := \"x\"\r\n\t\t, RADIX := Hex) := [0,0,0\r\n\t\t,0,0,0];\r\n"
        "\t\tA OF W[1,2] (Description := \"alias\");\r\n"
        "\t\tB OF W[0,0].31;\r\n"
        "\tEND_TAG\r\nEND_CONTROLLER\r\n",
        ExportFormat::l5k);
    ASSERT_TRUE(result.ok) << result.error;
    // "$N" in a description becomes LF. "A OF W[1,2]" aliases a DINT element without dimensions,
    // and "B OF W[0,0].31" aliases a bit, so it is BOOL.
    EXPECT_THAT(result.labels,
                ElementsAre(Label{L"S", kString, {}, L"a (b) [c];\nd"}, Label{L"W", kDint, {2, 3}, L"x"},
                            Label{L"A", kDint, {}, L"alias"}, Label{L"B", kBool, {}, L""}));
}

TEST(DetectFormat, ByExtensionThenContent) {
    // A known extension decides the format regardless of case, even when the content looks like
    // XML.
    EXPECT_EQ(DetectFormat(L"/x/Tags.CSV", "<x/>"), ExportFormat::csv);
    EXPECT_EQ(DetectFormat(L"a.l5x", ""), ExportFormat::l5x);
    EXPECT_EQ(DetectFormat(L"a.L5k", ""), ExportFormat::l5k);
    // Without a known extension the content decides: a BOM and spaces before "<?xml" give L5X, a
    // leading "(*" gives L5K, and anything else gives CSV.
    EXPECT_EQ(DetectFormat(L"export", "\xEF\xBB\xBF  <?xml"), ExportFormat::l5x);
    EXPECT_EQ(DetectFormat(L"export", "(*****"), ExportFormat::l5k);
    EXPECT_EQ(DetectFormat(L"export.txt", "remark,x"), ExportFormat::csv);
}

// XML that does not parse is said in the user's words: a file cut short, or damaged where it is, with
// what helps; the parser's description follows.
TEST(ReaderErrors, BrokenXmlSaysWhereAndWhatHelps) {
    const std::string whole = L5xController("<Tag Name=\"A\" DataType=\"DINT\"/>");
    // The cut ends after "DataT", inside an attribute name, so the XML ends mid-tag.
    const std::string cut = whole.substr(0, whole.find("DataType") + 5);
    std::string damaged = whole;
    // "<Tag <" puts a '<' where an attribute is expected, damaging the file at a known byte while
    // the rest stays intact.
    damaged.replace(damaged.find("<Tag "), 5, "<Tag <");
    const std::pair<std::string, const char*> cases[] = {
        {cut, "the file ends in the middle of its XML, after "},
        {damaged, "the file is damaged at byte "},
    };
    for (const auto& [bytes, said] : cases) {
        // The L5X and PLCopen readers must word broken XML the same way.
        for (const ExportFormat format : {ExportFormat::l5x, ExportFormat::plcopen}) {
            const ReadResult result = ReadTagExport(bytes, format);
            ASSERT_FALSE(result.ok) << said;
            EXPECT_THAT(result.error, HasSubstr("not well-formed XML: ")) << result.error;
            EXPECT_THAT(result.error, HasSubstr(said)) << result.error;
            EXPECT_THAT(result.error, HasSubstr("export it again")) << result.error;
        }
    }
}

}  // namespace
}  // namespace labelservice
