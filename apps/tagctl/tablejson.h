#pragma once

// The JSON form of tags and tables that scripts read and write:
// {"lists": [{"name", "sourcePath", "channel", "segment", "sourceTime", "tags": [...]}]}
// with tags {"name", "dataType", "dimensions", "comment"}.

#include <string>

#include "apps/tagctl/jsontext.h"
#include "registry/taglistinfotable.h"

namespace tagctl {

Json TagToJson(const devodi2::TagInfo& tag);
Json ListToJson(const devodi2::TagListInfo& list);
Json TableToJson(const devodi2::TagListInfoTable& table);

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

}  // namespace tagctl
