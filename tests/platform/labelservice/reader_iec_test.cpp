// The PLCopen XML and TwinCAT symbol file readers on small inline files, rule by rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/labelservice/tagexport.h"
#include "support/testsupport.h"

namespace labelservice {

// gtest finds this PrintTo through the Label's namespace and uses it in failure messages. It
// prints name, type code, dimensions and comment.
void PrintTo(const Label& label, std::ostream* out) {
    *out << "{" << testing::PrintToString(label.name) << ", " << label.dataType << ", "
         << testing::PrintToString(label.dimensions) << ", " << testing::PrintToString(label.comment) << "}";
}

namespace {

using ::testing::HasSubstr;

// Type codes that the readers' Label::dataType is compared against, as plain integers.
constexpr std::int32_t kBool = 34, kInt = 150, kDint = 151, kReal = 152, kString = 512;
constexpr std::int32_t kUsint = 161, kUint = 162, kUdint = 163, kUlint = 165, kLreal = 166, kTime = 167;
constexpr std::int32_t kEnum = 168, kPointer = 169, kStructure = 768, kUnknown = 1023;

// The outcome of one read, with labels already decoded so whole vectors compare with ==.
struct Decoded {
    bool ok = false;
    std::string error;
    std::vector<Label> labels;
};

// Reads bytes in the given format. The language goes into ReadOptions and is left empty when not
// given; the result's labels are decoded so they compare with L(...).
Decoded Read(std::string_view bytes, ExportFormat format, std::string language = {}) {
    ReadOptions options;
    options.language = std::move(language);
    const ReadResult result = ReadTagExport(bytes, format, options);
    return {result.ok, result.error, DecodeLabels(result.labels)};
}

// A PLCopen project around the given <types> content and <instances> content.
std::string Project(const std::string& types, const std::string& instances = "",
                    const std::string& header = "<contentHeader name=\"p\"/>",
                    const std::string& ns = "http://www.plcopen.org/xml/tc6_0201") {
    // Wraps types and instances in a project root under namespace ns, after header. The utf-8
    // declaration is what the encoding test rewrites, and passing "" as header drops the
    // contentHeader.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project xmlns=\"" + ns + "\">" + header + "<types>" +
           types + "</types><instances><configurations>" + instances +
           "</configurations></instances></project>";
}

// A variable element, with an xhtml documentation element only when doc is non-empty.
std::string Var(const std::string& name, const std::string& type, const std::string& doc = "") {
    return "<variable name=\"" + name + "\"><type>" + type + "</type>" +
           (doc.empty() ? ""
                        : "<documentation><xhtml xmlns=\"http://www.w3.org/1999/xhtml\">" + doc +
                              "</xhtml></documentation>") +
           "</variable>";
}

// Places the given globals in resource R of configuration C, the usual spot for test globals.
std::string Resource(const std::string& globals) {
    return "<configuration name=\"C\"><resource name=\"R\"><globalVars>" + globals +
           "</globalVars></resource></configuration>";
}

// A POU of the given pouType with the given interface lists. The body defaults to an empty ST
// body.
std::string Pou(
    const std::string& name, const std::string& kind, const std::string& lists,
    const std::string& body = "<body><ST><xhtml xmlns=\"http://www.w3.org/1999/xhtml\"/></ST></body>") {
    return "<pous><pou name=\"" + name + "\" pouType=\"" + kind + "\"><interface>" + lists + "</interface>" +
           body + "</pou></pous>";
}

// A Label whose fields follow the aggregate order name, type, dimensions, comment. Dimensions
// default to none and the comment to empty.
Label L(std::wstring name, std::int32_t type, std::vector<std::int32_t> dims = {},
        std::wstring comment = L"") {
    return {std::move(name), type, std::move(dims), std::move(comment)};
}

struct Case {
    const char* what;
    std::string file;
    // Order matters: the whole vector is compared, so a missing, extra or reordered label fails.
    std::vector<Label> labels;  // all of them, in delivery order
};

class PlcopenRules : public ::testing::TestWithParam<Case> {};

// Reads each case as PLCopen with en-US configured and compares the full label list.
TEST_P(PlcopenRules, Deliver) {
    const auto result = Read(GetParam().file, ExportFormat::plcopen, "en-US");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.labels, GetParam().labels);
}

// Shared types. Sensor holds a documented REAL and an INT array over 0..1, which gives dimensions
// {2}; Line holds two Sensors. Mode is an enumeration, Percent a subrange of INT, and Row a DINT
// array over 1..4.
const std::string kSensor =
    "<dataTypes><dataType name=\"Sensor\"><baseType><struct>" + Var("Value", "<REAL/>", "measured") +
    Var("Limits", "<array><dimension lower=\"0\" upper=\"1\"/><baseType><INT/></baseType></array>") +
    "</struct></baseType></dataType>"
    "<dataType name=\"Line\"><baseType><struct>" +
    Var("Main", "<derived name=\"Sensor\"/>", "main sensor") + Var("Spare", "<derived name=\"Sensor\"/>") +
    "</struct></baseType></dataType>"
    "<dataType name=\"Mode\"><baseType><enum><values><value "
    "name=\"A\"/></values></enum></baseType></dataType>"
    "<dataType name=\"Percent\"><baseType><subrangeSigned><range lower=\"0\" upper=\"100\"/>"
    "<baseType><INT/></baseType></subrangeSigned></baseType></dataType>"
    "<dataType name=\"Row\"><baseType><array><dimension lower=\"1\" upper=\"4\"/><baseType><DINT/></baseType>"
    "</array></baseType></dataType></dataTypes>";

INSTANTIATE_TEST_SUITE_P(
    Table, PlcopenRules,
    ::testing::Values(
        Case{"scopes: globals of configurations and resources, then program variables",
             Project(Pou("Main", "program",
                         "<inputVars>" + Var("In", "<BOOL/>") + "</inputVars><outputVars>" +
                             Var("Out", "<INT/>") + "</outputVars><localVars>" + Var("Count", "<DINT/>") +
                             "</localVars><tempVars>" + Var("Scratch", "<INT/>") +
                             "</tempVars><externalVars>" + Var("G", "<REAL/>") +
                             "</externalVars><inOutVars>" + Var("Ref", "<INT/>") + "</inOutVars>"),
                     "<configuration name=\"C\"><globalVars>" + Var("CG", "<BOOL/>") +
                         "</globalVars><resource name=\"R\"><globalVars>" + Var("G", "<REAL/>") +
                         "</globalVars></resource></configuration>"),
             {L(L"CG", kBool), L(L"G", kReal), L(L"Main.In", kBool), L(L"Main.Out", kInt),
              L(L"Main.Count", kDint)}},
        Case{"function and function block locals are not tags; LD operands are not declarations",
             Project(
                 "<pous><pou name=\"F\" pouType=\"function\"><interface><localVars>" + Var("Tmp", "<INT/>") +
                 "</localVars></interface></pou><pou name=\"FB\" pouType=\"functionBlock\"><interface>"
                 "<localVars>" +
                 Var("State", "<INT/>") +
                 "</localVars></interface></pou><pou name=\"P\" pouType=\"program\"><interface><localVars>" +
                 Var("Lamp", "<BOOL/>") +
                 "</localVars></interface><body><LD><coil localId=\"2\"><variable>Ghost</variable></coil>"
                 "</LD></body></pou></pous>"),
             {L(L"P.Lamp", kBool)}},
        Case{"located variables keep their names",
             Project("",
                     Resource("<variable name=\"Start\" address=\"%IX0.0\"><type><BOOL/></type></variable>")),
             {L(L"Start", kBool)}},
        Case{"elementary types onto the documented codes",
             Project("", Resource(Var("a", "<BYTE/>") + Var("b", "<WORD/>") + Var("c", "<DWORD/>") +
                                  Var("d", "<LWORD/>") + Var("e", "<wstring/>") +
                                  Var("f", "<string length=\"80\"/>") + Var("g", "<TIME/>") +
                                  Var("h", "<DATE/>") + Var("i", "<TOD/>") + Var("j", "<DT/>") +
                                  Var("k", "<LREAL/>") +
                                  Var("l", "<pointer><baseType><INT/></baseType></pointer>"))),
             {L(L"a", kUsint), L(L"b", kUint), L(L"c", kUdint), L(L"d", kUlint), L(L"e", kString),
              L(L"f", kString), L(L"g", kTime), L(L"h", kTime), L(L"i", kTime), L(L"j", kTime),
              L(L"k", kLreal), L(L"l", kPointer)}},
        Case{"arrays count elements per dimension; derived aliases, subranges and enumerations resolve",
             Project(kSensor,
                     Resource(Var("M",
                                  "<array><dimension lower=\"0\" upper=\"9\"/><dimension lower=\"1\" "
                                  "upper=\"3\"/><baseType><INT/></baseType></array>") +
                              Var("R",
                                  "<array><dimension lower=\"0\" upper=\"1\"/><baseType><derived "
                                  "name=\"Row\"/></baseType></array>") +
                              Var("P", "<derived name=\"Percent\"/>") + Var("E", "<derived name=\"Mode\"/>") +
                              Var("S",
                                  "<subrangeUnsigned><range lower=\"2\" upper=\"9\"/><baseType><UINT/>"
                                  "</baseType></subrangeUnsigned>"))),
             {L(L"M", kInt, {10, 3}), L(L"R", kDint, {2, 4}), L(L"P", kInt), L(L"E", kEnum), L(L"S", kUint)}},
        Case{"nested structures expand depth first with member documentation; arrays of structures alone",
             Project(kSensor, Resource(Var("L1", "<derived name=\"Line\"/>", "line one") +
                                       Var("Ls",
                                           "<array><dimension lower=\"0\" upper=\"2\"/><baseType><derived "
                                           "name=\"Line\"/></baseType></array>"))),
             {L(L"L1", kStructure, {}, L"line one"), L(L"L1.Main", kStructure, {}, L"main sensor"),
              L(L"L1.Main.Value", kReal, {}, L"measured"), L(L"L1.Main.Limits", kInt, {2}),
              L(L"L1.Spare", kStructure), L(L"L1.Spare.Value", kReal, {}, L"measured"),
              L(L"L1.Spare.Limits", kInt, {2}), L(L"Ls", kStructure, {3})}},
        Case{"function block instances: the block's inputs and outputs; standard blocks by library name",
             Project("<pous><pou name=\"Valve\" pouType=\"functionBlock\"><interface><inputVars>" +
                         Var("Open", "<BOOL/>", "open it") + "</inputVars><outputVars>" +
                         Var("IsOpen", "<BOOL/>") + "</outputVars><localVars>" +
                         Var("Timer", "<derived name=\"TON\"/>") + "</localVars></interface></pou></pous>",
                     Resource(Var("V1", "<derived name=\"Valve\"/>") +
                              Var("T", "<derived name=\"Standard.TON\"/>") +
                              Var("Q", "<derived name=\"MQTT.MQTTClient\"/>"))),
             {L(L"V1", kStructure), L(L"V1.Open", kBool, {}, L"open it"), L(L"V1.IsOpen", kBool),
              L(L"T", kStructure), L(L"T.IN", kBool), L(L"T.PT", kTime), L(L"T.Q", kBool), L(L"T.ET", kTime),
              L(L"Q", kStructure)}},
        Case{"array bounds may name global constants",
             Project("",
                     "<configuration name=\"C\"><resource name=\"R\"><globalVars constant=\"true\">"
                     "<variable name=\"N\"><type><INT/></type><initialValue><simpleValue value=\"16#F\"/>"
                     "</initialValue></variable></globalVars><globalVars>" +
                         Var("A",
                             "<array><dimension lower=\"0\" upper=\"GVL.N\"/><baseType><BOOL/></baseType>"
                             "</array>") +
                         "</globalVars></resource></configuration>"),
             {L(L"N", kInt), L(L"A", kBool, {16})}}),
    [](const ::testing::TestParamInfo<Case>& test) { return "case" + std::to_string(test.index); });

TEST(PlcopenReader, ReadsListsAndPousKeptInAddDataOnce) {
    // As CODESYS writes: empty <pous/> and <configurations/>, everything under the application's data
    // block, and the global list again under another data block.
    const std::string gvl = "<globalVars name=\"GVL\">" + Var("Speed", "<INT/>", "rpm") + "</globalVars>";
    // Everything here sits under addData: the global list appears in the application resource and
    // again in a second data block. The expected list holds Speed once, followed by the program's
    // variable.
    const std::string file =
        "<project xmlns=\"http://www.plcopen.org/xml/tc6_0200\"><types><dataTypes/><pous/></types>"
        "<instances><configurations/></instances><addData><data name=\"http://www.3s-software.com/plcopenxml/"
        "application\"><resource name=\"App\">" +
        gvl +
        "<addData><data name=\"http://www.3s-software.com/plcopenxml/pou\"><pou name=\"MAIN\" "
        "pouType=\"program\">"
        "<interface><localVars>" +
        Var("x", "<BOOL/>") +
        "</localVars></interface></pou></data></addData></resource></data>"
        "<data name=\"http://www.3s-software.com/plcopenxml/mixedattrsvarlist\">" +
        gvl + "</data></addData></project>";
    const auto result = Read(file, ExportFormat::plcopen);
    ASSERT_TRUE(result.ok) << result.error;
    // The duplicate global list must not give a second Speed label.
    EXPECT_EQ(result.labels, (std::vector<Label>{L(L"Speed", kInt, {}, L"rpm"), L(L"MAIN.x", kBool)}));
}

// Each variable has documentation in three languages; the chosen text depends on the header and on
// the configured language.
TEST(PlcopenReader, DocumentationInTheFilesLanguageElseTheConfiguredElseTheFirst) {
    const std::string doc =
        "<variable name=\"V\"><type><BOOL/></type><documentation>"
        "<xhtml:p xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de-DE\">Ventil</xhtml:p>"
        "<xhtml:p xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en-US\">valve</xhtml:p>"
        "<xhtml:p xmlns:xhtml=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ko-KR\">"
        "\xEB\xB0\xB8\xEB\xB8\x8C</xhtml:p></documentation></variable>";
    // In row one, the header "ko" picks the ko-KR entry over the configured en-US. In row two,
    // "en-GB" picks the en-US entry over the configured de-DE. With no header, configured de-DE
    // picks its entry. Configured fr-FR matches nothing, so the first entry is used.
    const struct {
        std::string header;
        std::string configured;
        std::wstring comment;
    } cases[] = {
        {"<contentHeader name=\"p\" language=\"ko\"/>", "en-US", L"\uBC38\uBE0C"},
        {"<contentHeader name=\"p\" language=\"en-GB\"/>", "de-DE", L"valve"},
        {"<contentHeader name=\"p\"/>", "de-DE", L"Ventil"},
        {"<contentHeader name=\"p\"/>", "fr-FR", L"Ventil"},
    };
    // Each row reads one variable and expects exactly one label carrying the chosen comment.
    for (const auto& c : cases) {
        const auto result = Read(Project("", Resource(doc), c.header), ExportFormat::plcopen, c.configured);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.labels.size(), 1u);
        EXPECT_EQ(result.labels[0].comment, c.comment) << c.header << " " << c.configured;
    }
}

