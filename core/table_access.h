#pragma once
// Entries of the configuration tables read by index. The tables come from the
// workbook, so an index outside a list is a configuration fault: it is logged and
// reads as the element's zero value instead of reaching past the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"

namespace game {

inline void LogMissingEntry(std::string_view table, int64_t index) {
    engine::Log::Error(std::string("配置表缺少数据: ") + std::string(table) + "[" +
                       std::to_string(index) + "]");
}

inline bool InTable(size_t size, int64_t index) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

template <class T>
const T& TableAt(const std::vector<T>& list, int64_t index, std::string_view table) {
    if (InTable(list.size(), index)) return list[static_cast<size_t>(index)];
    static const T zero{};
    LogMissingEntry(table, index);
    return zero;
}

// vector<bool> hands out proxies, so its entries are read by value.
inline bool TableAt(const std::vector<bool>& list, int64_t index, std::string_view table) {
    if (InTable(list.size(), index)) return list[static_cast<size_t>(index)];
    LogMissingEntry(table, index);
    return false;
}

}  // namespace game
