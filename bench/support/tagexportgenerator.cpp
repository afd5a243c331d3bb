/*
 * Builds one synthetic list of controller tags and writes it out three ways, as L5X XML, L5K text
 * and CSV, for the benchmarks to import. It also provides helpers to run a program beside the
 * benchmark, write a file and hold a temporary folder. MakeTags lays the tags out in repeating
 * groups of 20 kinds: controller-scope tags come first, then programs of kProgramSize tags each.
 * KeepAliasesInScope then turns any alias whose group starts in another scope into a scalar. The
 * three writers rely on that order: they emit the leading run of controller tags, then one block
 * per run of tags that share a program.
 */
#include "bench/support/tagexportgenerator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

// RunQuietly appends this process's environment after the entries it is given.
extern char** environ;

namespace benchsupport {
namespace {

// Tags per program. With 110,000 tags, 44,000 are at controller scope and the other 66,000 fill
// Unit000 to Unit065.
constexpr std::size_t kProgramSize = 1000;

// Descriptions in several scripts; some with a line break and a quote, so that every escaping path
// (XML CDATA, L5K and CSV `$`-escapes, CSV doubled quotes) is taken.
const char* const kDescriptions[] = {
    "Conveyor drive speed setpoint",
    "\xED\x8E\x8C\xED\x94\x84 \xEC\x9A\xB4\xEC\xA0\x84 \xEC\x83\x81\xED\x83\x9C",  // 펌프 운전 상태
    "\xD0\x94\xD0\xB0\xD1\x82\xD1\x87\xD0\xB8\xD0\xBA "
    "\xD0\xB4\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD1"
    "\x8F",  // Датчик давления
    "\xCE\x98\xCE\xB5\xCF\x81\xCE\xBC\xCE\xBF\xCE\xBA\xCF\x81\xCE\xB1\xCF\x83\xCE\xAF\xCE\xB1 "
    "\xCE\xB6\xCF\x8E\xCE\xBD\xCE\xB7\xCF\x82",                      // Θερμοκρασία ζώνης
    "\xE6\xB6\xB2\xE4\xBD\x8D\xE4\xB8\x8A\xE9\x99\x90\xE5\x80\xBC",  // 液位上限值
    "Valve \"open\" feedback\nfrom limit switch",
};
// Six descriptions; a tag picks one by its index modulo this count.
constexpr std::size_t kDescriptionCount = sizeof kDescriptions / sizeof kDescriptions[0];

// The three alias kinds are written as aliases in every format. Timer, motor and counter take
// fixed structure types; arrays and scalars take an atomic type.
enum class Kind { timer, motor, counter, array1, array2, alias, aliasMember, aliasBit, scalar };

struct Tag {
    std::string program;  // empty at controller scope
    std::string name;
    Kind kind;
    std::string type;  // atomic type of scalars and arrays
    // Target of an alias: a tag name, optionally followed by a member such as ".PRE" or a bit such
    // as ".DN". It is empty for other kinds, and KeepAliasesInScope uses that emptiness to skip
    // them.
    std::string aliasFor;
    const char* description;  // null for none
};

// Slot within a group of 20. Nine slots are scalars (8, 9, 12 and 14 to 19). Every alias slot (5
// to 7) comes after the slot it targets (0, 2 or 3), so MakeTags can already read its target's
// name.
Kind KindOf(std::size_t i) {
    switch (i % 20) {
        case 0:
        case 10:
            return Kind::timer;
        case 1:
        case 11:
            return Kind::motor;
        case 2:
            return Kind::counter;
        case 3:
        case 13:
            return Kind::array1;
        case 4:
            return Kind::array2;
        case 5:
            return Kind::aliasMember;  // PRE of the TIMER of this group of 20
        case 6:
            return Kind::alias;  // of the first array of the group
        case 7:
            return Kind::aliasBit;  // DN of the group's COUNTER
        default:
            return Kind::scalar;
    }
}

// Names are a stem plus firstNumber + i, so they never repeat within one call. For example, i = 9
// with firstNumber 0 gives "Pump_9". A program boundary in the middle of a group only happens if
// count * 4 / 10 is not a multiple of 20.
std::vector<Tag> MakeTags(std::size_t count, std::size_t firstNumber) {
    static const char* const kScalarTypes[] = {"BOOL", "INT", "DINT", "REAL", "STRING", "SINT", "LINT"};
    const std::size_t controllerTags = count * 4 / 10;
    std::vector<Tag> tags;
    tags.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Tag tag;
        if (i >= controllerTags) {
            char program[32];
            // Program number counts from the first program tag. With 44,000 controller tags, i =
            // 45,000 gives Unit001.
            std::snprintf(program, sizeof program, "Unit%03zu", (i - controllerTags) / kProgramSize);
            tag.program = program;
        }
        tag.kind = KindOf(i);
        char name[48];
        static const char* const kStems[] = {"Drive", "Pump",  "Valve", "Level",
                                             "Temp",  "Press", "Flow",  "Count"};
        std::snprintf(name, sizeof name, "%s_%zu", kStems[i % 8], firstNumber + i);
        tag.name = name;
        // Every scalar in a group shares one type, cycling by group. Group 2, tags 40 to 59, gets
        // DINT.
        tag.type = kScalarTypes[(i / 20) % 7];
        // First index of this tag's group. Slots 0, 2 and 3 of the group are already in tags when
        // an alias slot is reached.
        const std::size_t base = i - i % 20;
        if (tag.kind == Kind::aliasMember) tag.aliasFor = tags[base].name + ".PRE";
        if (tag.kind == Kind::alias) tag.aliasFor = tags[base + 3].name;
        if (tag.kind == Kind::aliasBit) tag.aliasFor = tags[base + 2].name + ".DN";
        if (tag.kind == Kind::array1 || tag.kind == Kind::array2) tag.type = i % 3 == 0 ? "DINT" : "REAL";
        // Every third tag (i % 3 == 2) has no description. For example, tag 5 has none and tag 6
        // takes kDescriptions[0].
        tag.description = i % 3 == 2 ? nullptr : kDescriptions[i % kDescriptionCount];
        tags.push_back(std::move(tag));
    }
    return tags;
}

// An alias's target is in its group of 20; where a program starts inside the group the alias would
// cross scopes, so it is made a plain scalar.
void KeepAliasesInScope(std::vector<Tag>& tags) {
    // Only the group's first tag is compared. A program starting anywhere between base and i makes
    // its program differ from this alias's.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        Tag& tag = tags[i];
        if (tag.aliasFor.empty()) continue;
        const std::size_t base = i - i % 20;
        if (tags[base].program != tag.program) {
            tag.kind = Kind::scalar;
            tag.aliasFor.clear();
        }
    }
}

