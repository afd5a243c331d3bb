// tagctl's command line, run as the real program: help, version, and options it does not know.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;
using testsupport::RunProgram;

// out is a prefix, so a long help text is checked by its first line alone; err must match in full.
struct CliCase {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // what stdout starts with ("" when it must be empty)
    const char* err;  // the whole of stderr
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.label;
}

class TagctlCliTest : public testing::TestWithParam<CliCase> {};

TEST_P(TagctlCliTest, AnswersAsDocumented) {
    const CliCase& c = GetParam();
    const auto result = RunProgram("tagctl", c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_THAT(result.out, StartsWith(c.out));
    // Every string starts with "", so an empty expected out needs this separate check that stdout
    // is really empty.
    if (c.out[0] == '\0') {
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(result.err, c.err);
}

// Help and version exit with 0, usage errors with 2, and failures on a file with 1; after "--",
// words such as "--in.json" and "--help" are operands and reach the file-opening code.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagctlCliTest,
    testing::Values(
        CliCase{"version", {"--version"}, 0, "tagctl 0.1.0\n", ""},
        CliCase{"help", {"help"}, 0, "usage: tagctl COMMAND [ARGS]\n", ""},
        CliCase{"dash_dash_help", {"--help"}, 0, "usage: tagctl COMMAND [ARGS]\n", ""},
        CliCase{"help_of_a_command", {"help", "import"}, 0, "usage: tagctl import [--json] SOURCE", ""},
        CliCase{
            "help_option_is_no_file_name", {"project-new", "--help"}, 0, "usage: tagctl project-new ", ""},
        CliCase{"short_help_after_operands", {"dump", "x.dat", "-h"}, 0, "usage: tagctl dump ", ""},
        CliCase{"help_of_unknown_command",
                {"help", "frob"},
                2,
                "",
                "tagctl: unknown command 'frob' (see tagctl help)\n"},
        CliCase{"unknown_command", {"frob"}, 2, "", "tagctl: unknown command 'frob' (see tagctl help)\n"},
        CliCase{
            "unknown_option_first", {"--frob"}, 2, "", "tagctl: unknown option '--frob' (see tagctl help)\n"},
        CliCase{"unknown_option",
                {"project-new", "--plcs", "1=logix-ethernet", "p.vxproj"},
                2,
                "",
                "tagctl: project-new: unknown option '--plcs' (see tagctl help project-new)\n"},
        CliCase{"unknown_short_option",
                {"dump", "-j", "x.dat"},
                2,
                "",
                "tagctl: dump: unknown option '-j' (see tagctl help dump)\n"},
        CliCase{"option_of_another_command",
                {"pack", "--json", "in.json", "out.dat"},
                2,
                "",
                "tagctl: pack: unknown option '--json' (see tagctl help pack)\n"},
        CliCase{"option_without_value",
                {"import", "x.csv", "--channel"},
                2,
                "",
                "tagctl: import: --channel needs a value (--channel N)\n"},
        CliCase{"operand_after_double_dash",
                {"pack", "--", "--in.json", "out.dat"},
                1,
                "",
                "tagctl: cannot read --in.json: cannot open the file: No such file or directory\n"},
        CliCase{"help_after_double_dash_is_an_operand",
                {"dump", "--", "--help"},
                1,
                "",
                "tagctl: --help: cannot open the file: No such file or directory\n"}),
    [](const testing::TestParamInfo<CliCase>& param) { return std::string(param.param.label); });

TEST(TagctlCli, WithoutCommandTheUsageGoesToStderr) {
    // With no command the usage is an error message, so it goes to stderr; the exit code is not
    // checked here.
    const auto result = RunProgram("tagctl", {});
    EXPECT_THAT(result.err, StartsWith("usage: tagctl COMMAND [ARGS]\n"));
}

TEST(TagctlCli, EveryCommandHasHelpNamingItsOptions) {
    const auto overview = RunProgram("tagctl", {"help"});
    ASSERT_EQ(overview.exitCode, 0);
    // Commands listed without options must still show --help.
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"import", {"--json", "--channel N", "--segment S"}},
        {"pack", {}},
        {"dump", {"--json"}},
        {"project-new", {"--plc CHANNEL=TYPE", "--force"}},
        {"project-add", {"--name NAME", "--channel N", "--segment S", "--update"}},
        {"project-remove", {}},
        {"project-lists", {"--json"}},
        {"project-update", {"--force"}},
        {"project-write-tags", {}},
        {"project-read-tags", {}},
    };
    for (const auto& [name, options] : commands) {
        // The leading newline with two spaces and the trailing space make a name match only as a
        // whole word at the start of an indented line.
        EXPECT_THAT(overview.out, HasSubstr("\n  " + name + " ")) << name;
        for (const auto& asked :
             {std::vector<std::string>{name, "--help"}, std::vector<std::string>{"help", name}}) {
            const auto help = RunProgram("tagctl", asked);
            EXPECT_EQ(help.exitCode, 0) << name;
            EXPECT_THAT(help.out, StartsWith("usage: tagctl " + name + " ")) << name;
            for (const std::string& option : options)
                EXPECT_THAT(help.out, HasSubstr("\n  " + option + " ")) << name;
            EXPECT_THAT(help.out, HasSubstr("\n  --help ")) << name;
        }
    }
}

}  // namespace
