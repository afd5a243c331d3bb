#include "platform/labelservice/label_builder.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/memory/hugepages.h"
#include "platform/text/tagtext.h"
#include "platform/text/text.h"

namespace labelservice {
namespace {

constexpr int kMaxNesting = 8;      // deeper structures than real projects use are not followed
constexpr int kMaxAliasChain = 16;  // an alias of an alias of ... (cycles end here too)

// The type an operand has: a type name (empty when the file does not tell) and its dimensions.
struct OperandType {
    std::string typeName;
    std::vector<std::int32_t> dimensions;
};

// One step of an operand after its base tag.
struct OperandStep {
    enum Kind { member, element, bit } kind;
    std::string_view text;
};

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Splits "Program:P.Tag.Member[2,3].5" into program "P", base "Tag" and its steps.
void SplitOperand(std::string_view operand, std::string_view& program, std::string_view& base,
                  std::vector<OperandStep>& steps) {
    program = {};
    if (operand.size() > 8 && StartsWithNoCase(operand, "PROGRAM:")) {
        const auto dot = operand.find('.', 8);
        program = operand.substr(8, dot == std::string_view::npos ? std::string_view::npos : dot - 8);
        operand = dot == std::string_view::npos ? std::string_view{} : operand.substr(dot + 1);
    }
    std::size_t i = 0;
    while (i < operand.size() && operand[i] != '.' && operand[i] != '[') ++i;
    base = operand.substr(0, i);
    steps.clear();
    while (i < operand.size()) {
        if (operand[i] == '[') {
            const auto close = operand.find(']', i);
            const auto end = close == std::string_view::npos ? operand.size() : close;
            steps.push_back({OperandStep::element, operand.substr(i + 1, end - i - 1)});
            i = end == operand.size() ? end : end + 1;
        } else if (operand[i] == '.') {
            std::size_t j = i + 1;
            while (j < operand.size() && operand[j] != '.' && operand[j] != '[') ++j;
            const auto part = operand.substr(i + 1, j - i - 1);
            steps.push_back({IsDigits(part) ? OperandStep::bit : OperandStep::member, part});
            i = j;
        } else {
            ++i;  // stray text after a closing bracket
        }
    }
}

// The declarations by program and name, compared without regard to case; the first of equal names
// wins. Open addressing over 8-byte slots (a declaration's index and its scope hash's high half): a
// probe reads no name unless the hashes agree, and no key is copied.
class ScopeIndex {
public:
    explicit ScopeIndex(const std::vector<TagDeclaration>& tags) : tags_(tags) {
        std::size_t size = 16;
        while (size < 2 * tags.size()) size *= 2;
        slots_.assign(size, Slot{});
        // The slots are read in no order; each is asked for a few declarations ahead.
        constexpr std::size_t kAhead = 8;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (i + kAhead < tags.size()) __builtin_prefetch(&slots_[tags[i + kAhead].scopeHash & Mask()]);
            Slot& slot = SlotOf(tags[i].scopeHash, tags[i].program, tags[i].name);
            if (slot.index == kFree) slot = {static_cast<std::uint32_t>(i), High(tags[i].scopeHash)};
        }
    }

    const TagDeclaration* Find(std::string_view program, std::string_view name) {
        const std::uint32_t index = SlotOf(ScopeHash(program, name), program, name).index;
        return index == kFree ? nullptr : &tags_[index];
    }

private:
    static constexpr std::uint32_t kFree = 0xFFFFFFFF;
    struct Slot {
        std::uint32_t index = kFree;
        std::uint32_t hash = 0;
    };

    static std::uint32_t High(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    std::size_t Mask() const { return slots_.size() - 1; }

    // The slot that holds the declaration of that program and name, or the free slot where it would go.
    Slot& SlotOf(std::uint64_t hash, std::string_view program, std::string_view name) {
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            Slot& slot = slots_[at];
            if (slot.index == kFree) return slot;
            if (slot.hash == High(hash) && EqualsNoCase(tags_[slot.index].program, program) &&
                EqualsNoCase(tags_[slot.index].name, name))
                return slot;
        }
    }

    const std::vector<TagDeclaration>& tags_;
    std::vector<Slot> slots_;
};

std::string TooManyLabels(std::size_t maxLabels) {
    return "the tags expand to more than " + std::to_string(maxLabels) + " labels";
}

class Builder {
public:
    Builder(const std::vector<TagDeclaration>& tags, const TypeCatalog& types, const ReadOptions& limits,
            LabelBatch& labels)
        : tags_(tags),
          types_(types),
          maxLabels_(limits.maxLabels),
          maxTextChars_(limits.maxTextChars),
          labels_(labels) {}

