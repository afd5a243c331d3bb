// The real PLCopen XML projects and TwinCAT symbol files of the corpus import through
// `tagctl import --json`, and every variable a plain reading of the file finds here is delivered
// with its name, type, dimensions and comment. The reading is deliberately simple: a walk over the
// document with pugixml. Skips when the corpus folder is absent.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>

#include "support/testsupport.h"

namespace {

using Json = nlohmann::json;

// What the file itself says of one variable. dataType 0 means the type name is not elementary.
// Dimensions run outermost first, and the comment is trimmed.
struct Expected {
    int dataType = 0;
    std::vector<int> dimensions;
    std::string comment;
};

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Drops a namespace prefix up to the last colon, so "ppx:body" gives "body". A name with no colon
// is returned whole.
std::string Local(const char* name) {
    const std::string whole(name);
    const auto colon = whole.rfind(':');
    return colon == std::string::npos ? whole : whole.substr(colon + 1);
}

// CR and CR LF both become LF first. Spaces, tabs and LFs are then cut from both ends, so "\r\n
// a\r\nb \r" becomes "a\nb". Text that is all blank returns empty.
std::string Trimmed(std::string text) {
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lf += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lf += text[i];
        }
    }
    const auto first = lf.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    return lf.substr(first, lf.find_last_not_of(" \t\n") - first + 1);
}

// Elementary IEC types onto the documented codes.
int ElementaryCode(const std::string& upper) {
    // Several names share one code, for example BYTE and USINT both map to 161.
    static const std::map<std::string, int> codes = {
        {"BOOL", 34},    {"BIT", 34},      {"INT", 150},   {"DINT", 151},        {"REAL", 152},
        {"STRING", 512}, {"WSTRING", 512}, {"SINT", 160},  {"USINT", 161},       {"BYTE", 161},
        {"UINT", 162},   {"WORD", 162},    {"UDINT", 163}, {"DWORD", 163},       {"LINT", 164},
        {"ULINT", 165},  {"LWORD", 165},   {"LREAL", 166}, {"TIME", 167},        {"LTIME", 167},
        {"DATE", 167},   {"TOD", 167},     {"DT", 167},    {"TIME_OF_DAY", 167}, {"DATE_AND_TIME", 167}};
    const auto found = codes.find(upper);
    // 0 tells the callers that the name is not an elementary type.
    return found == codes.end() ? 0 : found->second;
}

// PLCopen: every element in document order, without the POU bodies.
void EachElement(pugi::xml_node node, const std::function<void(pugi::xml_node)>& visit) {
    for (const auto child : node.children()) {
        // Non-element nodes and whole body subtrees are skipped. Every other element is visited
        // before its children.
        if (child.type() != pugi::node_element || Local(child.name()) == "body") continue;
        visit(child);
        EachElement(child, visit);
    }
}

// Returns the first element child with this local name, or pugixml's empty node. Calls on the
// empty node return empty values, so chained lookups stay harmless.
pugi::xml_node Child(pugi::xml_node node, const std::string& local) {
    for (const auto child : node.children()) {
        if (child.type() == pugi::node_element && Local(child.name()) == local) return child;
    }
    return {};
}

// Joins text and CDATA in document order, through nested elements such as formatted documentation.
std::string AllText(pugi::xml_node node) {
    std::string text;
    for (const auto child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
        if (child.type() == pugi::node_element) text += AllText(child);
    }
    return text;
}

// Declared data types keyed by upper-case name. Only the first declaration of a name is kept.
struct PlcopenReading {
    std::map<std::string, pugi::xml_node> dataTypes;  // by upper-case name
    std::set<std::string> functionBlocks;

