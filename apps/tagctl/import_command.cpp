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

// Writes each delivered label as JSON the moment it arrives: the tags are never gathered, so the
// output costs no memory beyond the service's own (the interface's TakeBatch hands each label to
// AddLabel, its texts up to their first zero, as the library's container keeps them).
class JsonContainer final : public CVIROdozovAzazaContainer {
public:
    explicit JsonContainer(std::FILE* file) : writer_(file) {}

    void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                  const wchar_t* comment) override {
        writer_.Add(name != nullptr ? name : L"", dataType, dimensions, comment != nullptr ? comment : L"");
    }
    bool Finish() { return writer_.Finish(); }

private:
    TagsJsonWriter writer_;
};

int RunImport(const Arguments& args) {
    const bool json = args.Flag("--json");
    const std::string channelText = args.Value("--channel").value_or("1");
    const std::string segment = args.Value("--segment").value_or("");
    if (args.operands.size() != 1) return Fail(args.usage);
    int channel = 0;
    try {
        std::size_t used = 0;
        channel = std::stoi(channelText, &used);
        if (used != channelText.size()) throw std::invalid_argument(channelText);
    } catch (const std::exception&) {
        return Fail("--channel takes a number, not '" + channelText + "'");
    }

    CVIROdozovAzaza& service = devodi2::LabelService();
    const std::wstring source = text::PathFromBytes(args.operands[0]);
    const std::wstring segmentText = Wide(segment);
    const auto load = [&](CVIROdozovAzazaContainer& container) {
        if (service.LoadLabels(&container, channel, segmentText.c_str(), source.c_str(), -1) != 0)
            return true;
        Fail(service.LastError().empty() ? args.operands[0] + ": cannot load the file" : service.LastError());
        return false;
    };
    if (json) {
        // The service delivers only after the whole file was read, so a failed read prints nothing.
        JsonContainer container(stdout);
        if (!load(container)) return 1;
        if (!container.Finish()) return Fail("cannot write the output");
    } else {
        devodi2::CVIROdozovAzazaContainerImpl container;
        if (!load(container)) return 1;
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