    bool Run(std::string& error) {
        for (const auto& tag : tags_) {
            if (!Deliver(tag)) {
                error = textsFull_ ? "too large: the names and comments of the tags take more than 4 GiB"
                        : !WithinTextLimit()
                            ? "too large: the names and comments of the tags add up to more than " +
                                  std::to_string(maxTextChars_) + " characters, far more than the file's size"
                            : TooManyLabels(maxLabels_);
                return false;
            }
        }
        return true;
    }

private:
    // Only aliases look tags up, so the index is made for the first of them.
    const TagDeclaration* Find(std::string_view program, std::string_view name) {
        if (!byName_) byName_.emplace(tags_);
        if (!program.empty()) {
            if (const TagDeclaration* found = byName_->Find(program, name)) return found;
        }
        return byName_->Find({}, name);
    }

    OperandType TypeOf(const TagDeclaration& tag, int chain) {
        if (!tag.alias) return {std::string(tag.typeName), tag.dimensions};
        std::string_view program;
        std::string_view base;
        std::vector<OperandStep> steps;
        SplitOperand(tag.aliasFor, program, base, steps);
        const bool endsInBit = !steps.empty() && steps.back().kind == OperandStep::bit;
        const TagDeclaration* target =
            chain < kMaxAliasChain ? Find(program.empty() ? std::string_view(tag.program) : program, base)
                                   : nullptr;
        if (target == nullptr || target == &tag) {
            if (!tag.typeName.empty())
                return {std::string(tag.typeName), tag.dimensions};  // the file's own word
            return {endsInBit ? "BOOL" : "", {}};
        }
        OperandType type = TypeOf(*target, chain + 1);
        for (const auto& step : steps) {
            if (type.typeName.empty()) break;
            if (step.kind == OperandStep::bit) {
                type = {"BOOL", {}};
            } else if (step.kind == OperandStep::element) {
                if (type.dimensions.empty()) type.typeName.clear();
                type.dimensions.clear();
            } else {
                type = MemberType(type, step.text);
            }
        }
        if (type.typeName.empty() && endsInBit) type.typeName = "BOOL";
        return type;
    }

    OperandType MemberType(const OperandType& owner, std::string_view memberName) const {
        const TypeDef* structure = owner.dimensions.empty() ? types_.Structure(owner.typeName) : nullptr;
        if (structure == nullptr) return {};
        for (const auto& member : structure->members) {
            if (!EqualsNoCase(member.name, memberName)) continue;
            if (member.bit) return {"BOOL", {}};
            return {member.typeName, member.dimensions};
        }
        return {};
    }

    // What the builder asks of a type name, looked up once per distinct spelling.
    struct TypeFacts {
        std::int32_t code = code::kUnknown;
        const TypeDef* structure = nullptr;
    };

    const TypeFacts& Facts(std::string_view typeName) {
        if (const auto known = facts_.find(typeName); known != facts_.end()) return known->second;
        return facts_
            .emplace(std::string(typeName), TypeFacts{types_.Code(typeName), types_.Structure(typeName)})
            .first->second;
    }

    // The facts of each member's type, looked up once per structure rather than once per member.
    const std::vector<const TypeFacts*>& MemberFacts(const TypeDef& structure) {
        auto [known, added] = memberFacts_.try_emplace(&structure);
        if (added) {
            for (const auto& member : structure.members) known->second.push_back(&Facts(member.typeName));
        }
        return known->second;
    }

    bool Deliver(const TagDeclaration& tag) {
        // Only an alias needs its type worked out; every other tag says its own.
        OperandType aliasType;
        if (tag.alias) aliasType = TypeOf(tag, 0);
        const std::string_view typeName = tag.alias ? std::string_view(aliasType.typeName) : tag.typeName;
        const std::vector<std::int32_t>& dimensions = tag.alias ? aliasType.dimensions : tag.dimensions;
        path_.clear();
        if (!tag.program.empty()) path_.append("Program:").append(tag.program).push_back('.');
        path_ += tag.name;
        const TypeFacts& facts = Facts(typeName);
        Push(facts.code, dimensions, tag.description);
        if (!dimensions.empty() || !WithinLimits()) return WithinLimits();
        return ExpandMembers(facts.structure, std::string(), tag, 0);
    }

    // Delivers the members of a structure under the name in path_ (which it leaves as it found it).
    bool ExpandMembers(const TypeDef* structure, const std::string& operand, const TagDeclaration& tag,
                       int depth) {
        if (structure == nullptr || depth >= kMaxNesting) return true;
        // A type that contains itself (Logix refuses them; a damaged file may not) is not expanded again.
        for (const TypeDef* open : expanding_) {
            if (open == structure) return true;
        }
        expanding_.push_back(structure);
        const bool complete = ExpandEach(*structure, operand, tag, depth);
        expanding_.pop_back();
        return complete;
    }