bool IsAlias(Kind kind) {
    return kind == Kind::alias || kind == Kind::aliasMember || kind == Kind::aliasBit;
}

// "Motor" names the user data type that both the L5X and the L5K headers declare.
std::string TypeOf(const Tag& tag) {
    switch (tag.kind) {
        case Kind::timer:
            return "TIMER";
        case Kind::motor:
            return "Motor";
        case Kind::counter:
            return "COUNTER";
        default:
            return tag.type;
    }
}

// The separator differs by format. L5X writes Dimensions="4 8", while L5K and CSV write [4,8].
std::string DimensionsOf(const Tag& tag, const char* separator) {
    if (tag.kind == Kind::array1) return "10";
    if (tag.kind == Kind::array2) return std::string("4") + separator + "8";
    return {};
}

// --- L5X -----------------------------------------------------------------------------------------

void L5xTag(std::string& out, const Tag& tag) {
    // An alias has no data type or value; without a description its element closes at once.
    if (IsAlias(tag.kind)) {
        out += "<Tag Name=\"" + tag.name + "\" TagType=\"Alias\" Radix=\"Decimal\" AliasFor=\"" +
               tag.aliasFor + "\" ExternalAccess=\"Read/Write\"";
        if (tag.description == nullptr) {
            out += "/>\n";
            return;
        }
        out += ">\n<Description>\n<![CDATA[";
        out += tag.description;
        out += "]]>\n</Description>\n</Tag>\n";
        return;
    }
    // Structure kinds and arrays carry no Dimensions attribute unless DimensionsOf returns one,
    // which happens only for the two array kinds.
    const std::string type = TypeOf(tag);
    const std::string dims = DimensionsOf(tag, " ");
    out += "<Tag Name=\"" + tag.name + "\" TagType=\"Base\" DataType=\"" + type + "\"";
    if (!dims.empty()) out += " Dimensions=\"" + dims + "\"";
    out += " Radix=\"Decimal\" Constant=\"false\" ExternalAccess=\"Read/Write\">\n";
    if (tag.description != nullptr) {
        out += "<Description>\n<![CDATA[";
        out += tag.description;
        out += "]]>\n</Description>\n";
    }
    // Motors carry a comment on their .SPEED operand. The L5K and CSV writers emit the same "Speed
    // of <name>" text.
    if (tag.kind == Kind::motor) {
        out += "<Comments>\n<Comment Operand=\".SPEED\">\n<![CDATA[Speed of " + tag.name +
               "]]>\n</Comment>\n</Comments>\n";
    }
    // Timers get both an L5K and a decorated value. Non-STRING scalars get zero. Arrays, motors,
    // counters and strings get no Data element.
    if (tag.kind == Kind::timer) {
        out +=
            "<Data Format=\"L5K\">\n<![CDATA[[0,5000,0]]]>\n</Data>\n<Data Format=\"Decorated\">\n"
            "<Structure DataType=\"TIMER\">\n<DataValueMember Name=\"PRE\" DataType=\"DINT\" "
            "Radix=\"Decimal\" "
            "Value=\"5000\"/>\n<DataValueMember Name=\"ACC\" DataType=\"DINT\" Radix=\"Decimal\" "
            "Value=\"0\"/>\n"
            "<DataValueMember Name=\"EN\" DataType=\"BOOL\" Value=\"0\"/>\n</Structure>\n</Data>\n";
    } else if (tag.kind == Kind::scalar && tag.type != "STRING") {
        out +=
            "<Data Format=\"L5K\">\n<![CDATA[0]]>\n</Data>\n<Data Format=\"Decorated\">\n<DataValue "
            "DataType=\"" +
            tag.type + "\" Radix=\"Decimal\" Value=\"0\"/>\n</Data>\n";
    }
    out += "</Tag>\n";
}

