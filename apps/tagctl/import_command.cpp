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
    const std::wstring source = text::PathFromBytes(args[0]);
    const std::wstring segmentText = Wide(segment);
    if (service.LoadLabels(&container, channel, segmentText.c_str(), source.c_str(), -1) == 0) {
        return Fail(service.LastError().empty() ? args[0] + ": cannot load the file" : service.LastError());
    }
    if (json) {
        // Streamed: a document of every tag would cost several times the import itself.
        if (!WriteTagsJson(stdout, container.Tags())) return Fail("cannot write the output");
    } else {
        PrintTagTable(container.Tags(), "");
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
