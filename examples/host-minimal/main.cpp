// host-minimal: what a host does with DevOdi2 at the least. Opens a project file, hands the project to
// the library, loads the tags of its lists from their sources, lists them with their tag counts and
// writes the tag data file.
//
//   host-minimal PROJECT.vxproj TAGDATA

#include <devodi2/devodi2.h>
#include <devodi2/platform/vxcore/projectfile.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: host-minimal PROJECT.vxproj TAGDATA\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");  // wide names print in the terminal's encoding
    vxcore::Project project;
    if (const vxcore::Status status = vxcore::LoadProjectFile(argv[1], project); !status) {
        std::fprintf(stderr, "host-minimal: %s\n", status.error.c_str());
        return 1;
    }
    devodi2::SetCoreProject(&project);
    devodi2::LoadTagListInfoTable(&project);
    devodi2::UpdateAllTags();

    const std::uint32_t count = devodi2::GetTagListCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 info;
        devodi2::GetTagListInfo(i, &info);
        std::printf("%u\t%ls\tchannel %d\t%u tags\n", i, info.name.c_str(), info.channel,
                    devodi2::GetTagCount(i));
    }
    std::printf("%u tag lists\n", count);

    const std::wstring tagData = std::filesystem::path(argv[2]).wstring();
    const int written = devodi2::TagDataFileWriteW(tagData.c_str());
    devodi2::SetCoreProject(nullptr);
    if (written == 0) {
        std::fprintf(stderr, "host-minimal: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("wrote %s\n", argv[2]);
    return 0;
}
