#include "platform/langmgr/langmgr.h"

#include <dlfcn.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fileapi/wholefile.h"
#include "platform/langmgr/messagecatalog.h"

namespace {

constexpr const char* kDefaultLanguage = "en";
constexpr const char* kControlIdProperty = "controlId";

// The catalogs lie in DEZOduzUdu/ beside this library, wherever the library was loaded from.
std::filesystem::path CatalogDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLangText), &info) == 0 || info.dli_fname == nullptr) return {};
    return std::filesystem::path(info.dli_fname).parent_path() / "DEZOduzUdu";
}

// Catalog names to try for the configured language, most specific first: "ko_KR.UTF-8" tries
// "ko_kr", then "ko". Only letters, digits and "_" make a name, so the setting cannot name a path.
std::vector<std::string> LanguageCandidates() {
    const char* setting = std::getenv("DEZODUZUDU_LANG");
    std::string lang = setting != nullptr ? setting : "";
    lang = lang.substr(0, lang.find_first_of(".@"));
    for (char& c : lang) c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool wellFormed = !lang.empty() && std::all_of(lang.begin(), lang.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
    std::vector<std::string> names;
    if (wellFormed) {
        names.push_back(lang);
        const auto underscore = lang.find('_');
        if (underscore != std::string::npos && underscore > 0) names.push_back(lang.substr(0, underscore));
    }
    if (names.empty() || names.back() != kDefaultLanguage) names.push_back(kDefaultLanguage);
    return names;
}

// Catalogs are read once per language and kept for the life of the process.
class CatalogStore {
public:
    // The catalog of a language, or null when its file is missing or malformed.
    const langmgr::MessageCatalog* Get(const std::string& language) {
        std::lock_guard lock(mutex_);
        auto it = catalogs_.find(language);
        if (it == catalogs_.end()) it = catalogs_.emplace(language, Load(language)).first;
        return it->second.get();
    }

private:
    static std::unique_ptr<langmgr::MessageCatalog> Load(const std::string& language) {
        const auto dir = CatalogDir();
        if (dir.empty()) return nullptr;
        // A catalog is a few hundred lines; a pipe, device or runaway file is not one.
        static const fileapi::ReadRule rule{"message catalog", 16u << 20};
        fileapi::WholeFile bytes;
        if (!fileapi::ReadWholeFile((dir / (language + ".txt")).string(), rule, bytes)) return nullptr;
        auto catalog = std::make_unique<langmgr::MessageCatalog>();
        if (!catalog->Parse(bytes.View())) return nullptr;
        return catalog;
    }

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<langmgr::MessageCatalog>> catalogs_;
};

CatalogStore& Store() {
    static CatalogStore store;
    return store;
}

// The current language's catalog, then English for what it lacks.
std::vector<const langmgr::MessageCatalog*> ActiveCatalogs() {
    std::vector<const langmgr::MessageCatalog*> active;
    for (const auto& name : LanguageCandidates()) {
        const auto* catalog = Store().Get(name);
        if (catalog == nullptr) continue;
        if (active.empty() || name == kDefaultLanguage) active.push_back(catalog);
    }
    return active;
}

const std::wstring* FindText(int messageNumber) {
    for (const auto* catalog : ActiveCatalogs()) {
        if (const auto* text = catalog->Find(messageNumber)) return text;
    }
    return nullptr;
}

QWidget* FindControl(QWidget* dialog, int controlId) {
    const auto children = dialog->findChildren<QWidget*>();
    for (QWidget* child : children) {
        bool ok = false;
        const int id = child->property(kControlIdProperty).toInt(&ok);
        if (ok && id == controlId) return child;
    }
    return nullptr;
}

// The visible text of a control: a button's or label's text, an edit's contents, a group's
// title; any other widget with a writable "text" property gets that, the rest an accessible name.
void SetControlText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->setText(text);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->setText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->setTitle(text);
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfProperty("text");
    if (index >= 0 && meta->property(index).isWritable()) {
        control->setProperty("text", text);
        return;
    }
    control->setAccessibleName(text);
}

QString TextOf(int messageNumber) {
    const auto* text = FindText(messageNumber);
    return text != nullptr ? QString::fromStdWString(*text) : QString();
}

}  // namespace

int LoadLangText(wchar_t* buffer, int bufferSize, int messageNumber) {
    const auto* found = FindText(messageNumber);
    const std::wstring_view text = found != nullptr ? std::wstring_view(*found) : std::wstring_view();
    if (buffer == nullptr || bufferSize <= 0) return static_cast<int>(text.size());
    const auto count = std::min(text.size(), static_cast<std::size_t>(bufferSize - 1));
    std::copy_n(text.data(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<int>(count);
}

void ApplyDialogTexts(QWidget* dialog, const int* pairs, int pairCount) {
    if (dialog == nullptr || pairs == nullptr || pairCount <= 0) return;
    dialog->setWindowTitle(TextOf(pairs[1]));
    for (int i = 1; i < pairCount; ++i) {
        if (QWidget* control = FindControl(dialog, pairs[2 * i]))
            SetControlText(control, TextOf(pairs[2 * i + 1]));
    }
}

extern "C" unsigned char gf_DEZOduzUdu_GetLangFontFace(wchar_t face[32]) {
    if (face == nullptr) return 0;
    for (const auto* catalog : ActiveCatalogs()) {
        const std::wstring& name = catalog->FontFace();
        if (name.empty()) continue;
        if (name.size() >= 32) return 0;
        std::copy(name.begin(), name.end(), face);
        face[name.size()] = L'\0';
        return 1;
    }
    return 0;
}