// The Motor type packs its BIT member Ready into bit 0 of a hidden SINT member. Its members cover
// Read Only and None external access and an INT array of 8.
const char* const kMotorMembersL5x =
    "<DataType Name=\"Motor\" Family=\"NoFamily\" Class=\"User\">\n"
    "<Description>\n<![CDATA[Motor with drive feedback]]>\n</Description>\n<Members>\n"
    "<Member Name=\"ZZZZZZZZZZMotor0\" DataType=\"SINT\" Dimension=\"0\" Radix=\"Decimal\" Hidden=\"true\" "
    "ExternalAccess=\"Read/Write\"/>\n"
    "<Member Name=\"Ready\" DataType=\"BIT\" Dimension=\"0\" Radix=\"Decimal\" Hidden=\"false\" "
    "Target=\"ZZZZZZZZZZMotor0\" BitNumber=\"0\" ExternalAccess=\"Read/Write\">\n"
    "<Description>\n<![CDATA[\xEC\xA4\x80\xEB\xB9\x84 "
    "\xEC\x99\x84\xEB\xA3\x8C]]>\n</Description>\n</Member>\n"
    "<Member Name=\"Speed\" DataType=\"REAL\" Dimension=\"0\" Radix=\"Float\" Hidden=\"false\" "
    "ExternalAccess=\"Read/Write\"/>\n"
    "<Member Name=\"Current\" DataType=\"REAL\" Dimension=\"0\" Radix=\"Float\" Hidden=\"false\" "
    "ExternalAccess=\"Read Only\"/>\n"
    "<Member Name=\"Trend\" DataType=\"INT\" Dimension=\"8\" Radix=\"Decimal\" Hidden=\"false\" "
    "ExternalAccess=\"Read/Write\"/>\n"
    "<Member Name=\"Secret\" DataType=\"DINT\" Dimension=\"0\" Radix=\"Decimal\" Hidden=\"false\" "
    "ExternalAccess=\"None\"/>\n"
    "</Members>\n</DataType>\n";

