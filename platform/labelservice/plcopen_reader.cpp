// PLCopen XML (IEC 61131-10, namespaces tc6_0200 and tc6_0201) projects: data types, POUs and
// configurations with their resources. What a panel reaches by name are the global variables of
// configurations and resources and the variables of programs; function and function block locals are
// not symbols of their own. Some editors keep every POU and global list inside <addData> blocks, so the
// whole document is searched, except the bodies (whose LD/FBD <variable> elements are operands).

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/labelservice/iec_types.h"
#include "platform/labelservice/label_builder.h"
#include "platform/labelservice/readers.h"
#include "platform/labelservice/xml_bounds.h"

namespace labelservice {
namespace {

constexpr int kMaxTypeNesting = 8;  // arrays of arrays of ... in one declaration

bool Is(pugi::xml_node node, std::string_view localName) {
    return node.type() == pugi::node_element && LocalName(node.name()) == localName;
}

pugi::xml_node Child(pugi::xml_node node, std::string_view localName) {
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (Is(child, localName)) return child;
    }
    return {};
}

pugi::xml_node FirstElement(pugi::xml_node node) {
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return child;
    }
    return {};
}

// The text under a node, in document order (CDATA and text alike). Walked without recursion: a
// damaged file may nest elements deeply.
void AppendText(pugi::xml_node top, std::string& text) {
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != top && !node.next_sibling()) node = node.parent();
        node = node && node != top ? node.next_sibling() : pugi::xml_node();
    }
}

bool SameLanguage(std::string_view lang, std::string_view wanted, bool primaryOnly) {
    if (!primaryOnly) return EqualsNoCase(lang, wanted);
    return EqualsNoCase(lang.substr(0, lang.find('-')), wanted.substr(0, wanted.find('-')));
}

// Whether the root names the PLCopen namespace for its own prefix (or without one).
bool InPlcopenNamespace(pugi::xml_node root) {
    const std::string_view name = root.name();
    const auto colon = name.rfind(':');
    const std::string wanted = colon == std::string_view::npos
                                   ? std::string("xmlns")
                                   : "xmlns:" + std::string(name.substr(0, colon));
    const std::string_view uri = root.attribute(wanted.c_str()).value();
    return uri.find("plcopen.org/xml/tc6") != std::string_view::npos;
}

// The names delivered so far, compared without regard to case: open addressing over the declarations'
// scope hashes, since a set of name copies took longer than the rest of the reading.
class DeliveredNames {
public:
    explicit DeliveredNames(const std::vector<TagDeclaration>& tags) : tags_(tags) {}

    // Whether a declaration of that name (and hash) is among the tags already.
    bool Contains(std::uint64_t hash, std::string_view name) const {
        if (slots_.empty()) return false;
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = slots_[at];
            if (slot.index == kFree) return false;
            if (slot.hash == High(hash) && EqualsNoCase(tags_[slot.index].name, name)) return true;
        }
    }

    // Records the last of the tags.
    void AddLast() {
        if (2 * (tags_.size() + 1) > slots_.size()) Grow();
        Place(static_cast<std::uint32_t>(tags_.size() - 1));
    }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    struct Slot {
        std::uint32_t index = kFree;
        std::uint32_t hash = 0;  // the high half of the scope hash: most probes read no name
    };

    static std::uint32_t High(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    std::size_t Mask() const { return slots_.size() - 1; }

    void Place(std::uint32_t index) {
        const std::uint64_t hash = tags_[index].scopeHash;
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            if (slots_[at].index == kFree) {
                slots_[at] = {index, High(hash)};
                return;
            }
        }
    }

    void Grow() {
        slots_.assign(std::max<std::size_t>(64, 4 * slots_.size()), Slot{});
        for (std::uint32_t i = 0; i + 1 < tags_.size(); ++i) Place(i);
    }

    const std::vector<TagDeclaration>& tags_;
    std::vector<Slot> slots_;
};

class PlcopenFile {
public:
    PlcopenFile(pugi::xml_node project, const ReadOptions& options) : project_(project), options_(options) {
        fileLanguage_ = Child(project, "contentHeader").attribute("language").value();
    }

