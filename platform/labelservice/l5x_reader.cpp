// Logix L5X (XML) exports: a Controller with DataTypes, AddOnInstructionDefinitions, Tags and
// Programs. In component exports the elements marked Use="Context" only explain the target and
// carry no tags of it.

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>

#include "platform/labelservice/label_builder.h"
#include "platform/labelservice/readers.h"
#include "platform/labelservice/text_decoding.h"
#include "platform/labelservice/xml_arena.h"
#include "platform/labelservice/xml_blank.h"
#include "platform/labelservice/xml_bounds.h"
#include "platform/memory/hugepages.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

namespace labelservice {
namespace {

// Whether the nearest Use attribute around the node says Context.
bool IsContext(pugi::xml_node node) {
    for (; node; node = node.parent()) {
        if (const auto use = node.attribute("Use")) return std::strcmp(use.value(), "Context") == 0;
    }
    return false;
}

// Text with line ends as LF: where it lies in the document, unless it has a CR (the parse turns line
// ends into LF, but not a CR written as "&#13;").
std::string_view LineEndsAsLf(std::string_view text, DeclarationTexts& texts) {
    return text.find('\r') == std::string_view::npos ? text : texts.Keep(NormalizeLineEnds(text));
}

// The text of an element: its CDATA sections (whitespace around them is layout), else its text trimmed.
std::string_view ElementText(pugi::xml_node element, DeclarationTexts& texts) {
    const auto first = element.first_child();
    if (first && !first.next_sibling()) {  // one piece, as exports write it: nothing to join
        if (first.type() == pugi::node_cdata) return LineEndsAsLf(first.value(), texts);
        if (first.type() == pugi::node_pcdata)
            return LineEndsAsLf(text::Trim(first.value(), " \t\r\n"), texts);
    }
    std::string cdata;
    std::string plain;
    bool hasCdata = false;
    for (const auto child : element.children()) {
        if (child.type() == pugi::node_cdata) {
            cdata += child.value();
            hasCdata = true;
        } else if (child.type() == pugi::node_pcdata) {
            plain += child.value();
        }
    }
    return texts.Keep(NormalizeLineEnds(hasCdata ? std::string_view(cdata) : text::Trim(plain, " \t\r\n")));
}

class L5xFile {
public:
    L5xFile(pugi::xml_node root, pugi::xml_node controller, const ReadOptions& options)
        : controller_(controller), options_(options) {
        language_ = options.language;
        fileLanguage_ = root.attribute("CurrentLanguage").value();
        if (fileLanguage_.empty()) fileLanguage_ = controller.attribute("CurrentLanguage").value();
    }

    // Takes the types and tag declarations out of the document, which must stay until Build.
    bool Collect(std::uint64_t mostTags, ReadResult& result) {
        ReadTypes();
        tags_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(mostTags, options_.maxLabels)));
        memory::AdviseHugePages(tags_.data(), tags_.capacity() * sizeof(TagDeclaration));
        const auto controllerTags = controller_.child("Tags");
        const bool controllerContext = IsContext(controllerTags);
        for (const auto tag : controllerTags.children("Tag")) {
            if (!AddTag(tag, {}, controllerContext, result.error)) return false;
        }
        for (const auto program : controller_.child("Programs").children("Program")) {
            const std::string_view programName = program.attribute("Name").value();
            const auto programTags = program.child("Tags");
            const bool programContext = IsContext(programTags);
            for (const auto tag : programTags.children("Tag")) {
                if (!AddTag(tag, programName, programContext, result.error)) return false;
            }
        }
        return true;
    }

    bool Build(ReadResult& result) const {
        return BuildLabels(tags_, types_, options_, result.labels, result.error);
    }

private:
    // A description or comment: plain, or one LocalizedDescription/LocalizedComment per language.
    std::string_view Documentation(pugi::xml_node element) {
        pugi::xml_node localized;
        for (const auto child : element.children()) {
            if (child.type() == pugi::node_element && std::strncmp(child.name(), "Localized", 9) == 0) {
                localized = child;
                break;
            }
        }
        if (!localized) return ElementText(element, texts_);
        for (const std::string& wanted : {language_, fileLanguage_}) {
            if (wanted.empty()) continue;
            if (const auto match = FindLanguage(element, localized.name(), wanted))
                return ElementText(match, texts_);
        }
        return ElementText(localized, texts_);
    }

    // The localized element for a language: exactly ("de-DE"), else by its primary part ("de").
    static pugi::xml_node FindLanguage(pugi::xml_node element, const char* name, const std::string& wanted) {
        const std::string primary = wanted.substr(0, wanted.find('-'));
        pugi::xml_node byPrimary;
        for (const auto child : element.children(name)) {
            const std::string lang = child.attribute("Lang").value();
            if (EqualsNoCase(lang, wanted)) return child;
            if (!byPrimary && EqualsNoCase(lang.substr(0, lang.find('-')), primary)) byPrimary = child;
        }
        return byPrimary;
    }

