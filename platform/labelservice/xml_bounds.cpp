/*
 * Guards and runs the parse of an XML export: CountXmlMarks counts '<' bytes, XmlNodesFit turns
 * that count into a yes or no on the tree's memory, ParseXml or ParseXmlInPlace builds the tree
 * with kXmlParseOptions, and Checked turns a failed parse or a document type declaration into a
 * user's error. ReadXmlExport and its in-place form chain these in that order, so no tree is built
 * for a file that fails the bound, and hand the finished document to the caller's reader.
 */
#include "platform/labelservice/xml_bounds.h"

#include "platform/labelservice/xml_arena.h"

#include <cctype>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace labelservice {
namespace {

// A document node takes about this much memory; no node of the document is shorter than "<a/>".
constexpr std::uint64_t kNodeBytes = 64;

// Shared end of both parses: a failed result becomes NotWellFormed's message, and a document type
// declaration, which shows up as a top-level node because kXmlParseOptions asks pugixml for it, is
// refused even when the XML is well-formed.
bool Checked(pugi::xml_document& document, const pugi::xml_parse_result& parsed, std::size_t size,
             std::string& error) {
    if (!parsed) {
        error = NotWellFormed(parsed, size);
        return false;
    }
    for (const auto child : document.children()) {
        if (child.type() == pugi::node_doctype) {
            error = "XML with a document type declaration is not a tag export";
            return false;
        }
    }
    return true;
}

}  // namespace

std::string NotWellFormed(const pugi::xml_parse_result& parsed, std::size_t size) {
    std::string detail = parsed.description();
    // The parser's description gets a lower-case first letter so it reads inside the parentheses
    // of the sentences below.
    if (!detail.empty()) detail[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(detail[0])));
    // An offset at the last byte or beyond means the parser ran out of input: for 1000 bytes,
    // offset 999 reports a file cut short after 1000 bytes, while offset 500 reports damage at
    // byte 500.
    const auto at = static_cast<std::size_t>(parsed.offset);
    // A file cut short (copied or saved in part) ends inside its XML: the parser stops at its end.
    if (at + 1 >= size) {
        return "not well-formed XML: the file ends in the middle of its XML, after " + std::to_string(size) +
               " bytes (" + detail + "); it was cut short: export it again, or copy it whole";
    }
    return "not well-formed XML: the file is damaged at byte " + std::to_string(at) + " of " +
           std::to_string(size) + " (" + detail + "); export it again";
}

XmlMarks CountXmlMarks(std::string_view bytes) {
    XmlMarks marks;
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i open = _mm_set1_epi8('<');
    const __m128i t = _mm_set1_epi8('T');
    // The second load reads bytes i+1 to i+16, so a block needs 17 bytes in range; the last 16 or
    // fewer bytes go to the byte loop below.
    for (; i + 17 <= bytes.size(); i += 16) {
        const char* at = bytes.data() + i;
        // Bit k of opens is set when byte i+k is '<', bit k of ts when byte i+k+1 is 'T', so their
        // AND marks a '<' followed by T.
        const auto opens = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), open)));
        if (opens == 0) continue;
        const auto ts = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), t)));
        // Marks are sparse: a bit at a time is quicker than a population count without its instruction.
        for (unsigned bits = opens; bits != 0; bits &= bits - 1) ++marks.all;
        for (unsigned bits = opens & ts; bits != 0; bits &= bits - 1) ++marks.beforeT;
    }
#endif
    for (; i < bytes.size(); ++i) {
        if (bytes[i] != '<') continue;
        ++marks.all;
        // The bounds check keeps the look at the next byte inside the text; a '<' as the last byte
        // counts in all only.
        if (i + 1 < bytes.size() && bytes[i + 1] == 'T') ++marks.beforeT;
    }
    return marks;
}

bool XmlNodesFit(std::string_view bytes, const XmlMarks& marks, std::string& error) {
    // Eight bytes per file byte plus 256 MiB, at 64 bytes a node: a 1 GiB file may hold
    // 138,412,032 marks, so it fails only when its '<' come closer than about one per 7.8 bytes on
    // average.
    const std::uint64_t budget = std::uint64_t{8} * bytes.size() + (std::uint64_t{256} << 20);
    if (marks.all * kNodeBytes <= budget) return true;
    error = "too large: " + std::to_string(marks.all) + " XML elements in " + std::to_string(bytes.size()) +
            " bytes, more than a tag export holds";
    return false;
}

bool ParseXmlInPlace(pugi::xml_document& document, std::span<char> bytes, std::string& error) {
    // pugixml parses within the caller's bytes and may rewrite them; the document points into
    // them, so they must outlive it.
    const auto parsed =
        document.load_buffer_inplace(bytes.data(), bytes.size(), kXmlParseOptions, pugi::encoding_auto);
    return Checked(document, parsed, bytes.size(), error);
}

bool ParseXml(pugi::xml_document& document, std::string_view bytes, std::string& error) {
    // load_buffer copies the bytes first, so the caller's view need not outlive the document.
    const auto parsed =
        document.load_buffer(bytes.data(), bytes.size(), kXmlParseOptions, pugi::encoding_auto);
    return Checked(document, parsed, bytes.size(), error);
}

ReadResult ReadXmlExport(std::string_view bytes, const ReadOptions& options, XmlDocumentReader readDocument) {
    ReadResult result;
    // The bound is checked before any tree memory is taken; on refusal the result carries only the
    // error.
    if (!XmlNodesFit(bytes, CountXmlMarks(bytes), result.error)) return result;
    const XmlArena arena;  // before the document, which goes first
    // Declared after the arena, so its destruction, and with it the release of its nodes, comes
    // while the arena is still alive.
    pugi::xml_document document;
    if (!ParseXml(document, bytes, result.error)) return result;
    return readDocument(document, options);
}

ReadResult ReadXmlExportInPlace(std::span<char> bytes, const ReadOptions& options,
                                XmlDocumentReader readDocument) {
    ReadResult result;
    const std::string_view view(bytes.data(), bytes.size());
    // The same steps as ReadXmlExport; the view only lets the counter read the bytes that the
    // parse may then change.
    if (!XmlNodesFit(view, CountXmlMarks(view), result.error)) return result;
    const XmlArena arena;  // before the document, which goes first
    pugi::xml_document document;
    if (!ParseXmlInPlace(document, bytes, result.error)) return result;
    return readDocument(document, options);
}

}  // namespace labelservice