    bool Collect(std::string& error) {
        Walk();
        // Types after the walk: their array bounds may name constants declared further on.
        for (const auto dataType : dataTypes_) AddDataType(dataType);
        for (const auto pou : functionBlocks_) AddFunctionBlock(pou);
        tags_.reserve(std::min(CountVariables(), options_.maxLabels));
        for (const auto list : globalLists_) {
            for (auto variable = list.first_child(); variable; variable = variable.next_sibling()) {
                if (!Is(variable, "variable")) continue;
                const std::string_view name = variable.attribute("name").value();
                if (!AddVariable(variable, name, error)) return false;
            }
        }
        for (const auto pou : programs_) {
            const std::string_view program = pou.attribute("name").value();
            for (auto list = Child(pou, "interface").first_child(); list; list = list.next_sibling()) {
                if (!Is(list, "localVars") && !Is(list, "inputVars") && !Is(list, "outputVars")) continue;
                for (auto variable = list.first_child(); variable; variable = variable.next_sibling()) {
                    if (!Is(variable, "variable")) continue;
                    std::string name(program);
                    name.append(1, '.').append(variable.attribute("name").value());
                    if (!AddVariable(variable, texts_.Keep(std::move(name)), error)) return false;
                }
            }
        }
        return true;
    }

    bool Build(ReadResult& result) {
        const TypeCatalog catalog = types_.Catalog();
        return BuildLabels(tags_, catalog, options_, result.labels, result.error);
    }

private:
    // One pass over the document: type definitions, function blocks, programs and global lists, and
    // the integer constants that array bounds may name.
    void Walk() {
        std::unordered_set<std::string> pouNames;
        pugi::xml_node node = project_.first_child();
        while (node) {
            bool descend = node.type() == pugi::node_element;
            if (descend) {
                const std::string_view name = LocalName(node.name());
                if (name == "dataType") {
                    dataTypes_.push_back(node);
                    descend = false;
                } else if (name == "pou") {
                    // A POU declared twice (an editor's second copy) is read once.
                    if (pouNames.insert(UpperAscii(node.attribute("name").value())).second) {
                        const std::string_view kind = node.attribute("pouType").value();
                        if (kind == "program") programs_.push_back(node);
                        if (kind == "functionBlock") functionBlocks_.push_back(node);
                    }
                    descend = false;
                } else if (name == "globalVars") {
                    if (IsGlobalList(node)) {
                        globalLists_.push_back(node);
                        if (std::strcmp(node.attribute("constant").value(), "true") == 0) AddConstants(node);
                    }
                    descend = false;
                } else if (name == "body" || name == "documentation" || name == "fileHeader" ||
                           name == "coordinateInfo") {
                    descend = false;
                }
            }
            if (descend && node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && node != project_ && !node.next_sibling()) node = node.parent();
            node = node && node != project_ ? node.next_sibling() : pugi::xml_node();
        }
    }

    // The variables of the global lists and programs, as room for their declarations.
    std::size_t CountVariables() const {
        std::size_t count = 0;
        const auto countIn = [&count](pugi::xml_node list) {
            for (auto variable = list.first_child(); variable; variable = variable.next_sibling()) ++count;
        };
        for (const auto list : globalLists_) countIn(list);
        for (const auto pou : programs_) {
            for (auto list = Child(pou, "interface").first_child(); list; list = list.next_sibling())
                countIn(list);
        }
        return count;
    }

    // Global lists of a configuration or a resource, or a project's own global list kept in <addData>
    // (not the second copies some editors add there under other data names).
    static bool IsGlobalList(pugi::xml_node list) {
        const auto parent = list.parent();
        if (Is(parent, "configuration") || Is(parent, "resource")) return true;
        if (!Is(parent, "data")) return false;
        const std::string_view data = parent.attribute("name").value();
        return data.size() >= 11 && EqualsNoCase(data.substr(data.size() - 11), "/globalvars");
    }