    void ReadTypes() {
        for (const auto type : controller_.child("DataTypes").children("DataType")) {
            // Exports made with the I/O-tag options also list the controller's built-in types (DINT,
            // TIMER, ...) as ProductDefined: they are the built-in types, not user structures.
            if (std::strcmp(type.attribute("Class").value(), "ProductDefined") == 0) continue;
            TypeDef def;
            def.name = type.attribute("Name").value();
            def.stringFamily = std::strcmp(type.attribute("Family").value(), "StringFamily") == 0;
            for (const auto member : type.child("Members").children("Member")) {
                MemberDef m;
                m.name = member.attribute("Name").value();
                m.typeName = member.attribute("DataType").value();
                m.bit = EqualsNoCase(m.typeName, "BIT");
                m.hidden = std::strcmp(member.attribute("Hidden").value(), "true") == 0;
                m.noAccess = std::strcmp(member.attribute("ExternalAccess").value(), "None") == 0;
                const long count = member.attribute("Dimension").as_int();
                if (count > 0) m.dimensions.push_back(static_cast<std::int32_t>(count));
                if (const auto description = member.child("Description"))
                    m.description = std::string(Documentation(description));
                def.members.push_back(std::move(m));
            }
            types_.AddUserType(std::move(def));
        }
        for (const auto aoi :
             controller_.child("AddOnInstructionDefinitions").children("AddOnInstructionDefinition")) {
            types_.AddInstructionType(aoi.attribute("Name").value());
        }
    }

    // The attributes of a Tag element that the reader uses, found in one pass over them; the first
    // of a name counts, as pugixml's attribute() gives it.
    struct TagAttributes {
        const char* name = nullptr;
        const char* dataType = nullptr;
        const char* tagType = nullptr;
        const char* aliasFor = nullptr;
        const char* dimensions = nullptr;
        const char* externalAccess = nullptr;
        const char* use = nullptr;

        explicit TagAttributes(pugi::xml_node element) {
            for (auto a = element.first_attribute(); a; a = a.next_attribute()) {
                const char*& field = Field(a.name());
                if (field == nullptr) field = a.value();
            }
        }
        static const char* Or(const char* value) { return value != nullptr ? value : ""; }

    private:
        // The field for an attribute name; tried by first letter, since most attributes of a Tag
        // element are read and each Tag has several.
        const char*& Field(const char* key) {
            // Compared in place: a key's terminating zero ends it at the first difference.
            const auto is = [key](std::string_view wanted) {
                for (std::size_t i = 0; i < wanted.size(); ++i) {
                    if (key[i] != wanted[i]) return false;
                }
                return key[wanted.size()] == '\0';
            };
            switch (key[0]) {
                case 'N':
                    return is("Name") ? name : ignored;
                case 'D':
                    return is("DataType") ? dataType : is("Dimensions") ? dimensions : ignored;
                case 'T':
                    return is("TagType") ? tagType : ignored;
                case 'A':
                    return is("AliasFor") ? aliasFor : ignored;
                case 'E':
                    return is("ExternalAccess") ? externalAccess : ignored;
                case 'U':
                    return is("Use") ? use : ignored;
                default:
                    return ignored;
            }
        }

        const char* ignored = nullptr;
    };

    // inContext: whether the nearest Use attribute around the element says Context (the element's
    // own Use attribute, when it has one, decides instead).
    bool AddTag(pugi::xml_node element, std::string_view program, bool inContext, std::string& error) {
        const TagAttributes attributes(element);
        if (attributes.use != nullptr ? std::strcmp(attributes.use, "Context") == 0 : inContext) return true;
        if (std::strcmp(TagAttributes::Or(attributes.externalAccess), "None") == 0) return true;
        TagDeclaration tag;
        tag.SetScope(program, TagAttributes::Or(attributes.name));
        if (tag.name.empty()) {
            error = "a Tag element without a Name (line-wrapped or damaged export?)";
            return false;
        }
        tag.typeName = TagAttributes::Or(attributes.dataType);
        tag.alias = std::strcmp(TagAttributes::Or(attributes.tagType), "Alias") == 0;
        tag.aliasFor = TagAttributes::Or(attributes.aliasFor);
        if (!ParseDimensions(TagAttributes::Or(attributes.dimensions), tag.dimensions)) {
            error = "tag " + std::string(tag.name) + ": cannot read Dimensions=\"" +
                    TagAttributes::Or(attributes.dimensions) + "\"";
            return false;
        }
        if (tag.dimensions.size() > kMaxDimensions) {
            error = "tag " + std::string(tag.name) + ": more than " + std::to_string(kMaxDimensions) +
                    " dimensions";
            return false;
        }
        pugi::xml_node description;
        pugi::xml_node comments;
        for (auto child = element.first_child(); child; child = child.next_sibling()) {
            const char* name = child.name();  // most children are Data, looked at by first letter
            if (!description && name[0] == 'D' && std::strcmp(name, "Description") == 0) description = child;
            if (!comments && name[0] == 'C' && std::strcmp(name, "Comments") == 0) comments = child;
        }
        if (description) tag.description = Documentation(description);
        OperandComments operandComments;
        for (const auto comment : comments.children("Comment")) {
            operandComments[UpperAscii(comment.attribute("Operand").value())] =
                std::string(Documentation(comment));
        }
        if (!operandComments.empty()) tag.comments = texts_.Keep(std::move(operandComments));
        if (!RoomForDeclaration(tags_.size(), options_, error)) return false;
        tags_.push_back(std::move(tag));
        return true;
    }