// Each tag is estimated at 320 bytes of output, so that appending rarely reallocates.
std::string L5x(const std::vector<Tag>& tags) {
    std::string out;
    out.reserve(tags.size() * 320);
    out +=
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<RSLogix5000Content SchemaRevision=\"1.0\" SoftwareRevision=\"32.00\" TargetName=\"Bench\" "
        "TargetType=\"Controller\" ContainsContext=\"false\" ExportDate=\"Sun Dec 13 03:00:00 2026\" "
        "ExportOptions=\"NoRawData L5KData DecoratedData ForceProtectedEncoding AllProjDocTrans\">\n"
        "<Controller Use=\"Target\" Name=\"Bench\" ProcessorType=\"1756-L83E\" MajorRev=\"32\" "
        "MinorRev=\"11\">\n"
        "<DataTypes>\n";
    out += kMotorMembersL5x;
    out += "</DataTypes>\n<Tags>\n";
    std::size_t i = 0;
    // Controller scope is the leading run of tags with an empty program.
    for (; i < tags.size() && tags[i].program.empty(); ++i) L5xTag(out, tags[i]);
    out += "</Tags>\n<Programs>\n";
    // Each pass takes one run of consecutive tags of the same program. Every program gets a Main
    // routine holding a single NOP rung.
    while (i < tags.size()) {
        const std::string program = tags[i].program;
        out += "<Program Use=\"Target\" Name=\"" + program +
               "\" TestEdits=\"false\" MainRoutineName=\"Main\">\n<Tags>\n";
        for (; i < tags.size() && tags[i].program == program; ++i) L5xTag(out, tags[i]);
        out +=
            "</Tags>\n<Routines>\n<Routine Name=\"Main\" Type=\"RLL\">\n<RLLContent>\n<Rung Number=\"0\" "
            "Type=\"N\">\n<Text>\n<![CDATA[NOP();]]>\n</Text>\n</Rung>\n</RLLContent>\n</Routine>\n</"
            "Routines>\n"
            "</Program>\n";
    }
    out += "</Programs>\n</Controller>\n</RSLogix5000Content>\n";
    return out;
}

// --- L5K -----------------------------------------------------------------------------------------

// A description as an L5K string: `$N` for a line break, `$Q` for a double quote.
std::string L5kString(const char* text) {
    // For example, the description Valve "open" feedback, a line break, then from limit switch,
    // becomes "Valve $Qopen$Q feedback$Nfrom limit switch" with the surrounding quotes included.
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            out += "$N";
        } else if (*c == '"') {
            out += "$Q";
        } else if (*c == '$') {
            out += "$$";
        } else {
            out += *c;
        }
    }
    return out + "\"";
}

// An alias line reads "name OF target (RADIX := Decimal"; other tags read "name : TYPE[dims] (".
// Both then share the description and closing code.
void L5kTag(std::string& out, const Tag& tag) {
    out += "\t\t" + tag.name;
    if (IsAlias(tag.kind)) {
        out += " OF " + tag.aliasFor + " (RADIX := Decimal";
    } else {
        out += " : " + TypeOf(tag);
        const std::string dims = DimensionsOf(tag, ",");
        if (!dims.empty()) out += "[" + dims + "]";
        out += " (";
        if (tag.kind == Kind::motor) out += "COMMENT.SPEED := \"Speed of " + tag.name + "\", ";
        out += "RADIX := Decimal";
    }
    if (tag.description != nullptr) out += std::string(", Description := ") + L5kString(tag.description);
    out += ")";
    // A one-dimensional array gets ten zeros to match its dimension of 10. A two-dimensional array
    // gets no value.
    if (tag.kind == Kind::timer) {
        out += " := [0,5000,0]";
    } else if (tag.kind == Kind::scalar && tag.type != "STRING") {
        out += " := 0";
    } else if (tag.kind == Kind::array1) {
        out += " := [0,0,0,0,0,0,0,0,0,0]";
    }
    out += ";\n";
}

std::string L5k(const std::vector<Tag>& tags) {
    std::string out;
    // Each tag is estimated at 160 bytes of output.
    out.reserve(tags.size() * 160);
    out +=
        "(*********************************************\n\n  Import-Export\n  Version   := RSLogix 5000 "
        "v32.00\n"
        "  Owner     := bench\n  Exported  := Sun Dec 13 03:00:00 2026\n\n"
        "*********************************************)\nIE_VER := 2.25;\n\n"
        "CONTROLLER Bench (ProcessorType := \"1756-L83E\",\n\t\t\tMajor := 32)\n"
        "\tDATATYPE Motor (Description := \"Motor with drive feedback\", FamilyType := NoFamily)\n"
        "\t\tSINT ZZZZZZZZZZMotor0 (Hidden := 1);\n"
        "\t\tBIT Ready ZZZZZZZZZZMotor0 : 0 (Description := \"\xEC\xA4\x80\xEB\xB9\x84 "
        "\xEC\x99\x84\xEB\xA3\x8C\");\n"
        "\t\tREAL Speed (Radix := Float);\n"
        "\t\tREAL Current (Radix := Float, ExternalAccess := Read Only);\n"
        "\t\tINT Trend[8] (Radix := Decimal);\n"
        "\t\tDINT Secret (Radix := Decimal, ExternalAccess := None);\n"
        "\tEND_DATATYPE\n\n\tTAG\n";
    std::size_t i = 0;
    for (; i < tags.size() && tags[i].program.empty(); ++i) L5kTag(out, tags[i]);
    out += "\tEND_TAG\n\n";
    while (i < tags.size()) {
        const std::string program = tags[i].program;
        // Programs follow in the same run-by-run order as in the L5X writer.
        out += "\tPROGRAM " + program + " (MAIN := \"Main\",\n\t\t\tMODE := 0)\n\t\tTAG\n";
        for (; i < tags.size() && tags[i].program == program; ++i) L5kTag(out, tags[i]);
        out += "\t\tEND_TAG\n\n\t\tROUTINE Main \n\t\t\tN: NOP();\n\t\tEND_ROUTINE\n\n\tEND_PROGRAM\n\n";
    }
    out += "END_CONTROLLER\n";
    return out;
}

