// The service object: which source was loaded at which file time, keyed by (channel, segment, path);
// the record file that keeps it across a restart; and sources that cannot be loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/fileapi/fileapi.h"
#include "platform/labelservice/labelservice.h"
#include "support/testsupport.h"

namespace {

using ::testing::HasSubstr;

// Two-tag CSV export used as the good source throughout. The quoted "DINT[4,8]" keeps its comma
// inside one field, and Grid's empty DESCRIPTION becomes an empty comment, as the first test's
// expected labels show.
constexpr char kCsv[] =
    "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n"
    "TAG,,Speed,\"Line speed\",\"REAL\",\"\",\"()\"\n"
    "TAG,,Grid,\"\",\"DINT[4,8]\",\"\",\"()\"\n";

// One label as the container received it. The defaulted operator== lets a whole vector of them be
// checked with a single EXPECT_EQ.
struct Delivered {
    std::wstring name;
    int dataType;
    std::vector<int> dimensions;
    std::wstring comment;
    bool operator==(const Delivered&) const = default;
};

// Container that records each AddLabel call in arrival order, so a test can check both what was
// delivered and in which order.
class RecordingContainer : public CVIROdozovAzazaContainer {
public:
    void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                  const wchar_t* comment) override {
        // The braced initializer builds std::wstring values from the two pointers and copies the
        // dimensions vector into the record, so nothing refers back to the caller's buffers after
        // the call.
        labels.push_back({name, dataType, dimensions, comment});
    }
    std::vector<Delivered> labels;
};

// Gives the wide form the service API takes. Callers pass .c_str() of the returned temporary,
// which lives until the end of the full expression that makes the call.
std::wstring Wide(const std::filesystem::path& path) {
    return path.wstring();
}

// The service is one process-wide instance, so its record would carry over from test to test.
// Clearing it in both SetUp and TearDown keeps each test starting and leaving with an empty
// record.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { service.ClearSourceRecord(); }
    void TearDown() override { service.ClearSourceRecord(); }

    // Recorded file time for one (channel, segment, path) identity. The tests read 0 as "nothing
    // recorded".
    std::uint64_t TimeOf(int channel, const wchar_t* segment, const std::filesystem::path& path) {
        return service.GetSourceFileTime(channel, segment, Wide(path).c_str(), -1);
    }
    // Returns what LoadLabels returns: 1 when the labels were delivered and 0 when the source
    // could not be loaded, as the tests below expect.
    int Load(RecordingContainer& container, int channel, const wchar_t* segment,
             const std::filesystem::path& path) {
        return service.LoadLabels(&container, channel, segment, Wide(path).c_str(), -1);
    }

    CVIROdozovAzaza& service = *CVIROdozovAzaza::GetInstance();
    testsupport::TempDir dir;
};