    void AddConstants(pugi::xml_node list) {
        for (auto variable = list.first_child(); variable; variable = variable.next_sibling()) {
            if (!Is(variable, "variable")) continue;
            const auto value = Child(Child(variable, "initialValue"), "simpleValue").attribute("value");
            std::int64_t number = 0;
            if (value && IecBound(value.value(), {}, number))
                constants_.try_emplace(UpperAscii(variable.attribute("name").value()), number);
        }
    }

    // A <type> or <baseType> element's type. False with error set when an array cannot be counted.
    bool TypeOf(pugi::xml_node holder, IecTypeRef& type, std::string& error, int depth = 0) {
        const auto element = FirstElement(holder);
        if (!element) {
            type.name.clear();
            return true;
        }
        if (depth >= kMaxTypeNesting) {
            error = "types nested more than " + std::to_string(kMaxTypeNesting) + " deep";
            return false;
        }
        const std::string_view kind = LocalName(element.name());
        if (kind == "derived") {
            type.name = element.attribute("name").value();
        } else if (kind == "array") {
            std::vector<std::int32_t> dimensions;
            for (auto dimension = element.first_child(); dimension; dimension = dimension.next_sibling()) {
                if (!Is(dimension, "dimension")) continue;
                std::int32_t count = 0;
                if (!IecElementCount(dimension.attribute("lower").value(),
                                     dimension.attribute("upper").value(), constants_, count, error))
                    return false;
                dimensions.push_back(count);
            }
            IecTypeRef base;
            if (!TypeOf(Child(element, "baseType"), base, error, depth + 1)) return false;
            dimensions.insert(dimensions.end(), base.dimensions.begin(), base.dimensions.end());
            type = {std::move(base.name), std::move(dimensions)};
            return true;
        } else if (kind == "subrangeSigned" || kind == "subrangeUnsigned") {
            return TypeOf(Child(element, "baseType"), type, error, depth + 1);
        } else if (kind == "enum") {
            type.name = kEnumTypeName;
        } else if (kind == "pointer" || kind == "reference") {
            type.name = kPointerTypeName;
        } else if (kind == "struct") {
            // A structure declared in place: a type without a name of its own.
            IecDerivedType structure = Structure(element);
            structure.name = "#STRUCT" + std::to_string(++anonymous_);
            type.name = structure.name;
            types_.Add(std::move(structure));
        } else {
            type.name = UpperAscii(kind);  // elementary: <INT/>, <string length="80"/>, <wstring/>
        }
        type.dimensions.clear();
        return true;
    }

    IecMember Member(pugi::xml_node variable) {
        IecMember member;
        member.name = variable.attribute("name").value();
        std::string ignored;
        member.valid = TypeOf(Child(variable, "type"), member.type, ignored);
        member.description = std::string(Documentation(variable));
        return member;
    }

    IecDerivedType Structure(pugi::xml_node structElement) {
        IecDerivedType structure;
        structure.kind = IecDerivedType::structure;
        for (auto variable = structElement.first_child(); variable; variable = variable.next_sibling()) {
            if (Is(variable, "variable")) structure.members.push_back(Member(variable));
        }
        return structure;
    }

    void AddDataType(pugi::xml_node dataType) {
        const auto base = Child(dataType, "baseType");
        const auto element = FirstElement(base);
        IecDerivedType type;
        if (Is(element, "struct")) {
            type = Structure(element);
        } else if (Is(element, "enum")) {
            type.kind = IecDerivedType::enumeration;
        } else {
            // An alias, array or subrange; one whose bounds cannot be counted stands for an unknown type.
            std::string ignored;
            if (!TypeOf(base, type.base, ignored)) type.base = {};
        }
        type.name = dataType.attribute("name").value();
        types_.Add(std::move(type));
    }

    // A function block instance is a structure of the block's inputs and outputs; its locals are the
    // block's own.
    void AddFunctionBlock(pugi::xml_node pou) {
        IecDerivedType type;
        type.kind = IecDerivedType::structure;
        type.name = pou.attribute("name").value();
        for (auto list = Child(pou, "interface").first_child(); list; list = list.next_sibling()) {
            if (!Is(list, "inputVars") && !Is(list, "outputVars")) continue;
            for (auto variable = list.first_child(); variable; variable = variable.next_sibling()) {
                if (Is(variable, "variable")) type.members.push_back(Member(variable));
            }
        }
        types_.Add(std::move(type));
    }

