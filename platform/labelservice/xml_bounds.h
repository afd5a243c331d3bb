#pragma once

// What every XML reader of the service holds to before and while it parses: a bound on the
// document's nodes counted from the bytes, pugixml options without entity expansion, and the refusal
// of document type declarations.

#include <cstdint>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <string_view>

#include "platform/labelservice/tagexport.h"

namespace labelservice {

// What the readers look at: elements, attributes (whitespace in them as spaces, as XML defines),
// CDATA and text with their escapes and line ends. Document type declarations are parsed only to be
// refused: exports never have one, and their entity declarations are how XML bombs are built.
// Comments, processing instructions, the declaration and whitespace-only text are not asked for.
inline constexpr unsigned kXmlParseOptions = pugi::parse_cdata | pugi::parse_escapes |
                                             pugi::parse_wconv_attribute | pugi::parse_eol |
                                             pugi::parse_doctype;

// The '<' of the bytes, and how many of them open a name that starts with T.
struct XmlMarks {
    std::uint64_t all = 0;
    std::uint64_t beforeT = 0;
};

XmlMarks CountXmlMarks(std::string_view bytes);

// Whether the document tree may be built: a file of many tiny elements would take 16 times its
// size as nodes, so the nodes may take what 8 times the file and 256 MiB hold. Counted before the
// parse, every '<' as a node (a closing tag's stands for the text before it). Sets error when not.
bool XmlNodesFit(std::string_view bytes, const XmlMarks& marks, std::string& error);

// Why XML of `size` bytes did not parse, in a user's words: where it breaks off or is damaged, and
// what helps; the parser's own description follows in parentheses. "not well-formed XML: ..."
std::string NotWellFormed(const pugi::xml_parse_result& parsed, std::size_t size);

// Parses bytes that the reader may change, where they lie, after XmlNodesFit. False with error set
// when the XML is not well-formed or has a document type declaration.
bool ParseXmlInPlace(pugi::xml_document& document, std::span<char> bytes, std::string& error);
// The same on a copy of the bytes.
bool ParseXml(pugi::xml_document& document, std::string_view bytes, std::string& error);

// Reads an XML export whole: its tree bounded (XmlNodesFit), parsed in memory of the readers' own
// (xml_arena.h) and handed to readDocument. The in-place form parses bytes it may change.
using XmlDocumentReader = ReadResult (*)(const pugi::xml_document& document, const ReadOptions& options);
ReadResult ReadXmlExport(std::string_view bytes, const ReadOptions& options, XmlDocumentReader readDocument);
ReadResult ReadXmlExportInPlace(std::span<char> bytes, const ReadOptions& options,
                                XmlDocumentReader readDocument);

// "pre:name" → "name": PLCopen files bind their namespace to a prefix or to none.
inline std::string_view LocalName(const char* name) {
    const std::string_view whole(name);
    const auto colon = whole.rfind(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

}  // namespace labelservice