    // The first element child of the holder is the type element. An empty holder gives an empty
    // kind and code 0.
    Expected TypeOf(pugi::xml_node holder) const {
        pugi::xml_node type;
        for (const auto child : holder.children()) {
            if (child.type() == pugi::node_element) {
                type = child;
                break;
            }
        }
        const std::string kind = Local(type.name());
        Expected expected;
        if (kind == "array") {
            for (const auto dimension : type.children()) {
                if (Local(dimension.name()) != "dimension") continue;
                // Each dimension counts upper − lower + 1, so lower 0 and upper 9 give 10.
                expected.dimensions.push_back(dimension.attribute("upper").as_int() -
                                              dimension.attribute("lower").as_int() + 1);
            }
            const Expected base = TypeOf(Child(type, "baseType"));
            expected.dataType = base.dataType;
            // The base type's own dimensions follow, so an array [1..3] of an array [0..4] gives
            // {3, 5}.
            expected.dimensions.insert(expected.dimensions.end(), base.dimensions.begin(),
                                       base.dimensions.end());
        } else if (kind == "derived") {
            // An undeclared dotted name falls back to the part after its last dot, so "LIB.MYTYPE"
            // is looked up as "MYTYPE".
            std::string name = Upper(type.attribute("name").value());
            if (!dataTypes.contains(name) && name.find('.') != std::string::npos)
                name = name.substr(name.rfind('.') + 1);
            const auto found = dataTypes.find(name);
            if (found == dataTypes.end()) {
                // A derived name that no dataType declares is elementary if the table knows it,
                // and otherwise counts as a structure (768).
                expected.dataType = ElementaryCode(name) != 0 ? ElementaryCode(name) : 768;
            } else {
                const auto base = Child(found->second, "baseType");
                const std::string baseKind = Local(Child(found->second, "baseType").first_child().name());
                // A declared struct gives 768 and an enum gives 168. Any other declared type
                // resolves through its baseType, so an alias of an array keeps the dimensions.
                expected = baseKind == "struct" ? Expected{768, {}, ""}
                           : baseKind == "enum" ? Expected{168, {}, ""}
                                                : TypeOf(base);
            }
        } else if (kind == "subrangeSigned" || kind == "subrangeUnsigned") {
            // A subrange takes the type and dimensions of its base.
            expected = TypeOf(Child(type, "baseType"));
        } else if (kind == "pointer") {
            expected.dataType = 169;
        } else {
            // An elementary type is the element's own name, so <DINT/> gives 151. Unknown names
            // give 0.
            expected.dataType = ElementaryCode(Upper(kind));
        }
        return expected;
    }
};

// name → what the file says of it, for every variable a panel reaches.
std::map<std::string, Expected> ReadPlcopen(const std::filesystem::path& path, std::size_t& count) {
    pugi::xml_document document;
    // EXPECT_TRUE records a failed load but lets the reading go on with an empty document.
    EXPECT_TRUE(document.load_file(path.c_str()));
    PlcopenReading reading;
    // The first pass collects every dataType, so the later pass can resolve derived names declared
    // anywhere in the file.
    EachElement(document, [&](pugi::xml_node node) {
        if (Local(node.name()) == "dataType")
            reading.dataTypes.emplace(Upper(node.attribute("name").value()), node);
    });
    std::map<std::string, Expected> variables;
    const auto add = [&](pugi::xml_node variable, const std::string& name) {
        // The first entry for a name wins.
        if (variables.contains(name)) return;
        Expected expected = reading.TypeOf(Child(variable, "type"));
        expected.comment = Trimmed(AllText(Child(variable, "documentation")));
        variables.emplace(name, expected);
    };
    std::vector<std::pair<std::string, pugi::xml_node>> programVariables;
    EachElement(document, [&](pugi::xml_node node) {
        const std::string name = Local(node.name());
        const std::string parent = Local(node.parent().name());
        // Only global variables declared directly under a configuration or a resource are read.
        if (name == "globalVars" && (parent == "configuration" || parent == "resource")) {
            for (const auto variable : node.children()) {
                if (Local(variable.name()) == "variable") add(variable, variable.attribute("name").value());
            }
        }
        if (name == "pou" && std::string(node.attribute("pouType").value()) == "program") {
            for (const auto list : Child(node, "interface").children()) {
                const std::string kind = Local(list.name());
                // Only local, input and output variables of program POUs are read, each named
                // "Program.Variable". Other variable lists are skipped.
                if (kind != "localVars" && kind != "inputVars" && kind != "outputVars") continue;
                for (const auto variable : list.children()) {
                    if (Local(variable.name()) != "variable") continue;
                    programVariables.emplace_back(std::string(node.attribute("name").value()) + "." +
                                                      variable.attribute("name").value(),
                                                  variable);
                }
            }
        }
    });
    // Program variables are added after every global, so a global with the same name is the one
    // kept.
    for (const auto& [name, variable] : programVariables) add(variable, name);
    // The count is the number of distinct names read.
    count = variables.size();
    return variables;
}