TEST_F(ServiceTest, LoadDeliversInOrderAndRecordsTheFileTimeByIdentity) {
    // The modification time is set to 1'700'000'000 seconds. The record is expected to hold that
    // time in the form fileapi::ToFileTime gives, not the raw seconds.
    const auto source = dir.Write("Tags.CSV", kCsv);
    testsupport::SetModificationTime(source, 1'700'000'000);
    const std::uint64_t fileTime = fileapi::ToFileTime(1'700'000'000, 0);

    EXPECT_EQ(TimeOf(1, L"0-FF", source), 0U) << "never loaded";
    RecordingContainer container;
    ASSERT_EQ(Load(container, 1, L"0-FF", source), 1) << service.LastError();
    EXPECT_EQ(service.LastError(), "");
    // Speed (REAL) is expected with type 152, no dimensions and its description as the comment.
    // Grid (DINT[4,8]) is expected with type 151, dimensions {4, 8} and an empty comment, in the
    // file's order.
    EXPECT_EQ(container.labels,
              (std::vector<Delivered>{{L"Speed", 152, {}, L"Line speed"}, {L"Grid", 151, {4, 8}, L""}}));

    EXPECT_EQ(TimeOf(1, L"0-FF", source), fileTime);
    // Each part of the identity must match. Only channel 1, segment "0-FF" and the exact path that
    // was loaded find the time.
    EXPECT_EQ(TimeOf(2, L"0-FF", source), 0U) << "another channel";
    EXPECT_EQ(TimeOf(1, L"2-5", source), 0U) << "another segment";
    // "0-ff" and "tags.csv" differ from the loaded identity only in letter case, and both miss.
    EXPECT_EQ(TimeOf(1, L"0-ff", source), 0U) << "segments compare exactly";
    EXPECT_EQ(TimeOf(1, L"0-FF", dir.Path() / "tags.csv"), 0U) << "paths compare exactly";

    // A later write shows as a changed source until the next load.
    testsupport::SetModificationTime(source, 1'700'000'100);
    // After the file is touched to 1'700'000'100, the record still holds the load-time value. A
    // caller can compare it with the file's current time to see that the source has changed.
    EXPECT_EQ(TimeOf(1, L"0-FF", source), fileTime);
    RecordingContainer again;
    ASSERT_EQ(Load(again, 1, L"0-FF", source), 1);
    // Reloading replaces the recorded time with the new modification time.
    EXPECT_EQ(TimeOf(1, L"0-FF", source), fileapi::ToFileTime(1'700'000'100, 0));
}

TEST_F(ServiceTest, RegisterRecordsTheCurrentTimeWithoutLoading) {
    const auto source = dir.Write("Tags.CSV", kCsv);
    testsupport::SetModificationTime(source, 1'600'000'000);
    // RegisterSource records the file's current time without any container, so nothing is
    // delivered.
    service.RegisterSource(3, L"1-2", Wide(source).c_str(), -1);
    EXPECT_EQ(TimeOf(3, L"1-2", source), fileapi::ToFileTime(1'600'000'000, 0));
    EXPECT_EQ(TimeOf(4, L"1-2", source), 0U);

    // Registering a path that does not exist leaves that identity without a time.
    service.RegisterSource(3, L"1-2", Wide(dir.Path() / "missing.csv").c_str(), -1);
    EXPECT_EQ(TimeOf(3, L"1-2", dir.Path() / "missing.csv"), 0U) << "a missing source has no time";
}

TEST_F(ServiceTest, RecordSurvivesSaveAndLoad) {
    const auto source = dir.Write("Tags.CSV", kCsv);
    testsupport::SetModificationTime(source, 1'650'000'000);
    // A name with Hangul, a tab, a backslash and a line feed.
    const std::wstring odd = Wide(dir.Path()) + L"/\ud55c\uae00 a\tb\\c\nd.CSV";
    const std::filesystem::path oddNative(fileapi::NativePath(odd));
    std::ofstream(oddNative) << kCsv;
    testsupport::SetModificationTime(oddNative, 1'660'000'000);
    service.RegisterSource(1, L"0-FF", Wide(source).c_str(), -1);
    // A segment holding a tab, backslash, CR, LF and a control byte. It must come back unchanged,
    // although record lines use tabs between fields and backslashes for escapes, as the malformed
    // cases below show.
    service.RegisterSource(2, L"seg\twith\\tab\r\n\x01", Wide(source).c_str(), -1);
    // An empty segment is also a valid part of an identity.
    service.RegisterSource(4, L"", odd.c_str(), -1);

    const auto recordFile = (dir.Path() / "labels.record").wstring();
    std::string error;
    ASSERT_TRUE(service.SaveSourceRecord(recordFile, error)) << error;
    service.ClearSourceRecord();  // the host restarts
    // Once the record is cleared the lookup gives 0, so any time seen after LoadSourceRecord can
    // only have come from the saved file.
    EXPECT_EQ(TimeOf(1, L"0-FF", source), 0U);
    ASSERT_TRUE(service.LoadSourceRecord(recordFile, error)) << error;

    const std::uint64_t fileTime = fileapi::ToFileTime(1'650'000'000, 0);
    EXPECT_EQ(TimeOf(1, L"0-FF", source), fileTime);
    EXPECT_EQ(TimeOf(2, L"seg\twith\\tab\r\n\x01", source), fileTime);
    EXPECT_EQ(service.GetSourceFileTime(4, L"", odd.c_str(), -1), fileapi::ToFileTime(1'660'000'000, 0));
    // The test asserts that saving leaves no labels.record.tmp next to the record.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "labels.record.tmp"));
}

TEST_F(ServiceTest, MalformedRecordFileIsRefusedAndChangesNothing) {
    const auto source = dir.Write("Tags.CSV", kCsv);
    testsupport::SetModificationTime(source, 1'650'000'000);
    service.RegisterSource(1, L"0-FF", Wide(source).c_str(), -1);
    const std::uint64_t before = TimeOf(1, L"0-FF", source);

    // A record starts with this header line. Each later line is time, channel, segment and path,
    // separated by tabs. The damaged-record check further down reads "5\t1\t0-FF\t/x.csv" as time
    // 5 for channel 1, segment "0-FF", path "/x.csv".
    const std::string header = "# DevOdi2 label service source record v1\n";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"no header", "5\t1\t0-FF\t/x.csv\n"},
        {"three fields", header + "5\t1\t/x.csv\n"},
        {"time not a number", header + "soon\t1\t0-FF\t/x.csv\n"},
        {"negative time", header + "-5\t1\t0-FF\t/x.csv\n"},
        {"bad escape", header + "5\t1\t0-\\qFF\t/x.csv\n"},
        {"good line then bad", header + "5\t1\t0-FF\t/x.csv\n7\tone\t0-FF\t/y.csv\n"},
    };
    for (const auto& [what, bytes] : cases) {
        const auto file = dir.Write("bad.record", bytes);
        std::string error;
        EXPECT_FALSE(service.LoadSourceRecord(file.wstring(), error)) << what;
        EXPECT_THAT(error, HasSubstr("bad.record")) << what;
        EXPECT_EQ(TimeOf(1, L"0-FF", source), before) << what;
        // /x.csv appears only in the refused files, so a non-zero time here would mean part of one
        // had been taken in.
        EXPECT_EQ(service.GetSourceFileTime(1, L"0-FF", L"/x.csv", -1), 0U) << what;
    }
    std::string error;
    // A record file that does not exist is refused the same way and also changes nothing.
    EXPECT_FALSE(service.LoadSourceRecord((dir.Path() / "none.record").wstring(), error));
    EXPECT_EQ(TimeOf(1, L"0-FF", source), before);
    // A pipe or device where the record belongs is refused at once: no hang, no endless read.
    const auto fifo = dir.Path() / "fifo.record";
    // Opening a FIFO for reading blocks until a writer appears, and /dev/zero never ends. The
    // exact message expected below shows the file type is checked and the file is refused before
    // anything is read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& device : {fifo, std::filesystem::path("/dev/zero")}) {
        EXPECT_FALSE(service.LoadSourceRecord(device.wstring(), error)) << device;
        EXPECT_EQ(error, device.string() + ": not a regular file (a pipe, device or socket); not read");
    }
    EXPECT_EQ(TimeOf(1, L"0-FF", source), before);
    // Saving fails when the target folder does not exist.
    EXPECT_FALSE(service.SaveSourceRecord((dir.Path() / "no/such/folder/x.record").wstring(), error));
}

// A source that cannot be loaded delivers nothing, keeps the record and says why in one line.
TEST_F(ServiceTest, BadSourcesLoadNothing) {
    const auto good = dir.Write("Good.CSV", kCsv);
    RecordingContainer first;
    // A good source is loaded first so that, at the end, the test can check that no failed load
    // disturbed its record.
    ASSERT_EQ(Load(first, 1, L"0-FF", good), 1);

    std::filesystem::create_directory(dir.Path() / "folder.L5X");
    const auto fifo = dir.Path() / "pipe.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each case pairs a source with a fragment its one-line error must contain. The cases cover a
    // missing file, a folder, a FIFO, plain text, an empty CSV, truncated L5X, an unterminated L5K
    // TAG block, an unclosed CSV quote and binary bytes under an XML extension.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {dir.Path() / "missing.L5K", "cannot open"},
        {dir.Path() / "folder.L5X", "folder"},
        {fifo, "not a regular file"},
        {dir.Write("notes.txt", "Remember to buy milk.\n"), "not a Logix tag export"},
        {dir.Write("empty.csv", ""), "empty"},
        {dir.Write("cut.L5X", "<?xml version=\"1.0\"?><RSLogix5000Content><Controller><Tags><Tag Name="),
         "not well-formed"},
        {dir.Write("open.L5K", "CONTROLLER C\n\tTAG\n\t\tA : DINT := 0;\n"), "TAG block without END_TAG"},
        {dir.Write("quote.csv",
                   "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\nTAG,,A,\"x,DINT\n"),
         "not closed"},
        {dir.Write("noise.L5X", std::string("\x7f"
                                            "ELF\x02\x01\x01\x00\x00\x00",
                                            10)),
         "XML"},
    };
    // For each bad source: the load returns 0, nothing reaches the container, and the error names
    // the path and reason on a single line with no '\n'. No time is recorded for that identity.
    for (const auto& [path, reason] : cases) {
        RecordingContainer container;
        EXPECT_EQ(Load(container, 1, L"0-FF", path), 0) << path;
        EXPECT_TRUE(container.labels.empty()) << path;
        EXPECT_THAT(service.LastError(), HasSubstr(path.string())) << path;
        EXPECT_THAT(service.LastError(), HasSubstr(reason)) << path;
        EXPECT_EQ(service.LastError().find('\n'), std::string::npos) << path;
        EXPECT_EQ(TimeOf(1, L"0-FF", path), 0U) << path;
    }
    // The good source's record survives all of the failures above.
    EXPECT_NE(TimeOf(1, L"0-FF", good), 0U);
    // A null container, or a null segment and path, gives 0 instead of loading.
    EXPECT_EQ(service.LoadLabels(nullptr, 1, L"0-FF", Wide(good).c_str(), -1), 0);
    RecordingContainer container;
    EXPECT_EQ(service.LoadLabels(&container, 1, nullptr, nullptr, -1), 0);
}

TEST_F(ServiceTest, UnreadableSourceLoadsNothing) {
    // The superuser can read a file whose permissions are none, so the test would not show a
    // refused open and is skipped.
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop the superuser";
    const auto source = dir.Write("Locked.CSV", kCsv);
    std::filesystem::permissions(source, std::filesystem::perms::none);
    RecordingContainer container;
    EXPECT_EQ(Load(container, 1, L"0-FF", source), 0);
    EXPECT_TRUE(container.labels.empty());
    EXPECT_THAT(service.LastError(), HasSubstr("cannot open"));
}

}  // namespace

namespace {

// Why a source could not be loaded is kept with the file time it had, in the source record too, so a
// restarted host still says why; a later success forgets it. Records that readers of the first form
// read see only comment lines for it.
TEST_F(ServiceTest, FailedLoadIsRecordedAndSurvivesTheRecord) {
    // The 16 bytes include NULs, so the length is passed explicitly and std::string keeps all of
    // them.
    const auto source = dir.Write("Tags.CSV", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    testsupport::SetModificationTime(source, 1'650'000'000);
    RecordingContainer container;
    ASSERT_EQ(Load(container, 2, L"1-5", source), 0);
    EXPECT_THAT(service.LastError(),
                HasSubstr("not a tag export (L5X XML, L5K or CSV text): it is a PNG image"));
    // RecordedFailure looks a failure up by the same identity as the file times. It holds the file
    // time the source had when it failed, plus the reason, which equals LastError.
    const auto failure = service.RecordedFailure(2, L"1-5", Wide(source).c_str());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->fileTime, fileapi::ToFileTime(1'650'000'000, 0));
    EXPECT_EQ(failure->reason, service.LastError());
    EXPECT_FALSE(service.RecordedFailure(1, L"1-5", Wide(source).c_str()).has_value());  // by identity

    const std::string text = service.SourceRecordText();
    // Walks the start of each line after the header. Every one must begin with '#', so the failure
    // alone is written only as comment lines.
    for (std::size_t at = text.find('\n') + 1; at < text.size(); at = text.find('\n', at) + 1) {
        EXPECT_EQ(text[at], '#') << text;  // a failure alone adds no source line
    }
    const auto recordFile = (dir.Path() / "labels.record").wstring();
    std::string error;
    ASSERT_TRUE(service.SaveSourceRecord(recordFile, error)) << error;
    service.ClearSourceRecord();
    EXPECT_FALSE(service.RecordedFailure(2, L"1-5", Wide(source).c_str()).has_value());
    // After a save, clear and load, the failure comes back with the same reason and file time.
    ASSERT_TRUE(service.LoadSourceRecord(recordFile, error)) << error;
    const auto restored = service.RecordedFailure(2, L"1-5", Wide(source).c_str());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->reason, failure->reason);
    EXPECT_EQ(restored->fileTime, failure->fileTime);
    // A moved project folder takes the failure along with the source.
    service.RenameRecordedSources([](std::wstring& path) { path += L".moved"; });
    EXPECT_FALSE(service.RecordedFailure(2, L"1-5", Wide(source).c_str()).has_value());
    EXPECT_TRUE(service.RecordedFailure(2, L"1-5", (Wide(source) + L".moved").c_str()).has_value());

    // A damaged failure line is only a note: it is left out, the rest of the record stands.
    const auto damaged = dir.Write("damaged.record",
                                   "# DevOdi2 label service source record v1\n"
                                   "5\t1\t0-FF\t/x.csv\n"
                                   "#failed\tsoon\t1\t0-FF\t/x.csv\twhy\n");
    // The "#failed" line has "soon" where a time belongs. It is dropped while the ordinary line
    // still loads, so /x.csv gets time 5 and no failure.
    ASSERT_TRUE(service.LoadSourceRecord(damaged.wstring(), error)) << error;
    EXPECT_EQ(service.GetSourceFileTime(1, L"0-FF", L"/x.csv", -1), 5U);
    EXPECT_FALSE(service.RecordedFailure(1, L"0-FF", L"/x.csv").has_value());

    // Loaded again once mended: the failure is forgotten.
    std::ofstream(source, std::ios::trunc) << kCsv;
    // Once the file holds valid CSV, the load succeeds and the failure recorded for that identity
    // is cleared.
    ASSERT_EQ(Load(container, 2, L"1-5", source), 1);
    EXPECT_FALSE(service.RecordedFailure(2, L"1-5", Wide(source).c_str()).has_value());
}

}  // namespace
