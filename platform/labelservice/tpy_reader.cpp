// TwinCAT symbol files (.tpy, root <PlcProjectInfo>): <DataTypes> with the types the symbols use and
// <Symbols> with one <Symbol> per variable a client reaches over ADS, named as the client names it
// ("MAIN.Speed", "GVL.Count"; older files start global names with a dot). Symbols are delivered as
// written, in file order.

#include <algorithm>
#include <unordered_map>

#include "platform/labelservice/iec_types.h"
#include "platform/labelservice/label_builder.h"
#include "platform/labelservice/readers.h"
#include "platform/labelservice/xml_bounds.h"
#include "platform/text/ascii.h"

namespace labelservice {
namespace {

// The text of an element: its text and CDATA pieces together.
std::string ElementText(pugi::xml_node element) {
    std::string text;
    for (auto child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::string_view TrimmedValue(pugi::xml_node element) {
    return text::Trim(element.text().get(), " \t\r\n");
}

class TpyFile {
public:
    TpyFile(pugi::xml_node root, const ReadOptions& options) : root_(root), options_(options) {}

    bool Collect(std::string& error) {
        for (const auto dataType : root_.child("DataTypes").children("DataType")) AddDataType(dataType);
        const auto symbols = root_.child("Symbols");
        std::size_t count = 0;
        for (auto symbol = symbols.first_child(); symbol; symbol = symbol.next_sibling()) ++count;
        tags_.reserve(std::min(count, options_.maxLabels));
        for (const auto symbol : symbols.children("Symbol")) {
            if (!AddSymbol(symbol, error)) return false;
        }
        return true;
    }

    bool Build(ReadResult& result) {
        const TypeCatalog catalog = types_.Catalog();
        return BuildLabels(tags_, catalog, options_, result.labels, result.error);
    }

private:
    // The type of a symbol or member: its <ArrayInfo> dimensions around the element type when it has
    // them, else the file's type of that name ("ARRAY [0..9] OF INT" is one too), else the text read as
    // a declaration.
    bool TypeOf(pugi::xml_node holder, IecTypeRef& type, std::string& error) const {
        const std::string_view text = TrimmedValue(holder.child("Type"));
        if (holder.child("ArrayInfo")) {
            type = {};
            for (const auto info : holder.children("ArrayInfo")) {
                std::int32_t count = 0;
                if (!Count(info, count, error)) return false;
                type.dimensions.push_back(count);
            }
            // The element type follows the last OF of "ARRAY [...] OF T".
            std::string_view element = text;
            if (StartsWithNoCase(element, "ARRAY")) {
                const auto of = element.rfind(" OF ");
                if (of != std::string_view::npos) element.remove_prefix(of + 4);
            }
            IecTypeRef inner;
            if (!ParseIecTypeText(element, {}, inner, error)) return false;
            type.name = std::move(inner.name);
            return true;
        }
        if (types_.Contains(text)) {
            type = {std::string(text), {}};
            return true;
        }
        return ParseIecTypeText(text, {}, type, error);
    }

    // An <ArrayInfo>'s element count: <Elements>, else from <LBound> and <UBound>.
    static bool Count(pugi::xml_node info, std::int32_t& count, std::string& error) {
        const std::string_view elements = TrimmedValue(info.child("Elements"));
        if (!elements.empty()) {
            std::int64_t value = 0;
            if (IecBound(elements, {}, value) && value > 0 && value <= 0x7FFFFFFF) {
                count = static_cast<std::int32_t>(value);
                return true;
            }
            error = "an ArrayInfo with " + std::string(elements) + " elements";
            return false;
        }
        return IecElementCount(TrimmedValue(info.child("LBound")), TrimmedValue(info.child("UBound")), {},
                               count, error);
    }

    void AddDataType(pugi::xml_node dataType) {
        IecDerivedType type;
        type.name = std::string(TrimmedValue(dataType.child("Name")));
        if (dataType.child("EnumInfo")) {
            type.kind = IecDerivedType::enumeration;
        } else if (dataType.child("SubItem") || dataType.child("FbInfo") || !dataType.child("Type")) {
            type.kind = IecDerivedType::structure;
            for (const auto item : dataType.children("SubItem")) {
                IecMember member;
                member.name = std::string(TrimmedValue(item.child("Name")));
                std::string ignored;
                member.valid = !member.name.empty() && TypeOf(item, member.type, ignored);
                member.description = IecCommentText(ElementText(item.child("Comment")));
                type.members.push_back(std::move(member));
            }
        } else {
            // An array type, an alias or a subrange: one whose size cannot be read stands for an unknown
            // type.
            std::string ignored;
            IecTypeRef base;
            if (dataType.child("ArrayInfo")) {
                if (!TypeOf(dataType, base, ignored)) base = {};
            } else if (!ParseIecTypeText(TrimmedValue(dataType.child("Type")), {}, base, ignored)) {
                base = {};
            }
            type.base = std::move(base);
        }
        if (!type.name.empty()) types_.Add(std::move(type));
    }

    bool AddSymbol(pugi::xml_node symbol, std::string& error) {
        const std::string_view name = TrimmedValue(symbol.child("Name"));
        if (name.empty()) {
            error = "a Symbol without a Name";
            return false;
        }
        const Resolved* type = ResolvedType(symbol, error);
        if (type == nullptr) {
            error = "symbol " + std::string(name) + ": " + error;
            return false;
        }
        if (type->dimensions.size() > kMaxDimensions) {
            error = "symbol " + std::string(name) + ": more than " + std::to_string(kMaxDimensions) +
                    " dimensions";
            return false;
        }
        TagDeclaration tag;
        tag.SetScope({}, name);
        tag.typeName = type->name;
        tag.dimensions = type->dimensions;
        if (const auto comment = symbol.child("Comment"))
            tag.description = texts_.Keep(IecCommentText(ElementText(comment)));
        if (!RoomForDeclaration(tags_.size(), options_, error)) return false;
        tags_.push_back(std::move(tag));
        return true;
    }

    // A symbol's type as delivered; the name is kept in texts_.
    struct Resolved {
        std::string_view name;
        std::vector<std::int32_t> dimensions;
    };

    // The resolved type of a symbol: looked up once per type text, since most symbols share a few
    // types (those with their own ArrayInfo are resolved each). Null with error set when it cannot
    // be read.
    const Resolved* ResolvedType(pugi::xml_node symbol, std::string& error) {
        const bool ownArray = static_cast<bool>(symbol.child("ArrayInfo"));
        const std::string_view text = TrimmedValue(symbol.child("Type"));
        if (!ownArray) {
            if (const auto known = resolved_.find(text); known != resolved_.end()) return &known->second;
        }
        IecTypeRef declared;
        if (!TypeOf(symbol, declared, error)) return nullptr;
        IecTypeRef type = types_.Resolve(declared);
        Resolved result{texts_.Keep(std::move(type.name)), std::move(type.dimensions)};
        if (ownArray) {
            once_ = std::move(result);
            return &once_;
        }
        return &resolved_.insert_or_assign(text, std::move(result)).first->second;
    }

    pugi::xml_node root_;
    const ReadOptions& options_;
    std::unordered_map<std::string_view, Resolved> resolved_;  // by type text as the document holds it
    Resolved once_;
    IecTypes types_;
    std::vector<TagDeclaration> tags_;
    DeclarationTexts texts_;
};

ReadResult ReadDocument(const pugi::xml_document& document, const ReadOptions& options) {
    ReadResult result;
    const auto root = document.child("PlcProjectInfo");
    if (!root) {
        result.error = "not a TwinCAT symbol file: the XML has no PlcProjectInfo element";
        return result;
    }
    TpyFile file(root, options);
    result.ok = file.Collect(result.error) && file.Build(result);
    if (!result.ok) result.labels.clear();
    return result;
}

}  // namespace

ReadResult ReadTpy(std::string_view bytes, const ReadOptions& options) {
    return ReadXmlExport(bytes, options, ReadDocument);
}

ReadResult ReadTpyInPlace(std::span<char> bytes, const ReadOptions& options) {
    return ReadXmlExportInPlace(bytes, options, ReadDocument);
}

}  // namespace labelservice