TEST(PlcopenReader, NamespacesAndEncodings) {
    // The name is UTF-8 and the comment has padding, CRLFs and tabs. Expected: outer whitespace
    // trimmed, CRLF turned into LF, and the inner tab kept.
    const std::string globals = Resource(Var("Temp\xC3\xA9", "<REAL/>", "  \r\n\tline one\r\n\tline two  "));
    const std::vector<Label> expected{L(L"Temp\u00e9", kReal, {}, L"line one\n\tline two")};
    // This variant uses the tc6_0200 namespace and no contentHeader, since "" is passed as header.
    const std::string tc6_0200 = Project("", globals, "", "http://www.plcopen.org/xml/tc6_0200");
    const std::string tc6_0201 = Project("", globals);
    std::string prefixed = tc6_0201;
    // Replaces the 15 characters of "<project xmlns=" with a prefixed root and its namespace
    // declaration.
    prefixed.replace(prefixed.find("<project xmlns="), 15, "<ppx:project xmlns:ppx=");
    // Replaces the 10 characters of the closing tag to match the prefixed root.
    prefixed.replace(prefixed.rfind("</project>"), 10, "</ppx:project>");
    // Four spellings of the same project must give the same single label: the older namespace, the
    // newer one, a UTF-8 byte-order mark, and a prefixed root.
    for (const std::string& file : {tc6_0200, tc6_0201, "\xEF\xBB\xBF" + tc6_0201, prefixed}) {
        const auto result = Read(file, ExportFormat::plcopen);
        ASSERT_TRUE(result.ok) << result.error << "\n" << file;
        EXPECT_EQ(result.labels, expected);
    }
    // UTF-16 with its byte-order mark, as some editors save.
    std::string utf16 = "\xFF\xFE";
    const std::string ascii = Project("", Resource(Var("T", "<INT/>", "x")));
    // Appends a zero after each ASCII byte, giving little-endian UTF-16 to match the FF FE mark.
    for (const char c : ascii) utf16.append({c, '\0'});
    // The declaration must agree with the bytes: the 10-byte UTF-16 "utf-8" becomes the 12-byte
    // "utf-16". Here "\000" is an octal zero followed by the next digit.
    utf16.replace(utf16.find(std::string("u\0t\0f\0-\0008\0", 10)), 10,
                  std::string("u\0t\0f\0-\0001\0006\0", 12));
    const auto wide = Read(utf16, ExportFormat::plcopen);
    ASSERT_TRUE(wide.ok) << wide.error;
    EXPECT_EQ(wide.labels, (std::vector<Label>{L(L"T", kInt, {}, L"x")}));
    // ISO-8859-1 as declared.
    std::string latin1 = Project("", Resource(Var("T", "<INT/>", "caf\xE9")));
    // Replaces the 5 characters "utf-8" in the declaration. The comment's single non-ASCII byte
    // must then be read under the declared encoding.
    latin1.replace(latin1.find("utf-8"), 5, "ISO-8859-1");
    const auto western = Read(latin1, ExportFormat::plcopen);
    ASSERT_TRUE(western.ok) << western.error;
    EXPECT_EQ(western.labels, (std::vector<Label>{L(L"T", kInt, {}, L"caf\u00e9")}));
    // Another namespace is not a PLCopen project.
    const auto other = Read(Project("", globals, "", "urn:other"), ExportFormat::plcopen);
    EXPECT_FALSE(other.ok);
    EXPECT_THAT(other.error, HasSubstr("PLCopen"));
}