// --- CSV -----------------------------------------------------------------------------------------

std::string CsvQuoted(const std::string& text) {
    // Wraps text in double quotes and doubles any quote inside it.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string Csv(const std::vector<Tag>& tags) {
    std::string out;
    out.reserve(tags.size() * 120);
    out +=
        "remark,\"CSV-Import-Export\"\nremark,\"Date = Sun Dec 13 03:00:00 2026\"\n"
        "remark,\"Version = RSLogix 5000 v32.00\"\nremark,\"Owner = bench\"\n0.3\n"
        "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n";
    for (const Tag& tag : tags) {
        const std::string scope = tag.program.empty() ? std::string() : "Program:" + tag.program;
        // Descriptions as the export writes them: `$N` for a line break, quotes doubled by CSV.
        const std::string description =
            tag.description != nullptr ? L5kString(tag.description).substr(1) : std::string("\"");
        const std::string quotedDescription = CsvQuoted(description.substr(0, description.size() - 1));
        // Alias rows leave DATATYPE empty and put the target in SPECIFIER.
        if (IsAlias(tag.kind)) {
            out += "ALIAS," + scope + "," + tag.name + "," + quotedDescription + ",\"\",\"" + tag.aliasFor +
                   "\",\"(RADIX := Decimal, ExternalAccess := Read/Write)\"\n";
            continue;
        }
        std::string type = TypeOf(tag);
        const std::string dims = DimensionsOf(tag, ",");
        // Arrays carry their dimensions in the type column, for example "REAL[4,8]".
        if (!dims.empty()) type += "[" + dims + "]";
        out += "TAG," + scope + "," + tag.name + "," + quotedDescription + ",\"" + type +
               "\",\"\",\"(RADIX := Decimal, Constant := false, ExternalAccess := Read/Write)\"\n";
        // A COMMENT row follows each motor, with the operand name.SPEED in SPECIFIER.
        if (tag.kind == Kind::motor) {
            out += "COMMENT," + scope + "," + tag.name + ",\"Speed of " + tag.name + "\",\"\",\"" + tag.name +
                   ".SPEED\",\n";
        }
    }
    return out;
}

}  // namespace

// All three texts come from the same tag list, after aliases are kept in scope, so they describe
// the same tags.
GeneratedExport GenerateTagExports(std::size_t count, std::size_t firstNumber) {
    std::vector<Tag> tags = MakeTags(count, firstNumber);
    KeepAliasesInScope(tags);
    return {L5x(tags), L5k(tags), Csv(tags)};
}

// Resolves the running executable through /proc/self/exe and joins name to its folder.
std::string ProgramBeside(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Returns true only if the child was spawned, was waited for and exited normally with status 0.
// Its standard output goes to /dev/null, while standard error is kept. args[0] is used as the path
// to run, with no PATH search.
bool RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    // The given entries come before the inherited ones. The strings stay in these vectors because
    // args and env point into them until the spawn.
    std::vector<std::string> envText(environment);
    for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : envText) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Binary mode writes the bytes unchanged. The stream is checked after close, so a failed open,
// write or flush all throw.
void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "devodi2-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder. It needs the writable
    // buffer that data() gives.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a scratch folder");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(path_, ec);
}

// Only builds the path; the file itself is not created.
std::string ScratchDir::File(const std::string& name) const {
    return path_ + "/" + name;
}

}  // namespace benchsupport
