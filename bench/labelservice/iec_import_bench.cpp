// Reading a generated 100,000-variable PLCopen XML project and TwinCAT symbol file, against pugixml's
// bare parse of the same bytes: warm (repeated in this process, bench/support/comparison.h) and cold
// (the first read in a fresh process: this program run again with --cold, which reads the file, then
// times one parse or one read and prints its processor seconds). "x_reference" is our time over the
// parse's; "labels" what the reader delivers (structures add their members).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

#include "bench/support/comparison.h"
#include "bench/support/tagexportgenerator.h"
#include "platform/labelservice/tagexport.h"

namespace {

// Half of these are resource globals and half are program locals; with ten programs each gets
// (100,000 − 50,000) / 10 = 5,000 locals, and the division is exact, so all 100,000 are written.
constexpr int kVariables = 100'000;
constexpr int kPrograms = 10;

// Pads to six digits, so 42 becomes "000042"; every index below 1,000,000 gives a name of the same
// width, and the 16-byte buffer also holds any wider int.
std::string Number(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", i);
    return text;
}

// The variable i's type: mostly elementary, some arrays, one in a hundred a structure instance.
std::string PlcopenType(int i) {
    // Over each run of ten indexes the result is one REAL or Motor, one INT array, one STRING(40),
    // one DINT, one WORD and five BOOLs; for example, 21 gives the array and 37 gives BOOL.
    switch (i % 10) {
        case 0:
            // Only indexes divisible by 100 reach the derived type, so there are 1,000 Motor
            // instances among 100,000 variables, and each adds the struct's two members to the
            // labels.
            return i % 100 == 0 ? "<derived name=\"Motor\"/>" : "<REAL/>";
        case 1:
            return "<array><dimension lower=\"0\" upper=\"9\"/><baseType><INT/></baseType></array>";
        case 2:
            return "<string length=\"40\"/>";
        case 3:
            return "<DINT/>";
        case 4:
            return "<WORD/>";
        default:
            return "<BOOL/>";
    }
}

// Half the variables are globals of the resource, the rest the locals of ten programs.
std::string GeneratePlcopen() {
    // Every seventh index gets an address of byte i/8 and bit i%8, and every third index gets a
    // documentation element; for example, 21 gets both, with address %IX2.5.
    const auto variable = [](int i) {
        std::string v =
            "          <variable name=\"Var" + Number(i) + "\"" +
            (i % 7 == 0 ? " address=\"%IX" + std::to_string(i / 8) + "." + std::to_string(i % 8) + "\""
                        : "") +
            ">\n            <type>" + PlcopenType(i) + "</type>\n";
        if (i % 3 == 0)
            v += "            <documentation><xhtml xmlns=\"http://www.w3.org/1999/xhtml\">Sensor " +
                 Number(i) + " of line 3</xhtml></documentation>\n";
        return v + "          </variable>\n";
    };
    // The header declares the Motor struct with Speed and Running, the type that the derived
    // variables name.
    std::string file =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project "
        "xmlns=\"http://www.plcopen.org/xml/tc6_0201\">\n"
        "  <fileHeader companyName=\"bench\" productName=\"bench\" productVersion=\"1\" "
        "creationDateTime=\"2024-01-01T00:00:00\"/>\n  <contentHeader name=\"bench\"/>\n  <types>\n"
        "    <dataTypes>\n      <dataType name=\"Motor\"><baseType><struct>\n"
        "        <variable name=\"Speed\"><type><REAL/></type></variable>\n"
        "        <variable name=\"Running\"><type><BOOL/></type></variable>\n"
        "      </struct></baseType></dataType>\n    </dataTypes>\n    <pous>\n";
    const int globals = kVariables / 2;
    // This is 5,000 with the constants above.
    const int perProgram = (kVariables - globals) / kPrograms;
    for (int p = 0; p < kPrograms; ++p) {
        file += "      <pou name=\"Prog" + std::to_string(p) +
                "\" pouType=\"program\">\n        <interface>\n"
                "          <localVars>\n";
        // Locals continue after the globals, so program 0 holds Var050000–Var054999 and program 9
        // holds Var095000–Var099999, and no name repeats in the project.
        for (int i = 0; i < perProgram; ++i) file += variable(globals + p * perProgram + i);
        file +=
            "          </localVars>\n        </interface>\n        <body><ST><xhtml "
            "xmlns=\"http://www.w3.org/1999/xhtml\">Var:=Var;</xhtml></ST></body>\n      </pou>\n";
    }
    file +=
        "    </pous>\n  </types>\n  <instances>\n    <configurations>\n      <configuration name=\"C\">\n"
        "        <resource name=\"R\">\n          <globalVars>\n";
    // Var000000–Var049999 go into resource R of configuration C, after all the programs.
    for (int i = 0; i < globals; ++i) file += variable(i);
    return file +
           "          </globalVars>\n        </resource>\n      </configuration>\n    </configurations>\n"
           "  </instances>\n</project>\n";
}

// As TwinCAT 2 writes them: a declaration, tab-indented lines, comments wrapped in white space.
std::string GenerateTpy() {
    // Lines end in CR LF and are indented with tabs, unlike the PLCopen text.
    std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" "
        "standalone=\"no\"?>\r\n<PlcProjectInfo>\r\n\t<DataTypes>\r\n"
        "\t\t<DataType>\r\n\t\t\t<Name>ST_Motor</Name>\r\n\t\t\t<BitSize>40</BitSize>\r\n"
        "\t\t\t<SubItem>\r\n\t\t\t\t<Name>Speed</Name>\r\n\t\t\t\t<Type>REAL</Type>\r\n\t\t\t</SubItem>\r\n"
        "\t\t\t<SubItem>\r\n\t\t\t\t<Name>Running</Name>\r\n\t\t\t\t<Type>BOOL</Type>\r\n\t\t\t</SubItem>\r\n"
        "\t\t</DataType>\r\n\t</DataTypes>\r\n\t<Symbols>\r\n";
    // Indexed by i % 10 in the same order as PlcopenType's cases, so both files describe the same
    // variable at each index.
    const char* types[] = {
        "REAL", "ARRAY [0..9] OF INT", "STRING(40)", "DINT", "WORD", "BOOL", "BOOL", "BOOL", "BOOL", "BOOL"};
    for (int i = 0; i < kVariables; ++i) {
        // As in PlcopenType, every hundredth index takes the structure type in place of REAL.
        const std::string type = i % 100 == 0 ? "ST_Motor" : types[i % 10];
        // The second half all goes under the single MAIN scope rather than ten programs.
        const std::string scope = i < kVariables / 2 ? "." : "MAIN.";
        file += "\t\t<Symbol>\r\n\t\t\t<Name TaskPrio=\"1\">" + scope + "Var" + Number(i) +
                "</Name>\r\n\t\t\t<Type>" + type + "</Type>\r\n";
        if (i % 3 == 0)
            file += "\t\t\t<Comment>\r\n\t\t\t\tSensor " + Number(i) + " of line 3\r\n\t\t\t</Comment>\r\n";
        // Each symbol takes four bytes of offset, so index 3 sits at 12 and the last at 399,996,
        // well within int.
        file += "\t\t\t<IGroup>16448</IGroup>\r\n\t\t\t<IOffset>" + std::to_string(i * 4) +
                "</IOffset>\r\n\t\t\t<BitSize>32</BitSize>\r\n\t\t</Symbol>\r\n";
    }
    return file + "\t</Symbols>\r\n</PlcProjectInfo>\r\n";
}

// Members initialise in declaration order, so dir exists before the two paths are made from it,
// and both texts are generated before the constructor body writes them.
struct Sources {
    benchsupport::ScratchDir dir;
    std::string plcopen = GeneratePlcopen();
    std::string tpy = GenerateTpy();
    std::string plcopenPath = dir.File("plant.xml");
    std::string tpyPath = dir.File("plant.tpy");