// TwinCAT symbol files.

std::string Tpy(const std::string& dataTypes, const std::string& symbols) {
    // The root with DataTypes before Symbols, as the reader expects the symbol file.
    return "<PlcProjectInfo><DataTypes>" + dataTypes + "</DataTypes><Symbols>" + symbols +
           "</Symbols></PlcProjectInfo>";
}

std::string Symbol(const std::string& name, const std::string& type, const std::string& comment = "",
                   const std::string& extra = "") {
    // A symbol with decorated Name and Type elements and an optional Comment. extra goes before
    // the fixed IGroup, IOffset and BitSize elements.
    return "<Symbol><Name TaskPrio=\"1\">" + name + "</Name><Type Decoration=\"1\">" + type + "</Type>" +
           (comment.empty() ? "" : "<Comment>" + comment + "</Comment>") + extra +
           "<IGroup>16448</IGroup><IOffset>0</IOffset><BitSize>16</BitSize></Symbol>";
}

// ST_Point has an INT with a padded comment and a BYTE array over 0..3; ST_Line nests ST_Point.
// The array type's two ArrayInfo entries give 2 and 16 elements. The remaining types are an
// enumeration, TON marked by FbInfo with one SubItem, and T_Alias over UDINT.
const std::string kTpyTypes =
    "<DataType><Name>ST_Point</Name><BitSize>48</BitSize>"
    "<SubItem><Name>X</Name><Type>INT</Type><Comment>\n\t\t\t\tx axis\n\t\t\t</Comment></SubItem>"
    "<SubItem><Name>Tags</Name><Type>ARRAY [0..3] OF BYTE</Type></SubItem></DataType>"
    "<DataType><Name>ST_Line</Name><SubItem><Name>A</Name><Type>ST_Point</Type></SubItem></DataType>"
    "<DataType><Name>ARRAY [0..1, 0..15] OF BYTE</Name><Type>BYTE</Type>"
    "<ArrayInfo><LBound>0</LBound><Elements>2</Elements></ArrayInfo>"
    "<ArrayInfo><LBound>0</LBound><Elements>16</Elements></ArrayInfo></DataType>"
    "<DataType><Name>Tc2_System.E_Mode</Name><Type>INT</Type><EnumInfo><Text>a</Text><Enum>0</Enum></"
    "EnumInfo>"
    "</DataType><DataType><Name>TON</Name><FbInfo/><SubItem><Name>IN</Name><Type>BOOL</Type></SubItem>"
    "</DataType><DataType><Name>T_Alias</Name><Type>UDINT</Type></DataType>";

