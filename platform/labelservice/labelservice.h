#pragma once

// The global-label service: reads tag export files (L5X, L5K, CSV) and delivers their tags into a
// container that the caller supplies. A singleton that lives as long as the process.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tagexport.h"

#define LABELSERVICE_API __attribute__((visibility("default")))

namespace vxcore {
class VxPlcIF;
}

// What the service fills: one AddLabel per tag, in delivery order.
class LABELSERVICE_API CVIROdozovAzazaContainer {
public:
    virtual ~CVIROdozovAzazaContainer() = default;
    virtual void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                          const wchar_t* comment) = 0;
    // Delivers labels that the service no longer needs, in order, in the form a tag list keeps them
    // (their texts end before any zero, as AddLabel reads them): a container may take the batch's
    // blocks over instead of copying. This default calls AddLabel once per label.
    virtual void TakeBatch(labelservice::LabelBatch& labels);
};

class LABELSERVICE_API CVIROdozovAzaza {
public:
    static CVIROdozovAzaza* GetInstance();

    CVIROdozovAzaza(const CVIROdozovAzaza&) = delete;
    CVIROdozovAzaza& operator=(const CVIROdozovAzaza&) = delete;
    virtual ~CVIROdozovAzaza();

    // The source's last-write time when it was registered or last loaded; 0 when it never was.
    virtual std::uint64_t GetSourceFileTime(int channel, const wchar_t* segment, const wchar_t* sourcePath,
                                            int reserved);
    // Records the source with its current last-write time.
    virtual void RegisterSource(int channel, const wchar_t* segment, const wchar_t* sourcePath, int reserved);
    // Reads the whole source, then delivers its tags; nonzero on success and records the file time
    // read before the file was read. On failure nothing is delivered, the record is unchanged and
    // LastError() says why.
    virtual int LoadLabels(CVIROdozovAzazaContainer* container, int channel, const wchar_t* segment,
                           const wchar_t* sourcePath, int reserved);

    // Why the last LoadLabels failed, as one line for people; empty after a success.
    const std::string& LastError() const { return lastError_; }
    // After a successful LoadLabels of a component export (a program, routine, rung or data type
    // rather than a whole controller), what it is, such as "a Routine export (Fill)"; else empty.
    const std::string& LastComponent() const { return lastComponent_; }

    // Why the last LoadLabels of a source failed, and the file's last-write time then. It is part of
    // the source record, so it survives a restart; a successful load forgets it.
    struct ReadFailure {
        std::uint64_t fileTime = 0;
        std::string reason;
    };
    std::optional<ReadFailure> RecordedFailure(int channel, const wchar_t* segment,
                                               const wchar_t* sourcePath) const;

    // The record of registered and loaded sources, which a host keeps between runs (beside its
    // project). Saving replaces the file atomically. Both return false and set error on failure;
    // a failed load leaves the record as it was.
    bool SaveSourceRecord(const std::wstring& file, std::string& error) const;
    // The bytes SaveSourceRecord writes, for a host that saves them together with other files.
    std::string SourceRecordText() const;
    bool LoadSourceRecord(const std::wstring& file, std::string& error);
    void ClearSourceRecord() {
        record_.clear();
        failures_.clear();
    }
    // Gives every recorded source the path `rename` makes of it (a project folder that moved).
    void RenameRecordedSources(const std::function<void(std::wstring& path)>& rename);

protected:
    CVIROdozovAzaza() = default;

private:
    using SourceKey = std::tuple<int, std::wstring, std::wstring>;  // channel, segment, source path
    // Records a failed load with its reason (LastError) and returns 0.
    int Failed(const SourceKey& key, std::uint64_t fileTime, std::string error);
    static std::optional<std::pair<SourceKey, ReadFailure>> ParseFailure(const std::string& fields);

    std::map<SourceKey, std::uint64_t> record_;
    std::map<SourceKey, ReadFailure> failures_;
    std::string lastError_;
    std::string lastComponent_;
};

class LABELSERVICE_API CVIROdozovAzazaPlc {
public:
    // Whether this build of the service reads CompactLogix/ControlLogix tag exports at all.
    static bool IsSupportCompactLogixTag();
    // Whether the PLC interface speaks the Allen-Bradley tag family.
    static bool IsPlcIFSupportABTag(vxcore::VxPlcIF* plc);
};
