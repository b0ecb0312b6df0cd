// What the player's window tells the reader about the magazine itself, before any file is served:
// the same damage "--verify" names (an end cut short or overwritten, directory entries pointing
// outside the file, a digest table that cannot be read, files the table and the directory do not
// agree on), and later, once, a file found damaged while it is served.
#pragma once

#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadTable.h"
#include "language/TextMarker.h"

namespace kovi {

// Shown once a damaged file was met while playing.
inline constexpr const char* kDamagedFilesNotice =
    N_("这本杂志已损坏：其中一些图片或声音无法显示。请重新下载。");
// Shown at start when the magazine itself is damaged.
inline constexpr const char* kDamagedMagazineNotice =
    N_("这本杂志已损坏（不完整或被改动过，也许没有下载完）：有些内容无法显示。请重新下载。");

// The notice due at start, untranslated; nullptr for a whole magazine (and for the bare player,
// which carries nothing to be damaged).
const char* NoticeAtStart(const CPayloadTable& table, const CPayloadIntegrity& integrity);

}  // namespace kovi