    Sources() {
        benchsupport::WriteTextFile(plcopenPath, plcopen);
        benchsupport::WriteTextFile(tpyPath, tpy);
    }
};

// The static is built on the first call only, so generation and writing happen once per process;
// the --cold child never calls this and so generates nothing.
const Sources& Files() {
    static const Sources sources;
    return sources;
}

// Every name other than "PLCopen", such as "Tpy", selects the symbol format.
labelservice::ExportFormat FormatOf(const std::string& name) {
    return name == "PLCopen" ? labelservice::ExportFormat::plcopen : labelservice::ExportFormat::tpy;
}

const std::string& BytesOf(const std::string& name) {
    return name == "PLCopen" ? Files().plcopen : Files().tpy;
}

// The document is local, so the timed work includes freeing it; a failed parse throws with
// pugixml's description.
void PugixmlParse(const std::string& bytes) {
    pugi::xml_document document;
    const auto parsed = document.load_buffer(bytes.data(), bytes.size());
    if (!parsed) throw std::runtime_error(parsed.description());
    benchmark::DoNotOptimize(document.first_child());
}

// Throws with the reader's error on failure; otherwise returns the delivered label count.
std::size_t Read(const std::string& bytes, labelservice::ExportFormat format) {
    const auto result = labelservice::ReadTagExport(bytes, format);
    if (!result.ok) throw std::runtime_error(result.error);
    return result.labels.size();
}

void BM_Warm(benchmark::State& state, const char* format) {
    const std::string& bytes = BytesOf(format);
    std::size_t labels = 0;
    benchsupport::Compare(
        state, [&] { PugixmlParse(bytes); }, [&] { labels = Read(bytes, FormatOf(format)); });
    // Holds the count from the last read that ran, and stays 0 if none did.
    state.counters["labels"] = static_cast<double>(labels);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK_CAPTURE(BM_Warm, PLCopen, "PLCopen")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Warm, Tpy, "Tpy")->Unit(benchmark::kMillisecond)->UseManualTime();

// Adds user and system time of the whole process, for example 1 s + 0.25 s user and 0.5 s system
// give 1.75.
double ProcessorSecondsOfSelf() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The processor seconds of one parse or read in a fresh process.
double ColdRun(const std::string& format, const std::string& what) {
    // Calling Files() here makes this process write the file before the child reads it.
    const std::string path = format == "PLCopen" ? Files().plcopenPath : Files().tpyPath;
    // The child gets format, what and path as its three arguments after --cold, which main needs
    // exactly.
    const std::string command = benchsupport::ProgramBeside("labelservice_iec_import_bench") + " --cold " +
                                format + " " + what + " " + path;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    // −1 stays if nothing numeric is read, so a silent child, a non-zero exit or a negative figure
    // all throw.
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    if (pclose(pipe) != 0 || seconds < 0) throw std::runtime_error("the cold run failed: " + command);
    return seconds;
}

// Each iteration starts two fresh processes, one parsing and one reading; only the read's seconds
// become the iteration time.
void BM_Cold(benchmark::State& state, const char* format) {
    double reference = 0;
    double ours = 0;
    for (auto _ : state) {
        reference += ColdRun(format, "parse");
        const double once = ColdRun(format, "read");
        ours += once;
        state.SetIterationTime(once);
    }
    // kAvgIterations divides the summed seconds by the iteration count, so 0.5 s over five
    // iterations reports 100 ms.
    state.counters["reference_ms"] = benchmark::Counter(reference * 1e3, benchmark::Counter::kAvgIterations);
    // This is a ratio of sums, so 1.5 s of reads over 0.5 s of parses gives 3.0; a zero reference
    // gives 0 and avoids a division by zero.
    state.counters["x_reference"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK_CAPTURE(BM_Cold, PLCopen, "PLCopen")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_Cold, Tpy, "Tpy")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// --cold FORMAT parse|read FILE: one timed run in this fresh process; prints its processor seconds.
int ColdMain(const std::string& format, const std::string& what, const std::string& path) {
    // The whole file is read before the first clock reading, so disk time is never counted; if the
    // file cannot be opened, bytes stay empty.
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[1 << 16];
        // Appends 64 KiB chunks until fread returns nothing.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
        std::fclose(file);
    }
    const double start = ProcessorSecondsOfSelf();
    if (what == "parse") {
        PugixmlParse(bytes);
    } else {
        benchmark::DoNotOptimize(Read(bytes, FormatOf(format)));
    }
    // Six decimals, read back by the parent's fscanf.
    std::printf("%.6f\n", ProcessorSecondsOfSelf() - start);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly four arguments after the program, starting with --cold, bypass the benchmark library
    // entirely, so its flag parser never sees them and the child runs no benchmarks.
    if (argc == 5 && std::strcmp(argv[1], "--cold") == 0) return ColdMain(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