class TpyRules : public ::testing::TestWithParam<Case> {};

// Reads each case as a symbol file with no configured language and compares the full list.
TEST_P(TpyRules, Deliver) {
    const auto result = Read(GetParam().file, ExportFormat::tpy);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.labels, GetParam().labels);
}

// Names keep a leading dot, and comments are trimmed at both ends only. INT (2..100) resolves to
// INT. Arrays take their counts from the named array type ({2, 16}), the symbol's own ArrayInfo
// ({4}), or the text: [0..2] of [1..2] gives {3, 2}. An array of ST_Point gets {2} and no members.
// Nested structures expand depth first: MAIN.Line.A then its X and Tags.
INSTANTIATE_TEST_SUITE_P(
    Table, TpyRules,
    ::testing::Values(
        Case{"names as written, padded comments trimmed, CDATA comments",
             Tpy("", Symbol(".Anfang", "INT", "\n\t\t\t\tAA = Anfang\r\n\t\t\t\tzweite Zeile\n\t\t\t") +
                         Symbol("GVL.Speed", "LREAL", "<![CDATA[ rpm ]]>") + Symbol("MAIN.Run", "BOOL")),
             {L(L".Anfang", kInt, {}, L"AA = Anfang\n\t\t\t\tzweite Zeile"),
              L(L"GVL.Speed", kLreal, {}, L"rpm"), L(L"MAIN.Run", kBool)}},
        Case{"types: bit strings, strings with length, subranges, enumerations, aliases, pointers",
             Tpy(kTpyTypes, Symbol("a", "DWORD") + Symbol("b", "STRING(80)") + Symbol("c", "INT (2..100)") +
                                Symbol("d", "Tc2_System.E_Mode") + Symbol("e", "T_Alias") +
                                Symbol("f", "POINTER TO BYTE") + Symbol("g", "WSTRING(20)")),
             {L(L"a", kUdint), L(L"b", kString), L(L"c", kInt), L(L"d", kEnum), L(L"e", kUdint),
              L(L"f", kPointer), L(L"g", kString)}},
        Case{"arrays: ArrayInfo of the array type, of the symbol, or the declaration text",
             Tpy(kTpyTypes, Symbol("A", "ARRAY [0..1, 0..15] OF BYTE") +
                                Symbol("B", "ARRAY [1..4] OF INT", "",
                                       "<ArrayInfo><LBound>1</LBound><Elements>4</Elements></ArrayInfo>") +
                                Symbol("C", "ARRAY [0..2] OF ARRAY [1..2] OF STRING(10)") +
                                Symbol("D", "ARRAY [1..2] OF ST_Point")),
             {L(L"A", kUsint, {2, 16}), L(L"B", kInt, {4}), L(L"C", kString, {3, 2}),
              L(L"D", kStructure, {2})}},
        Case{"structures and function blocks expand their SubItems with comments",
             Tpy(kTpyTypes, Symbol("MAIN.Line", "ST_Line") + Symbol("MAIN.T", "TON")),
             {L(L"MAIN.Line", kStructure), L(L"MAIN.Line.A", kStructure),
              L(L"MAIN.Line.A.X", kInt, {}, L"x axis"), L(L"MAIN.Line.A.Tags", kUsint, {4}),
              L(L"MAIN.T", kStructure), L(L"MAIN.T.IN", kBool)}}),
    [](const ::testing::TestParamInfo<Case>& test) { return "case" + std::to_string(test.index); });

