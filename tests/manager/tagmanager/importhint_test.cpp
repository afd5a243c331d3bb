// The import dialog's hint line: which entry it names, from the checks of OK and of the OK command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "manager/importhint.h"
#include "support/testsupport.h"

namespace {

using devodi2::SegmentVerdict;
using devodi2::SourcePathVerdict;

// The kinds of source path the cases use; Path turns each into text whose verdict the case
// expects.
enum class PathKind { empty, relative, missing, folder, file };

struct HintCase {
    const char* title;
    const wchar_t* name;
    PathKind path;
    SegmentVerdict segment;
    SourcePathVerdict pathVerdict;
    bool okEnabled;
    int message;  // 0: no hint
};

// Each case gets a fresh temp directory from the fixture.
class ImportHint : public ::testing::TestWithParam<HintCase> {
protected:
    // Builds each kind inside the temp directory: missing names a file never written, and folder
    // is the directory itself. File writes tags.csv so that it exists, and relative has no
    // directory at all.
    std::wstring Path(PathKind kind) {
        switch (kind) {
            case PathKind::empty:
                return L"";
            case PathKind::relative:
                return L"tags.csv";
            case PathKind::missing:
                return (dir.Path() / "none.csv").wstring();
            case PathKind::folder:
                return dir.Path().wstring();
            case PathKind::file:
                return dir.Write("tags.csv", "x").wstring();
        }
        return {};
    }
    testsupport::TempDir dir;
};

TEST_P(ImportHint, NamesWhatKeepsOkDisabledOrWhatOkWouldRefuse) {
    const HintCase& c = GetParam();
    // Path is called again below; for file it rewrites the same tags.csv, so both calls see the
    // same existing file.
    const devodi2::ImportOkCheck ok = devodi2::CheckImportOk(c.name, Path(c.path));
    EXPECT_EQ(ok.path, c.pathVerdict);
    EXPECT_EQ(ok.Enabled(), c.okEnabled);
    // The free check must agree with the one the check object gives.
    EXPECT_EQ(devodi2::IsImportOkEnabled(c.name, Path(c.path)), c.okEnabled);
    // The hint takes both the OK check and the segment verdict. Path_before_segment and
    // name_before_segment show that a fault of the path or the name is named before a bad segment.
    // With OK enabled, the segment verdict alone picks the message in these cases.
    EXPECT_EQ(devodi2::ImportHintMessage(ok, c.segment), c.message);
}

// The accepted verdict, used where the segment must not change the outcome.
constexpr auto kGood = SegmentVerdict::segment_accepted;

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportHint,
    ::testing::Values(
        // The source file first (choosing it also proposes the name), then the name, then the segment.
        HintCase{"nothing_entered", L"", PathKind::empty, kGood, SourcePathVerdict::path_empty, false, 97011},
        HintCase{"relative_path", L"n", PathKind::relative, kGood, SourcePathVerdict::path_relative, false,
                 97012},
        HintCase{"missing_file", L"n", PathKind::missing, kGood, SourcePathVerdict::path_missing, false,
                 97013},
        HintCase{"folder", L"n", PathKind::folder, kGood, SourcePathVerdict::path_folder, false, 97014},
        HintCase{"path_before_segment", L"n", PathKind::folder, SegmentVerdict::segment_not_a_route,
                 SourcePathVerdict::path_folder, false, 97014},
        HintCase{"no_name", L"", PathKind::file, kGood, SourcePathVerdict::path_accepted, false, 97015},
        HintCase{"name_before_segment", L"", PathKind::file, SegmentVerdict::segment_empty,
                 SourcePathVerdict::path_accepted, false, 97015},
        // OK is enabled, but its command would refuse the segment (message 93922): the hint says why first.
        HintCase{"empty_segment", L"n", PathKind::file, SegmentVerdict::segment_empty,
                 SourcePathVerdict::path_accepted, true, 97016},
        HintCase{"no_plc", L"n", PathKind::file, SegmentVerdict::segment_no_plc,
                 SourcePathVerdict::path_accepted, true, 97017},
        HintCase{"no_route", L"n", PathKind::file, SegmentVerdict::segment_no_route,
                 SourcePathVerdict::path_accepted, true, 97018},
        HintCase{"not_a_route", L"n", PathKind::file, SegmentVerdict::segment_not_a_route,
                 SourcePathVerdict::path_accepted, true, 97019},
        HintCase{"gateway_refused", L"n", PathKind::file, SegmentVerdict::segment_gateway_refused,
                 SourcePathVerdict::path_accepted, true, 97020},
        HintCase{"ready", L"n", PathKind::file, kGood, SourcePathVerdict::path_accepted, true, 0}),
    [](const auto& param) { return std::string(param.param.title); });

}  // namespace
