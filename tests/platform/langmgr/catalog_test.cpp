/*
 * MessageCatalog::Parse reads UTF-8 catalog text and Find looks up a message by its number. The
 * text may start with a BOM and may hold '#' comment lines, blank lines, an "@font" setting, and
 * lines made of a number, whitespace and the message text with backslash escapes. Parse's result
 * converts to bool and carries a status and the 1-based line of the first fault. Find returns null
 * for a number the catalog does not hold.
 */
#include <gtest/gtest.h>

#include "platform/langmgr/messagecatalog.h"

namespace {

using langmgr::CatalogStatus;
using langmgr::MessageCatalog;

TEST(MessageCatalog, ReadsTextsFontAndEscapes) {
    MessageCatalog catalog;
    const auto result = catalog.Parse(
        "\xEF\xBB\xBF# comment\r\n"
        "@font  Noto Sans CJK KR \r\n"
        "\n"
        "51249153   Tag Manager\r\n"
        "94019\tDelete the\\nselected list?\\t\\\\\n"
        "130408 \xEC\xB1\x84\xEB\x84\x90\n"
        "5");
    ASSERT_TRUE(result) << result.Description() << " at line " << result.line;
    EXPECT_EQ(catalog.FontFace(), L"Noto Sans CJK KR");
    ASSERT_NE(catalog.Find(51249153), nullptr);
    EXPECT_EQ(*catalog.Find(51249153), L"Tag Manager");
    EXPECT_EQ(*catalog.Find(94019), L"Delete the\nselected list?\t\\");
    EXPECT_EQ(*catalog.Find(130408), L"\uCC44\uB110");
    EXPECT_EQ(*catalog.Find(5), L"");
    EXPECT_EQ(catalog.Find(6), nullptr);
}

// A faulty catalog, the status Parse must report, and the 1-based line it must name.
struct BadCatalog {
    const char* name;
    const char* text;
    CatalogStatus status;
    std::size_t line;
};

class MessageCatalogFault : public ::testing::TestWithParam<BadCatalog> {};

TEST_P(MessageCatalogFault, NamesTheFaultAndItsLine) {
    MessageCatalog catalog;
    const auto result = catalog.Parse(GetParam().text);
    EXPECT_EQ(result.status, GetParam().status) << result.Description();
    EXPECT_EQ(result.line, GetParam().line);
    EXPECT_FALSE(result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageCatalogFault,
    ::testing::Values(BadCatalog{"word_instead_of_number", "1 ok\nOK Cancel\n", langmgr::catalog_bad_number,
                                 2},
                      BadCatalog{"negative_number", "-5 text\n", langmgr::catalog_bad_number, 1},
                      BadCatalog{"number_too_large", "4294967296 text\n", langmgr::catalog_bad_number, 1},
                      BadCatalog{"number_with_suffix", "12a text\n", langmgr::catalog_bad_number, 1},
                      BadCatalog{"duplicate", "# c\n7 a\n7 b\n", langmgr::catalog_duplicate, 3},
                      BadCatalog{"unknown_setting", "@colour red\n", langmgr::catalog_bad_setting, 1},
                      BadCatalog{"unknown_escape", "7 a\\qb\n", langmgr::catalog_bad_escape, 1},
                      BadCatalog{"trailing_backslash", "7 a\\\n", langmgr::catalog_bad_escape, 1},
                      BadCatalog{"latin1_bytes", "7 caf\xE9\n", langmgr::catalog_invalid_utf8, 1}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