TEST(TpyReader, OneLineWithoutDeclarationAndWithIt) {
    // The comment holds UTF-8 bytes that must come back as the expected wide string.
    const std::string body = Tpy("", Symbol("GVL.x", "BOOL", "k\xC3\xBChl"));
    // The same body, bare and then behind an XML declaration and a comment with CRLFs, must give
    // the same label.
    for (const std::string& file :
         {body, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<!--made by a tool-->\r\n" +
                    body}) {
        const auto result = Read(file, ExportFormat::tpy);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.labels, (std::vector<Label>{L(L"GVL.x", kBool, {}, L"k\u00fchl")}));
    }
}

// What both readers refuse, as the Logix readers do.
TEST(IecReaders, RefuseWhatTheOtherReadersRefuse) {
    // Nested internal entities: the refusal must come from the document type declaration itself,
    // before any expansion.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE project [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><project>&b;</project>";
    // An external entity, which is also refused at the document type declaration.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE PlcProjectInfo [<!ENTITY x SYSTEM "
        "\"file:///etc/passwd\">]><PlcProjectInfo>&x;</PlcProjectInfo>";
    // Four dimensions, one more than the 3 the readers accept.
    const std::string fourDims = Project(
        "", Resource(Var("A",
                         "<array><dimension lower=\"0\" upper=\"1\"/><dimension lower=\"0\" upper=\"1\"/>"
                         "<dimension lower=\"0\" upper=\"1\"/><dimension lower=\"0\" upper=\"1\"/>"
                         "<baseType><INT/></baseType></array>")));
    // Other rows: a bound naming MAX, which is no known constant, cannot be counted. Bounds 5..1
    // give no element count. A project cut after types is not well-formed, and neither are 300000
    // '<' characters. A Symbols root lacks PlcProjectInfo, and blanks count as empty.
    const struct {
        ExportFormat format;
        std::string file;
        const char* says;
    } cases[] = {
        {ExportFormat::plcopen, bomb, "document type declaration"},
        {ExportFormat::tpy, external, "document type declaration"},
        {ExportFormat::plcopen, fourDims, "more than 3 dimensions"},
        {ExportFormat::tpy, Tpy("", Symbol("A", "ARRAY [0..1,0..1,0..1,0..1] OF INT")),
         "more than 3 dimensions"},
        {ExportFormat::plcopen,
         Project("", Resource(Var("A",
                                  "<array><dimension lower=\"0\" upper=\"MAX\"/>"
                                  "<baseType><INT/></baseType></array>"))),
         "cannot count"},
        {ExportFormat::tpy, Tpy("", Symbol("A", "ARRAY [5..1] OF INT")), "no element count"},
        {ExportFormat::plcopen, "<project xmlns=\"http://www.plcopen.org/xml/tc6_0201\"><types>",
         "well-formed"},
        {ExportFormat::tpy, "<Symbols/>", "PlcProjectInfo"},
        {ExportFormat::plcopen, std::string(300'000, '<'), "well-formed"},
        {ExportFormat::tpy, "   ", "empty"},
    };
    // Each refusal must fail, deliver no labels and name its reason.
    for (const auto& c : cases) {
        const auto result = Read(c.file, c.format);
        EXPECT_FALSE(result.ok) << c.file.substr(0, 200);
        EXPECT_TRUE(result.labels.empty());
        EXPECT_THAT(result.error, HasSubstr(c.says)) << c.file.substr(0, 200);
    }
}

TEST(IecReaders, TextLimitAndLabelLimitHold) {
    // A member's long comment copied into many instances is the text bomb the limit is for.
    std::string symbols;
    // 200 instances of one structure give 200 × 2 = 400 labels. Each copies a 20000-character
    // member comment, so 4,000,000 characters in all.
    for (int i = 0; i < 200; ++i) symbols += Symbol("S" + std::to_string(i), "ST_Big");
    const std::string file =
        Tpy("<DataType><Name>ST_Big</Name><SubItem><Name>M</Name><Type>INT</Type><Comment>" +
                std::string(20000, 'c') + "</Comment></SubItem></DataType>",
            symbols);
    ReadOptions options;
    // 4,000,000 characters exceed the 1,000,000 limit, so the read fails as too large.
    options.maxTextChars = 1'000'000;
    const auto refused = ReadTagExport(file, ExportFormat::tpy, options);
    EXPECT_FALSE(refused.ok);
    EXPECT_THAT(refused.error, HasSubstr("too large"));
    // Resets options so the text limit returns to its default and only the label limit of 100
    // applies; 400 labels exceed it.
    options = {};
    options.maxLabels = 100;
    const auto many = ReadTagExport(file, ExportFormat::tpy, options);
    EXPECT_FALSE(many.ok);
    EXPECT_THAT(many.error, HasSubstr("more than 100 labels"));
}

// Node contains a Node: N.Next gets a structure label but is not expanded again, so three labels
// result.
TEST(IecReaders, AStructureThatContainsItselfIsNotExpandedInsideItself) {
    const std::string types = "<dataTypes><dataType name=\"Node\"><baseType><struct>" +
                              Var("Next", "<derived name=\"Node\"/>") + Var("V", "<INT/>") +
                              "</struct></baseType></dataType></dataTypes>";
    const auto result =
        Read(Project(types, Resource(Var("N", "<derived name=\"Node\"/>"))), ExportFormat::plcopen);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.labels,
              (std::vector<Label>{L(L"N", kStructure), L(L"N.Next", kStructure), L(L"N.V", kInt)}));
}

std::string Fixture(const std::string& name) {
    // Reads a fixture from the source tree, so the test depends on SourceDir pointing at it.
    return testsupport::ReadFile(testsupport::SourceDir() / "tests/platform/labelservice/fixtures" / name);
}

TEST(IecFixtures, DeliverEveryVariableWithItsMembers) {
    // The PLCopen fixture is read with ko-KR configured, and its full label list is compared.
    const auto plcopen = Read(Fixture("small_plcopen.xml"), ExportFormat::plcopen, "ko-KR");
    ASSERT_TRUE(plcopen.ok) << plcopen.error;
    EXPECT_EQ(
        plcopen.labels,
        (std::vector<Label>{
            L(L"Counts", kDint, {10, 3}, L"pieces per shift"), L(L"Label", kString),
            L(L"Conveyor.Drive", kStructure, {}, L"main drive"),
            L(L"Conveyor.Drive.Speed", kReal, {}, L"speed in rpm"), L(L"Conveyor.Drive.Faults", kUint, {8}),
            L(L"Conveyor.Delay", kStructure), L(L"Conveyor.Delay.IN", kBool), L(L"Conveyor.Delay.PT", kTime),
            L(L"Conveyor.Delay.Q", kBool), L(L"Conveyor.Delay.ET", kTime), L(L"Conveyor.Lamp", kBool)}));
    const auto tpy = Read(Fixture("small.tpy"), ExportFormat::tpy);
    ASSERT_TRUE(tpy.ok) << tpy.error;
    EXPECT_EQ(tpy.labels,
              (std::vector<Label>{
                  L(L".Tank1", kStructure, {}, L"first tank"), L(L".Tank1.Level", kReal, {}, L"fill level"),
                  L(L".Tank1.Valves", kBool, {2}), L(L"MAIN.Grid", kInt, {2, 4}), L(L"MAIN.Text", kString)}));
}

TEST(DetectFormat, ByContentFirst) {
    const struct {
        const wchar_t* name;
        std::string bytes;
        ExportFormat format;
    } cases[] = {
        {L"plc.xml", "<?xml version='1.0'?>\n<project xmlns=\"http://www.plcopen.org/xml/tc6_0201\">",
         ExportFormat::plcopen},
        {L"export.L5X", "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- x --><ppx:project xmlns:ppx=\"x\">",
         ExportFormat::plcopen},
        {L"a.tpy", "<PlcProjectInfo><ProjectInfo>", ExportFormat::tpy},
        {L"symbols.txt", "<?xml version=\"1.0\"?>\r\n<!--TCatPlcCtrl-->\r\n<PlcProjectInfo>",
         ExportFormat::tpy},
        {L"a.xml", "<?xml version=\"1.0\"?><RSLogix5000Content>", ExportFormat::l5x},
        {L"b.tpy", "TCPROJECT", ExportFormat::tpy},
        {L"c.xml", "<other/>", ExportFormat::plcopen},
        {L"d.L5X", "<other/>", ExportFormat::l5x},
        {L"e.CSV", "<x/>", ExportFormat::csv},
        {L"f", "<x/>", ExportFormat::l5x},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectFormat(c.name, c.bytes), c.format) << c.bytes;
}

}  // namespace
}  // namespace labelservice