    bool ExpandEach(const TypeDef& structure, const std::string& operand, const TagDeclaration& tag,
                    int depth) {
        const std::size_t owner = path_.size();
        const std::vector<const TypeFacts*>& memberFacts = MemberFacts(structure);
        for (std::size_t m = 0; m < structure.members.size(); ++m) {
            const MemberDef& member = structure.members[m];
            if (member.hidden || member.noAccess) continue;
            if (labels_.size() >= maxLabels_ || !WithinTextLimit()) return false;
            path_.resize(owner);
            path_.append(1, '.').append(member.name);
            // Member operands only serve to find the tag's own member comments.
            std::string memberOperand;
            const std::string* comment = &member.description;
            if (tag.comments != nullptr) {
                memberOperand = operand + "." + UpperAscii(member.name);
                const auto found = tag.comments->find(memberOperand);
                if (found != tag.comments->end()) comment = &found->second;
            }
            const TypeFacts& facts = *memberFacts[m];
            Push(member.bit ? code::kBool : facts.code, member.dimensions, *comment);
            if (!member.bit && member.dimensions.empty() &&
                !ExpandMembers(facts.structure, memberOperand, tag, depth + 1)) {
                return false;
            }
        }
        path_.resize(owner);
        return true;
    }

    // Delivers the label named by path_. A container takes texts up to their first zero, as AddLabel
    // takes them, so that is what is delivered.
    void Push(std::int32_t dataType, const std::vector<std::int32_t>& dimensions, std::string_view comment) {
        const auto upToZero = [](std::string_view text) { return text.substr(0, text.find('\0')); };
        const std::string_view name = upToZero(path_);
        comment = upToZero(comment);
        // ASCII is its own stored form; other texts are encoded into a reused buffer first.
        if (text::IsAscii(name) && text::IsAscii(comment)) {
            if (!labels_.Append(dataType, dimensions, name, comment, name.size() + comment.size()))
                textsFull_ = true;
            return;
        }
        scratch_.clear();
        std::size_t chars = devodi2::AppendTagTextFromUtf8(name, scratch_);
        const std::size_t nameBytes = scratch_.size();
        chars += devodi2::AppendTagTextFromUtf8(comment, scratch_);
        const std::string_view both(scratch_);
        if (!labels_.Append(dataType, dimensions, both.substr(0, nameBytes), both.substr(nameBytes), chars))
            textsFull_ = true;
    }

    bool WithinTextLimit() const { return labels_.textChars <= maxTextChars_ && !textsFull_; }
    bool WithinLimits() const { return labels_.size() <= maxLabels_ && WithinTextLimit(); }

    const std::vector<TagDeclaration>& tags_;
    const TypeCatalog& types_;
    std::size_t maxLabels_;
    std::uint64_t maxTextChars_;
    LabelBatch& labels_;
    bool textsFull_ = false;  // the batch's text block is full
    std::optional<ScopeIndex> byName_;
    std::vector<const TypeDef*> expanding_;
    std::string path_;     // the name of the label being delivered, in UTF-8
    std::string scratch_;  // the stored form of its name and comment, reused
    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    std::unordered_map<std::string, TypeFacts, Hash, std::equal_to<>> facts_;  // nodes: they stay put
    std::unordered_map<const TypeDef*, std::vector<const TypeFacts*>> memberFacts_;
};

}  // namespace

// FNV-1a over the upper-case program, a separator and the upper-case name.
std::uint64_t ScopeHash(std::string_view program, std::string_view name) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    const auto add = [&h](char c) { h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull; };
    for (const char c : program) add(UpperChar(c));
    add('\n');
    for (const char c : name) add(UpperChar(c));
    return h;
}

bool BuildLabels(const std::vector<TagDeclaration>& tags, const TypeCatalog& types, const ReadOptions& limits,
                 LabelBatch& labels, std::string& error) {
    labels.clear();
    // Structures add their members, so most files deliver more labels than they declare tags. Room
    // that is never written costs no memory, so it is taken generously to spare the copies of growth:
    // three labels a tag, of Latin names and comments of 48 bytes together.
    const std::size_t room = std::min(tags.size() * 3, limits.maxLabels + 1);
    labels.records.reserve(room);
    labels.texts.reserve(std::min(room * 48, LabelBatch::kMaxTextBytes));
    // Fresh room of a big list: written in huge pages where the system has them (far fewer faults).
    memory::AdviseHugePages(labels.records.data(), labels.records.capacity() * sizeof(LabelRecord));
    memory::AdviseHugePages(labels.texts.data(), labels.texts.capacity());
    return Builder(tags, types, limits, labels).Run(error);
}

bool RoomForDeclaration(std::size_t declared, const ReadOptions& limits, std::string& error) {
    // The alias index numbers declarations in 32 bits.
    const std::size_t most = std::min<std::size_t>(limits.maxLabels, 0xFFFFFFFE);
    if (declared < most) return true;
    error = TooManyLabels(most);
    return false;
}

}  // namespace labelservice