    bool AddVariable(pugi::xml_node variable, std::string_view name, std::string& error) {
        if (name.empty() || name.back() == '.') {
            error = "a variable without a name";
            return false;
        }
        // A global list repeated elsewhere in the file declares the same names again.
        const std::uint64_t hash = ScopeHash({}, name);
        if (delivered_.Contains(hash, name)) return true;
        IecTypeRef declared;
        if (!TypeOf(Child(variable, "type"), declared, error)) {
            error = "variable " + std::string(name) + ": " + error;
            return false;
        }
        IecTypeRef type = types_.Resolve(declared);
        if (type.dimensions.size() > kMaxDimensions) {
            error = "variable " + std::string(name) + ": more than " + std::to_string(kMaxDimensions) +
                    " dimensions";
            return false;
        }
        TagDeclaration tag;
        tag.SetScope({}, name);
        tag.typeName = texts_.Keep(std::move(type.name));
        tag.dimensions = std::move(type.dimensions);
        tag.description = Documentation(variable);
        if (!RoomForDeclaration(tags_.size(), options_, error)) return false;
        tags_.push_back(std::move(tag));
        delivered_.AddLast();
        return true;
    }

    // The text of an element's <documentation>: of its part in the file's language (xml:lang) where
    // several languages are given, else the configured language, else the first part.
    std::string_view Documentation(pugi::xml_node owner) {
        const auto documentation = Child(owner, "documentation");
        if (!documentation) return {};
        pugi::xml_node chosen;
        bool localized = false;
        for (const std::string_view wanted :
             {std::string_view(fileLanguage_), std::string_view(options_.language)}) {
            for (const bool primaryOnly : {false, true}) {
                for (auto part = documentation.first_child(); part && !chosen; part = part.next_sibling()) {
                    const std::string_view lang = part.attribute("xml:lang").value();
                    if (lang.empty()) continue;
                    localized = true;
                    if (!wanted.empty() && SameLanguage(lang, wanted, primaryOnly)) chosen = part;
                }
            }
        }
        if (!chosen && localized) {
            for (auto part = documentation.first_child(); part && !chosen; part = part.next_sibling()) {
                if (part.attribute("xml:lang")) chosen = part;
            }
        }
        std::string text;
        AppendText(chosen ? chosen : documentation, text);
        return texts_.Keep(IecCommentText(text));
    }

    pugi::xml_node project_;
    const ReadOptions& options_;
    std::string fileLanguage_;
    IecTypes types_;
    IecConstants constants_;
    int anonymous_ = 0;
    std::vector<pugi::xml_node> dataTypes_;
    std::vector<pugi::xml_node> programs_;
    std::vector<pugi::xml_node> functionBlocks_;
    std::vector<pugi::xml_node> globalLists_;
    std::vector<TagDeclaration> tags_;
    DeliveredNames delivered_{tags_};
    DeclarationTexts texts_;
};

ReadResult ReadDocument(const pugi::xml_document& document, const ReadOptions& options) {
    ReadResult result;
    const auto root = document.document_element();
    if (LocalName(root.name()) != "project" || !InPlcopenNamespace(root)) {
        result.error =
            "not a PLCopen XML project: the root element is not a project of the PLCopen namespace";
        return result;
    }
    PlcopenFile file(root, options);
    result.ok = file.Collect(result.error) && file.Build(result);
    if (!result.ok) result.labels.clear();
    return result;
}

}  // namespace

ReadResult ReadPlcopen(std::string_view bytes, const ReadOptions& options) {
    return ReadXmlExport(bytes, options, ReadDocument);
}

ReadResult ReadPlcopenInPlace(std::span<char> bytes, const ReadOptions& options) {
    return ReadXmlExportInPlace(bytes, options, ReadDocument);
}

}  // namespace labelservice
