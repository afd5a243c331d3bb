// tagctl import: read one tag export through the label service and show its tags.

#include <cstdio>
#include <iostream>

#include "apps/tagctl/commands.h"
#include "apps/tagctl/tablejson.h"
#include "registry/labelcontainer.h"

namespace tagctl {
namespace {

std::string DimensionsText(const std::vector<std::int32_t>& dims) {
    std::string out;
    for (std::size_t i = 0; i < dims.size(); ++i) out += (i == 0 ? "[" : ",") + std::to_string(dims[i]);
    return dims.empty() ? out : out + "]";
}

std::string TypeText(std::int32_t code) {
    const std::string word = Utf8(devodi2::TypeWord(code));
    return word.empty() ? "#" + std::to_string(code) : word;
}

// Comments are shown on one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    return text;
}

void PrintTable(const std::vector<devodi2::TagInfo>& tags) {
    std::size_t nameWidth = 4;
    for (const auto& tag : tags) nameWidth = std::max(nameWidth, Utf8(tag.name).size());
    std::printf("%-*s  %-8s  %-12s  %s\n", static_cast<int>(nameWidth), "NAME", "TYPE", "DIMENSIONS",
                "COMMENT");
    for (const auto& tag : tags) {
        std::printf("%-*s  %-8s  %-12s  %s\n", static_cast<int>(nameWidth), Utf8(tag.name).c_str(),
                    TypeText(tag.dataType).c_str(), DimensionsText(tag.dimensions).c_str(),
                    OneLine(Utf8(tag.comment)).c_str());
    }
    std::printf("%zu tags\n", tags.size());
}

int RunImport(const Args& given) {
    Args args = given;
    const bool json = TakeFlag(args, "--json");
    std::string channelText = "1";
    std::string segment;
    TakeOption(args, "--channel", channelText);
    TakeOption(args, "--segment", segment);
    if (args.size() != 1) return Fail("usage: tagctl import [--json] SOURCE [--channel N] [--segment S]");
    int channel = 0;
    try {
        std::size_t used = 0;
        channel = std::stoi(channelText, &used);
        if (used != channelText.size()) throw std::invalid_argument(channelText);
    } catch (const std::exception&) {
        return Fail("--channel takes a number, not '" + channelText + "'");
    }

    CVIROdozovAzaza& service = devodi2::LabelService();
    devodi2::CVIROdozovAzazaContainerImpl container;
    const std::wstring source = Wide(args[0]);
    const std::wstring segmentText = Wide(segment);
    if (service.LoadLabels(&container, channel, segmentText.c_str(), source.c_str(), -1) == 0) {
        return Fail(service.LastError().empty() ? args[0] + ": cannot load the file" : service.LastError());
    }
    if (json) {
        Json tags = Json::array();
        for (const auto& tag : container.Tags()) tags.push_back(TagToJson(tag));
        std::cout << DumpJson(Json{{"tags", std::move(tags)}}) << '\n';
    } else {
        PrintTable(container.Tags());
    }
    return 0;
}

const Command kCommands[] = {
    {"import", "[--json] SOURCE [--channel N] [--segment S]  show the tags of a tag export (L5X, L5K, CSV)",
     RunImport},
};

}  // namespace

std::span<const Command> ImportCommands() {
    return kCommands;
}

}  // namespace tagctl
