// The numbers of the messages between the maker and its conversion worker. Requests carry the
// job's address; replies carry the job's number.
#pragma once

#include <cstdint>

namespace kovi::threads {

// Requests, main window to worker.
inline constexpr uint32_t TTM_CONVERT_VIDEO = 2049;  // 0x0801: m_strSource -> m_strTarget + ".flv"
inline constexpr uint32_t TTM_MAKE_VIDEO_PICTURE =
    2052;  // 0x0804: m_strSource -> m_strTarget + ".jpg"
inline constexpr uint32_t TTM_MAKE_FLASH_PICTURE = 2055;  // 0x0807: m_strSource -> m_strTarget

// Replies, worker to main window: the work has ended, done or failed.
inline constexpr uint32_t WM_VIDEO_CONVERTED = 2051;     // 0x0803
inline constexpr uint32_t WM_VIDEO_PICTURE_MADE = 2054;  // 0x0806
inline constexpr uint32_t WM_FLASH_PICTURE_MADE = 2057;  // 0x0809

}  // namespace kovi::threads
