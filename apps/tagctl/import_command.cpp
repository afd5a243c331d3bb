// tagctl import: read one tag export through the label service and show its tags.

#include <cstdio>
#include <iostream>

#include "apps/tagctl/commands.h"
#include "apps/tagctl/jsonstream.h"
#include "apps/tagctl/tablejson.h"
#include "apps/tagctl/tagprint.h"
#include "platform/text/text.h"
#include "registry/labelcontainer.h"

namespace tagctl {
namespace {

int RunImport(const Arguments& args) {
    const bool json = args.Flag("--json");
    const std::string channelText = args.Value("--channel").value_or("1");
    const std::string segment = args.Value("--segment").value_or("");
    if (args.operands.size() != 1)
        return Fail("usage: tagctl import [--json] SOURCE [--channel N] [--segment S]");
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
    const std::wstring source = text::PathFromBytes(args.operands[0]);
    const std::wstring segmentText = Wide(segment);
    if (service.LoadLabels(&container, channel, segmentText.c_str(), source.c_str(), -1) == 0) {
        return Fail(service.LastError().empty() ? args.operands[0] + ": cannot load the file"
                                                : service.LastError());
    }
    if (json) {
        // Streamed: a document of every tag would cost several times the import itself.
        if (!WriteTagsJson(stdout, container.Tags())) return Fail("cannot write the output");
    } else {
        PrintTagTable(container.Tags(), "");
    }
    return 0;
}

const Option kImportOptions[] = {
    {"--json", nullptr, "print {\"tags\": [...]} in delivery order instead of a table"},
    {"--channel", "N", "the channel the service reads the export for (default 1)"},
    {"--segment", "S", "the segment the service reads the export for (default none)"},
};

const Command kCommands[] = {
    {"import", "[--json] SOURCE [--channel N] [--segment S]", "show the tags of a tag export (L5X, L5K, CSV)",
     kImportOptions, RunImport},
};

}  // namespace

std::span<const Command> ImportCommands() {
    return kCommands;
}

}  // namespace tagctl