// TwinCAT: one entry per <Symbol>.
std::map<std::string, Expected> ReadTpy(const std::filesystem::path& path, std::size_t& count) {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path.c_str()));
    const auto root = document.child("PlcProjectInfo");
    std::map<std::string, pugi::xml_node> dataTypes;
    for (const auto type : root.child("DataTypes").children("DataType"))
        dataTypes.emplace(Upper(Trimmed(type.child_value("Name"))), type);
    std::map<std::string, Expected> symbols;
    count = 0;
    // Every Symbol element is counted, even one whose name was already taken and is dropped by
    // emplace.
    for (const auto symbol : root.child("Symbols").children("Symbol")) {
        ++count;
        std::string type = Trimmed(symbol.child_value("Type"));
        Expected expected;
        if (type.starts_with("ARRAY")) {
            // Only the first bracket pair is read. "ARRAY [0..9,1..2] OF INT" gives ranges
            // "0..9,1..2", dimensions {10, 2} and element type "INT".
            std::string ranges = type.substr(type.find('[') + 1, type.find(']') - type.find('[') - 1);
            std::stringstream in(ranges);
            for (std::string range; std::getline(in, range, ',');) {
                const auto dots = range.find("..");
                expected.dimensions.push_back(std::stoi(range.substr(dots + 2)) -
                                              std::stoi(range.substr(0, dots)) + 1);
            }
            type = type.substr(type.rfind(" OF ") + 4);
        }
        // The type is cut at the first '(' or space, so "STRING(80)" gives STRING and code 512.
        type = Upper(type.substr(0, type.find_first_of("( ")));
        expected.dataType = ElementaryCode(type);
        if (expected.dataType == 0) {
            const auto found = dataTypes.find(type);
            // A name that is not elementary is an enum (168) if its declaration has EnumInfo.
            // Otherwise it counts as a structure (768).
            expected.dataType = found != dataTypes.end() && found->second.child("EnumInfo") ? 168 : 768;
            // A declaration with a Type child but no enum info, subitems or function block info is
            // an alias, and takes the code of that type. An alias whose target is not elementary
            // gets code 0.
            if (found != dataTypes.end() && !found->second.child("EnumInfo") &&
                !found->second.child("SubItem") && !found->second.child("FbInfo") &&
                found->second.child("Type"))
                expected.dataType = ElementaryCode(Upper(Trimmed(found->second.child_value("Type"))));
        }
        expected.comment = Trimmed(AllText(symbol.child("Comment")));
        // The symbol name is trimmed but not upper-cased, because it is matched against delivered
        // names as they are.
        symbols.emplace(Trimmed(symbol.child_value("Name")), expected);
    }
    return symbols;
}

struct CorpusFile {
    const char* path;
    // Compared with what the reader counts, so a change in the reading shows up as a count
    // mismatch.
    std::size_t variables;  // as the corpus notes count them
};

class IecCorpusTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(IecCorpusTest, DeliversEveryVariableAsTheFileDeclaresIt) {
    const auto dir = testsupport::RealworldDir();
    // With no corpus folder the test skips instead of failing.
    if (dir.empty() || !std::filesystem::exists(dir)) GTEST_SKIP() << "the real-world corpus is absent";
    const auto path = dir / GetParam().path;
    const auto run = testsupport::RunProgram("tagctl", {"import", "--json", path.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json tags = Json::parse(run.out).at("tags");
    std::map<std::string, const Json*> delivered;
    // Duplicate delivered names collapse in the map, which the size check right after detects.
    for (const auto& tag : tags) delivered.emplace(tag.at("name").get<std::string>(), &tag);
    EXPECT_EQ(delivered.size(), tags.size()) << "a name delivered twice";

    std::size_t count = 0;
    // The reader is chosen by extension: .tpy files get the symbol reader, and everything else is
    // read as PLCopen XML.
    const bool tpy = path.extension() == ".tpy";
    const auto variables = tpy ? ReadTpy(path, count) : ReadPlcopen(path, count);
    EXPECT_EQ(count, GetParam().variables);
    for (const auto& [name, expected] : variables) {
        const auto found = delivered.find(name);
        // Every variable the reader finds must be delivered under exactly that name, with the same
        // data type, dimensions and comment.
        ASSERT_NE(found, delivered.end()) << name;
        const Json& tag = *found->second;
        EXPECT_EQ(tag.at("dataType"), expected.dataType) << name;
        EXPECT_EQ(tag.at("dimensions").get<std::vector<int>>(), expected.dimensions) << name;
        EXPECT_EQ(tag.at("comment"), expected.comment) << name;
    }
    // Whatever else is delivered is a member of a delivered scalar structure.
    for (const auto& [name, tag] : delivered) {
        if (variables.contains(name)) continue;
        // An extra name must contain a dot, and the part before its last dot must also be
        // delivered as a structure (768) with no dimensions. A nested member passes when each
        // level up is delivered, because every extra owner is checked in its own turn.
        const auto dot = name.rfind('.');
        ASSERT_NE(dot, std::string::npos) << name;
        const auto owner = delivered.find(name.substr(0, dot));
        ASSERT_NE(owner, delivered.end()) << name;
        EXPECT_EQ(owner->second->at("dataType"), 768) << name;
        EXPECT_TRUE(owner->second->at("dimensions").empty()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Realworld, IecCorpusTest,
    ::testing::Values(CorpusFile{"plcopen/MichielVanwelsenaere__HomeAutomation.CoDeSys3__PLCopen.xml", 107},
                      CorpusFile{"plcopen/VerifAPS__verifaps-lib__PLCOpenXML_Scenario_15.xml", 81},
                      CorpusFile{"plcopen/Thewbi__OpenPLC_Editor_TestProject__plc.xml", 18},
                      CorpusFile{"plcopen/PonomarevDA__oven_control__plc.xml", 35},
                      CorpusFile{"plcopen/SaxatileStoner__SFWE511-SemesterProject__plc.xml", 102},
                      CorpusFile{"plcopen/gastonfeng__kt1260_orig__plc.xml", 16},
                      CorpusFile{"plcopen/idaholab__SPEMMCRA__plc.xml", 3},
                      CorpusFile{"plcopen/AandIF__e-COCKPIT_python_scripting__plc.xml", 1},
                      CorpusFile{"plcopen/godardhi0__dancinglights__plc.xml", 23},
                      CorpusFile{"plcopen/zibiax__PR009G__plc.xml", 0},
                      CorpusFile{"plcopen/appliedrelevance__LLF_Driver__plc.xml", 35},
                      CorpusFile{"plcopen/MatiasAFernandez__Laboratorio-N-2---OpenPLC__plc.xml", 15},
                      CorpusFile{"tpy/EuropeanSpallationSource__epics-twincat-ads__MCAG_PLC_Project.tpy",
                                 247},
                      CorpusFile{"tpy/zonfacter__SmartHome_py__TwinCAT_Project.tpy", 676},
                      CorpusFile{"tpy/iobroker-community-adapters__ioBroker.beckhoff__projectData.tpy", 198},
                      CorpusFile{"tpy/iobroker-community-adapters__ioBroker.beckhoff__projectData1.tpy", 14},
                      CorpusFile{"tpy/dkleber89__ioBroker.beckhoff-automation__plcStructure.tpy", 405}),
    [](const ::testing::TestParamInfo<CorpusFile>& test) {
        // gtest parameter names allow only letters, digits and underscores, so every other
        // character becomes '_'. "plc.xml" becomes "plc_xml".
        std::string name = std::filesystem::path(test.param.path).filename().string();
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
