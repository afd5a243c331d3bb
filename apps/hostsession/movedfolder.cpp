/*
 * Infers where a moved or copied project folder used to be by matching the tails of project paths
 * against saved paths, then re-points the saved paths that moved. FormerProjectFolder pairs each
 * project path the saved list lacks with each saved path the project no longer names. When their
 * tails below the folder agree, one vote goes to the prefix left over, and the prefix with the
 * most votes wins. MovedSources maps saved paths from that prefix to folder. It keeps a result
 * only when the project names it and the old path no longer resolves.
 */
#include "apps/hostsession/movedfolder.h"

#include <map>
#include <set>

#include "platform/fileapi/fileapi.h"

namespace hostsession {
namespace {

std::wstring WithSlash(const std::wstring& folder) {
    // The trailing slash makes prefix tests match whole folder names: "/a/b" becomes "/a/b/" and
    // so does not match "/a/bc/x".
    return !folder.empty() && folder.back() == L'/' ? folder : folder + L'/';
}

}  // namespace

std::wstring FormerProjectFolder(const std::vector<std::wstring>& projectPaths, const std::wstring& folder,
                                 const std::vector<std::wstring>& savedPaths) {
    const std::wstring prefix = WithSlash(folder);
    const std::set<std::wstring> saved(savedPaths.begin(), savedPaths.end());
    const std::set<std::wstring> named(projectPaths.begin(), projectPaths.end());
    std::map<std::wstring, std::size_t> votes;
    for (const std::wstring& path : projectPaths) {
        if (saved.contains(path) || !path.starts_with(prefix)) continue;
        // The leading slash keeps the suffix match at a folder boundary. With folder "/new/p", the
        // path "/new/p/x/t.csv" gives "/x/t.csv".
        const std::wstring below = L"/" + path.substr(prefix.size());
        for (const std::wstring& old : savedPaths) {
            if (named.contains(old) || old.size() <= below.size() || !old.ends_with(below)) continue;
            // A saved "/old/p/x/t.csv" then gives "/old/p" one vote. A prefix equal to the current
            // folder is not counted.
            const std::wstring former = old.substr(0, old.size() - below.size());
            if (!former.empty() && WithSlash(former) != prefix) ++votes[former];
        }
    }
    std::wstring best;
    std::size_t bestVotes = 0;
    // Only a strictly larger count replaces best, so a tie goes to the first prefix in map order.
    for (const auto& [former, count] : votes) {
        if (count > bestVotes) {
            best = former;
            bestVotes = count;
        }
    }
    return best;
}

std::vector<MovedSource> MovedSources(const std::vector<std::wstring>& projectPaths,
                                      const std::wstring& folder, const std::vector<std::wstring>& savedPaths,
                                      const std::function<bool(const std::wstring&)>& resolves) {
    std::vector<MovedSource> moved;
    const std::wstring former = FormerProjectFolder(projectPaths, folder, savedPaths);
    if (former.empty()) return moved;
    const std::set<std::wstring> named(projectPaths.begin(), projectPaths.end());
    for (std::size_t i = 0; i < savedPaths.size(); ++i) {
        if (named.contains(savedPaths[i])) continue;
        std::wstring to = savedPaths[i];
        // MovePathPrefix rewrites to in place. A path not under former, one whose new place the
        // project does not name, or one that still resolves is skipped.
        if (!fileapi::MovePathPrefix(to, former, folder) || !named.contains(to) || resolves(savedPaths[i]))
            continue;
        // The index refers to savedPaths, so the caller can update the matching saved list.
        moved.push_back({i, std::move(to)});
    }
    return moved;
}

}  // namespace hostsession