    // "4 8" → [4, 8]; empty or "0" is a scalar.
    static bool ParseDimensions(std::string_view text, std::vector<std::int32_t>& dimensions) {
        std::int64_t value = -1;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : ' ';
            if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value) * 10 + (c - '0');
                if (value > 0x7FFFFFFF) return false;
            } else if (c == ' ' || c == ',') {
                if (value > 0) dimensions.push_back(static_cast<std::int32_t>(value));
                value = -1;
            } else {
                return false;
            }
        }
        return true;
    }

    pugi::xml_node controller_;
    const ReadOptions& options_;
    std::string language_;
    std::string fileLanguage_;
    TypeCatalog types_;
    std::vector<TagDeclaration> tags_;
    DeclarationTexts texts_;
};

// The declarations are views of the document, which is released once the labels are built.
ReadResult ReadDocument(pugi::xml_document& document, const pugi::xml_parse_result& parsed, std::size_t size,
                        const ReadOptions& options, std::uint64_t mostTags) {
    ReadResult result;
    if (!parsed) {
        result.error = NotWellFormed(parsed, size);
        return result;
    }
    for (const auto child : document.children()) {
        if (child.type() == pugi::node_doctype) {
            result.error = "XML with a document type declaration is not a Logix export";
            return result;
        }
    }
    const auto root = document.child("RSLogix5000Content");
    if (!root) {
        result.error = "not a Logix export: the XML has no RSLogix5000Content element";
        return result;
    }
    const auto controller = root.child("Controller");
    if (!controller) {
        result.error = "not a Logix tag export: no Controller element";
        return result;
    }
    L5xFile file(root, controller, options);
    result.ok = file.Collect(mostTags, result) && file.Build(result);
    const std::string target = root.attribute("TargetType").value();
    const std::string targetName = root.attribute("TargetName").value();
    if (result.ok && !target.empty() && target != "Controller") {
        result.component = "a " + target + " export";
        if (!targetName.empty()) result.component += " (" + targetName + ")";
    }
    if (!result.ok) result.labels.clear();
    return result;
}

// Room for the declarations of a file's tags: its elements that may be tags, but no more than one per
// 64 bytes (a real Tag element with its Data takes more), so that a file of "<T" takes no room for
// tags it could not hold.
std::uint64_t TagRoom(std::size_t bytes, const XmlMarks& marks) {
    return std::min<std::uint64_t>(marks.beforeT, bytes / 64);
}

}  // namespace

ReadResult ReadL5x(std::string_view bytes, const ReadOptions& options) {
    std::vector<char> copy(bytes.begin(), bytes.end());  // read in place: parsed and blanked
    return ReadL5xInPlace(copy, options);
}

ReadResult ReadL5xInPlace(std::span<char> bytes, const ReadOptions& options) {
    const XmlMarks marks = CountXmlMarks({bytes.data(), bytes.size()});
    if (ReadResult refused; !XmlNodesFit({bytes.data(), bytes.size()}, marks, refused.error)) return refused;
    // What the reader never looks at: tag values, instruction defaults, logic and I/O configuration.
    BlankElements(bytes, {"Data", "DefaultData", "Routines", "Modules"});
    const XmlArena arena;  // before the document, which goes first
    pugi::xml_document document;
    const auto parsed =
        document.load_buffer_inplace(bytes.data(), bytes.size(), kXmlParseOptions, pugi::encoding_auto);
    return ReadDocument(document, parsed, bytes.size(), options, TagRoom(bytes.size(), marks));
}

}  // namespace labelservice
